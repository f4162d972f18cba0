// The chapters of the show: the title, every scene module, every side passage, the ending's offer
// and the catalogue, in the show's order. The driver and the scenes mark where each begins (and
// where a passage ends), so a run can start at a chapter as if watched up to it, unseen, and end
// where a chapter ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace show {

enum class Chapter : std::int16_t {
  Title,
  Office,
  Printers,
  Units,
  NewUsers,
  Panel,
  DataFlow,
  Sharing,
  Modem,
  Plotter,
  Messages,
  Mail,
  Transfer,
  Proven,
  Customers,
  Switchbox,
  Ending,
  Lan,
  Offer,
  Catalogue,
};
inline constexpr std::size_t kChapterCount = 20;

struct ChapterRow {
  Chapter chapter;
  std::string_view name;    // what --start and --stop take: short, lower case
  std::string_view module;  // the module it belongs to
  bool atMorePrompt;        // a side passage offered at a More prompt, which AutoDemo leaves out
  std::string_view title;
};

// Every chapter, in the show's order (the order of Chapter).
std::span<const ChapterRow> chapterTable();
const ChapterRow& chapterRow(Chapter chapter);

// The chapter of that name, or the first chapter of the module of that name, in any case.
std::optional<Chapter> findChapter(std::string_view name);
// The chapters' names, separated by blanks, for a message.
std::string chapterNames();

// Where the show is: a chapter begins (the driver at the title and each scene, the scenes at a
// passage), or a side passage ends. Here a run that went unseen up to its chapter is shown again,
// a run ends after its last chapter, and the chapters are timed for their list.
void chapterBegins(Chapter chapter);
void chapterEnds(Chapter chapter);

// What a viewer going straight through the show does at the run up to the chosen chapter: he
// asks for the passage offered when it is the chosen chapter or one after it (a chapter the show
// left out is made up for by the next), and for every passage when the chapters are timed.
bool straightViewerWants(std::string_view passage);

}  // namespace show
