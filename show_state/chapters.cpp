// The chapters table and the marks the show passes.
#include "show_state/chapters.h"

#include <algorithm>

#include "show_state/show_state.h"
#include "platform/ascii.h"
#include "platform/machine.h"

namespace show {
namespace {

using enum Chapter;

// clang-format off
constexpr ChapterRow kChapters[] = {
  // chapter  name         module      More   title
  {Title,     "title",     "QUORVANE", false, "The title and the credits"},
  {Office,    "office",    "ADDCPU",   false, "Tallowfield Design Group's office and its six computers"},
  {Printers,  "printers",  "ADDPRT",   false, "The four printers, and why the head office chose QRV+"},
  {Units,     "units",     "ADDQRV",   false, "A QRV+ unit at every desk, cabled segment by segment"},
  {NewUsers,  "newusers",  "ADDUSERS", false, "The installation summed up; two new users join the network"},
  {Panel,     "panel",     "QRVPART1", false, "The front panel: the printer buttons and the status light"},
  {DataFlow,  "dataflow",  "QRVPART2", false, "A busy printer, the buffer, releasing and logging on"},
  {Sharing,   "sharing",   "QRVSUM1",  false, "The overview closes; modems, faxes and plotters offered"},
  {Modem,     "modem",     "QRVSUM1",  true,  "One modem and one fax shared, a handshake on the cables"},
  {Plotter,   "plotter",   "QRVSUM1",  true,  "Plotters shared, and HP-GL emulation"},
  {Messages,  "messages",  "QRVSUM2",  false, "Electronic mail and file transfer offered"},
  {Mail,      "mail",      "QRVSUM2",  true,  "QRV Mail, screen by screen"},
  {Transfer,  "transfer",  "QRVSUM2",  true,  "QRV Link: five files copied from PC to PC"},
  {Proven,    "proven",    "QRVSUM3",  false, "Proven technology, the customers and the switchboxes offered"},
  {Customers, "customers", "QRVSUM3",  true,  "What the customers valued"},
  {Switchbox, "switchbox", "QRVSUM3",  true,  "The office that kept buying switchboxes"},
  {Ending,    "ending",    "QRVSUM4",  false, "The summary, the fanfare, the notices and the maker"},
  {Lan,       "lan",       "QRVSUM4",  true,  "A local area network, or QRV+ units, or both"},
  {Offer,     "offer",     "QRVSUM4",  false, "Does QRV+ fit your company? The TRIAD starter package"},
  {Catalogue, "catalogue", "QRVSUM4",  false, "The catalogue of Kestrel & Wynn's other products"},
};
// clang-format on
static_assert(std::size(kChapters) == kChapterCount);

// Other code indexes by the enum's value: chapterRow takes that value as the row number, so a row
// out of place would hand back another chapter's name and title. Office has the value 1 and must
// therefore be row 1. Checked at compile time.
constexpr bool inShowOrder() {
  for (std::size_t i = 0; i < std::size(kChapters); ++i) {
    if (static_cast<std::size_t>(kChapters[i].chapter) != i) return false;
  }
  return true;
}
static_assert(inShowOrder(), "the table lists the chapters in the order of Chapter");

// A line of the list (name, time, title) fits 80 columns.
constexpr bool titlesFit() {
  // Ten columns for the name and sixty for the title leave ten of the 80 for the time and the
  // gaps.
  for (const ChapterRow& row : kChapters) {
    if (row.name.size() > 10 || row.title.size() > 60) return false;
  }
  return true;
}
static_assert(titlesFit(), "names up to 10 characters, titles up to 60");

// Signed, so that it compares directly with startChapter and stopChapter, where -1 stands for
// none.
std::int16_t indexOf(Chapter chapter) {
  return static_cast<std::int16_t>(chapter);
}

}  // namespace

std::span<const ChapterRow> chapterTable() {
  return kChapters;
}

const ChapterRow& chapterRow(Chapter chapter) {
  return kChapters[static_cast<std::size_t>(chapter)];
}

// Names are tried through the whole table before modules. "qrvsum1" matches no name, so the second
// pass returns Sharing, the first of the three rows with that module. An empty name matches
// nothing.
std::optional<Chapter> findChapter(std::string_view name) {
  const std::string wanted = platform::asciiUpper(name);
  for (const ChapterRow& row : kChapters) {
    if (platform::asciiUpper(row.name) == wanted) return row.chapter;
  }
  for (const ChapterRow& row : kChapters) {
    // The table's modules must stay in capitals: only the wanted name is converted here.
    if (row.module == wanted) return row.chapter;
  }
  return std::nullopt;
}

std::string chapterNames() {
  std::string names;
  for (const ChapterRow& row : kChapters) {
    if (!names.empty()) names += ' ';
    names += row.name;
  }
  return names;
}

void chapterBegins(Chapter chapter) {
  const std::int16_t index = indexOf(chapter);
  // The timing run only notes times; returning here keeps it from being shown or stopped.
  if (showState.timingChapters == 1) {
    platform::Nanos& begins = showState.chapterBeginsNs[static_cast<std::size_t>(index)];
    // Only the first beginning counts; a chapter entered again keeps its earlier time.
    if (begins < 0) begins = platform::now();
    return;
  }
  if (platform::runningUnseen()) {
    // At or after the chosen chapter, not just equal to it: if Modem (8) was chosen but left out,
    // Messages (10) ends the unseen run instead.
    if (showState.startChapter < 0 || index < showState.startChapter) return;
    // The chapter is shown from its first screen; the time watched leaves out the run up to it.
    const platform::Nanos unseenNs = platform::endUnseen();
    // Moving the start forward by the unseen span takes it out of the elapsed time: 90 unseen
    // seconds make the start 90 seconds later.
    showState.startTime += static_cast<float>(static_cast<double>(unseenNs) / 1e9);
    showState.startChapter = -1;
  }
  // A chapter without an end mark ends when a later one begins: with Sharing (7) as the last, the
  // beginning of Modem (8) ends the program.
  if (showState.stopChapter >= 0 && index > showState.stopChapter) platform::endProgram(0);
}

void chapterEnds(Chapter chapter) {
  if (showState.timingChapters == 1 || platform::runningUnseen()) return;
  // A passage chosen as the last ends the run here, before the show goes on to whatever follows
  // it.
  if (indexOf(chapter) == showState.stopChapter) platform::endProgram(0);
}

bool straightViewerWants(std::string_view passage) {
  if (showState.timingChapters == 1) return true;
  const std::optional<Chapter> chapter = findChapter(passage);
  // With Mail (11) as the start, "modem" (8) gives no and "transfer" (12) yes. A passage that
  // findChapter doesn't know gives no.
  return chapter && indexOf(*chapter) >= showState.startChapter;
}

}  // namespace show
