// Writes the program's icons for the desktop's icon theme: DIR/quorvane-N.png for each size N
// given, and DIR/quorvane.svg.
//
//   quorvane_icon DIR SIZE...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/icon.h"
#include "platform/png.h"

namespace {

// Reports a failure itself, under the path it could not write, so main() only has to turn false
// into exit status 1.
bool writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || !platform::writeAndClose(out, bytes)) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quorvane_icon DIR SIZE...\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int sizePx = std::atoi(argv[i]);
    // atoi() gives 0 for text that is not a number, so the lower bound refuses that too. Sizes are
    // handled in turn, so icons for the sizes before a bad one are already written when 2 is
    // returned.
    if (sizePx <= 0 || sizePx > 1024) {
      std::fprintf(stderr, "quorvane_icon: no icon of size %s\n", argv[i]);
      return 2;
    }
    const std::string png = platform::encodePng(platform::iconPixels(sizePx), sizePx, sizePx);
    if (!writeFile(dir + "/quorvane-" + std::to_string(sizePx) + ".png", png)) return 1;
  }
  return writeFile(dir + "/quorvane.svg", platform::iconSvg()) ? 0 : 1;
}
