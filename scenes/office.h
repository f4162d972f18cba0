// The office diagram: where the six workplaces of the branch office stand on the floor plan, with
// their name labels, computer icons and sharing units, and where the four printers stand. The
// diagram itself exists only on the screen, built over the first four scenes; this table is
// where each scene finds its positions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "scenes/conventions.h"
#include "platform/cp437.h"

namespace scenes {

enum class Workplace {
  RegionalManager,
  ExecutiveSecretary,
  Bookkeeper,
  SalesManager,  // with a laptop
  Designer,
  AccountingManager,  // with a terminal
};

namespace icons {
using namespace platform::literals;
inline constexpr auto kDesktopTop = "▄▄ ▄▄▄▄"_cp;
inline constexpr auto kDesktopMiddle = "██ ████"_cp;
inline constexpr auto kDesktopBottom = "▀▀ ▀▀▀▀"_cp;
inline constexpr auto kLaptopTop = "████"_cp;
inline constexpr auto kLaptopBottom = "▀▀▀▀"_cp;
inline constexpr auto kGraphicsTop = "█ ███"_cp;
inline constexpr auto kGraphicsBottom = "▀ ▀▀▀"_cp;
inline constexpr auto kTerminalTop = "▄▄▄▄"_cp;
inline constexpr auto kUnit = "▄▄"_cp;

// A computer's rows, top down; "" for none.
using ComputerIcon = std::array<std::string_view, 3>;
inline constexpr ComputerIcon kDesktop = {kDesktopTop.view(), kDesktopMiddle.view(),
                                          kDesktopBottom.view()};
inline constexpr ComputerIcon kLaptop = {kLaptopTop.view(), kLaptopBottom.view(), ""};
inline constexpr ComputerIcon kGraphics = {kGraphicsTop.view(), kGraphicsBottom.view(), ""};
inline constexpr ComputerIcon kTerminal = {kTerminalTop.view(), kLaptopTop.view(),
                                           kLaptopBottom.view()};
}  // namespace icons

struct WorkplaceLayout {
  Rect desk;                  // the desk box, 9 × 6
  std::string_view label;     // the person's first name
  std::int16_t labelRow = 0;  // where the name stands, and its length
  std::int16_t labelCol = 0;
  std::int16_t labelLength = 0;
  std::int16_t iconRow = 0;  // the computer icon's first row
  std::int16_t iconCol = 0;
  icons::ComputerIcon icon;
  std::int16_t unitRow = 0;  // where the sharing unit "▄▄" goes
  std::int16_t unitCol = 0;
};

// One row a workplace, in the order of the enum.
// clang-format off
inline constexpr std::array<WorkplaceLayout, 6> kWorkplaces = {{
    // desk             label      label at      icon at  icon               unit at
    {{ 3, 14,  8, 22},  "Helen",   5,  8, 5,     4, 15,   icons::kDesktop,   7, 17},
    {{ 8, 44, 13, 52},  "Irene",  10, 38, 5,     9, 45,   icons::kDesktop,  12, 47},
    {{ 8, 70, 13, 78},  "Walter", 10, 63, 6,     9, 71,   icons::kDesktop,  12, 73},
    {{18, 14, 23, 22},  "Marcus", 20,  7, 6,    20, 15,   icons::kLaptop,   22, 17},
    {{18, 41, 23, 49},  "Nora",   20, 36, 4,    20, 42,   icons::kGraphics, 22, 44},
    {{18, 70, 23, 78},  "Felix",  20, 64, 5,    19, 71,   icons::kTerminal, 22, 73},
}};
// clang-format on

constexpr const WorkplaceLayout& workplaceLayout(Workplace workplace) {
  return kWorkplaces[static_cast<std::size_t>(workplace)];
}

// The four printers, each drawn in block characters.
enum class Printer { Laser, Line, Plotter, Report };

namespace icons {
inline constexpr auto kLaserTop = "▄▄▄▄"_cp;
inline constexpr auto kLaserBottom = "▀▀▀▀"_cp;
inline constexpr auto kLineTop = "▄▄▄▄▄▄▄"_cp;
inline constexpr auto kLineBottom = "▀▀▀▀▀▀▀"_cp;
inline constexpr auto kPlotterTop = "█▄▄▄▄▄█"_cp;
inline constexpr auto kPlotterBottom = "▀     ▀"_cp;
inline constexpr auto kReportTop = "▄▄▄"_cp;
inline constexpr auto kReportMiddle = "███"_cp;
inline constexpr auto kReportBottom = "▀▀▀"_cp;

// A printer's rows, top down; "" for none.
using PrinterIcon = std::array<std::string_view, 4>;
inline constexpr PrinterIcon kLaser = {kLaserTop.view(), kLaserBottom.view(), "", ""};
inline constexpr PrinterIcon kLinePrinter = {kLineTop.view(), kLineBottom.view(), "", ""};
inline constexpr PrinterIcon kPlotter = {kPlotterTop.view(), kPlotterBottom.view(), "", ""};
inline constexpr PrinterIcon kReportPrinter = {kReportTop.view(), kReportMiddle.view(),
                                               kReportMiddle.view(), kReportBottom.view()};
}  // namespace icons

struct PrinterLayout {
  std::int16_t row = 0;  // the icon's first row
  std::int16_t col = 0;
  icons::PrinterIcon icon;
};

// One row a printer, in the order of the enum.
// clang-format off
inline constexpr std::array<PrinterLayout, 4> kPrinters = {{
    // icon at  icon
    { 3, 28,    icons::kLaser},
    { 3, 35,    icons::kLinePrinter},
    {22, 27,    icons::kPlotter},
    {20, 52,    icons::kReportPrinter},
}};
// clang-format on

constexpr const PrinterLayout& printerLayout(Printer printer) {
  return kPrinters[static_cast<std::size_t>(printer)];
}

// The two people who join the office later: their labels on row 6, a name of 5 letters and one
// of 3 letters printed after three blanks.
inline constexpr std::string_view kFirstNewLabel = "Grace";
inline constexpr std::string_view kSecondNewLabel = "   Tom";

}  // namespace scenes
