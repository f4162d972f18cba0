// The office diagram: where the six workplaces of the branch office stand on the floor plan, with
// their name labels, computer icons and sharing units, and where the four printers stand. The
// diagram itself exists only on the screen, built over the first four scenes; this table is
// where each scene finds its positions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "toolkit/platform/cp437.h"

namespace scenes {

enum class Workplace {
  RegionalManager,
  ExecutiveSecretary,
  Bookkeeper,
  SalesManager,  // with a laptop
  Designer,
  AccountingManager,  // with a terminal
};

struct WorkplaceLayout {
  std::int16_t deskTop, deskLeft, deskBottom, deskRight;  // the desk box, 9 × 6
  std::string_view label;                                 // the person's first name
  std::int16_t labelRow, labelCol, labelLength;
  std::int16_t iconRow, iconCol;         // the computer icon's first row
  std::array<std::string_view, 3> icon;  // its rows; "" for none
  std::int16_t unitRow, unitCol;         // where the sharing unit "▄▄" goes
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
}  // namespace icons

// One row a workplace, in the order of the enum.
inline constexpr std::array<WorkplaceLayout, 6> kWorkplaces = {{
    {3,
     14,
     8,
     22,
     "Helen",
     5,
     8,
     5,
     4,
     15,
     {icons::kDesktopTop.view(), icons::kDesktopMiddle.view(), icons::kDesktopBottom.view()},
     7,
     17},
    {8,
     44,
     13,
     52,
     "Irene",
     10,
     38,
     5,
     9,
     45,
     {icons::kDesktopTop.view(), icons::kDesktopMiddle.view(), icons::kDesktopBottom.view()},
     12,
     47},
    {8,
     70,
     13,
     78,
     "Walter",
     10,
     63,
     6,
     9,
     71,
     {icons::kDesktopTop.view(), icons::kDesktopMiddle.view(), icons::kDesktopBottom.view()},
     12,
     73},
    {18,
     14,
     23,
     22,
     "Marcus",
     20,
     7,
     6,
     20,
     15,
     {icons::kLaptopTop.view(), icons::kLaptopBottom.view(), ""},
     22,
     17},
    {18,
     41,
     23,
     49,
     "Nora",
     20,
     36,
     4,
     20,
     42,
     {icons::kGraphicsTop.view(), icons::kGraphicsBottom.view(), ""},
     22,
     44},
    {18,
     70,
     23,
     78,
     "Felix",
     20,
     64,
     5,
     19,
     71,
     {icons::kTerminalTop.view(), icons::kLaptopTop.view(), icons::kLaptopBottom.view()},
     22,
     73},
}};

constexpr const WorkplaceLayout& workplaceLayout(Workplace workplace) {
  return kWorkplaces[static_cast<std::size_t>(workplace)];
}

// The four printers, each drawn in block characters.
enum class Printer { Laser, Line, Plotter, Report };

struct PrinterLayout {
  std::int16_t row, col;                 // the icon's first row
  std::array<std::string_view, 4> icon;  // its rows; "" for none
};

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
}  // namespace icons

inline constexpr std::array<PrinterLayout, 4> kPrinters = {{
    {3, 28, {icons::kLaserTop.view(), icons::kLaserBottom.view(), "", ""}},
    {3, 35, {icons::kLineTop.view(), icons::kLineBottom.view(), "", ""}},
    {22, 27, {icons::kPlotterTop.view(), icons::kPlotterBottom.view(), "", ""}},
    {20,
     52,
     {icons::kReportTop.view(), icons::kReportMiddle.view(), icons::kReportMiddle.view(),
      icons::kReportBottom.view()}},
}};

constexpr const PrinterLayout& printerLayout(Printer printer) {
  return kPrinters[static_cast<std::size_t>(printer)];
}

// The two people who join the office later: their labels on row 6, a name of 5 letters and one
// of 3 letters printed after three blanks.
inline constexpr std::string_view kFirstNewLabel = "Grace";
inline constexpr std::string_view kSecondNewLabel = "   Tom";

}  // namespace scenes
