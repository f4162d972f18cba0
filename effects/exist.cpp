// fileExists asks the directory search for the first entry of the name, with every kind of
// entry allowed.
#include "effects/exist.h"

#include "toolkit/services.h"

namespace effects {
namespace {

constexpr std::int16_t kEveryEntryKind = 0x3F;  // normal, read-only, hidden, system, label, dir
constexpr std::size_t kNameFieldBytes = 13;

}  // namespace

std::int16_t fileExists(const std::string& name) {
  if (name.empty()) return 0;
  std::int16_t attributes = kEveryEntryKind;
  std::string found(kNameFieldBytes, ' ');
  std::int16_t result = 0;
  toolkit::findFile(name + '\0', attributes, found, toolkit::kFindFirst, result);
  return result == 0 ? -1 : 0;
}

}  // namespace effects
