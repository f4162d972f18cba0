// The web page's keyboard: KeyboardEvents (code, key and modifiers, as a browser reports them
// on a US layout and on others) as the BIOS keys the show reads, and the shift byte.
#include <gtest/gtest.h>

#include <vector>

#include "platform/web/web_keys.h"

namespace {

using platform::Key;
using platform::web::WebKeyDown;
using platform::web::WebModifiers;

// Feeds hand-made key-down events to biosKeysFor and compares the whole list of keys that comes
// back, then checks the shift byte and the unpacking of the page's modifier flags. The constants
// below are modifier states which the key table and the shift-byte test draw on. Nothing carries
// over from one case to the next, so their order does not matter.
constexpr WebModifiers kNone{};
// Sets the general flag and the side flag together, as a real left Shift does. The side flag is
// not enough: leftShift without shift gives a shift byte of 0x00 in the test below.
constexpr WebModifiers kShift{.shift = true, .leftShift = true};
constexpr WebModifiers kCtrl{.ctrl = true};
constexpr WebModifiers kAlt{.alt = true};
constexpr WebModifiers kAltGraph{.altGraph = true};
// How some systems report AltGr: Ctrl and Alt together, with the AltGraph state.
constexpr WebModifiers kAltGraphAsCtrlAlt{.ctrl = true, .alt = true, .altGraph = true};

// The event's fields are the physical key's code, the text the layout gives it and the modifiers,
// in that order.
struct KeyCase {
  const char* what;
  WebKeyDown down;
  // Each key is a character byte and a scan code; an empty list means that the event types
  // nothing. The two halves can come from different places: for code KeyY with text "z" the
  // character is 'z' but the scan code, 0x15, is that of the Y position.
  std::vector<Key> expected;
};

// clang-format off
const KeyCase kKeyCases[] = {
    {"a letter",                      {"KeyA", "a", kNone}, {{'a', 0x1E}}},
    {"Shift gives a capital",         {"KeyA", "A", kShift}, {{'A', 0x1E}}},
    {"the space bar",                 {"Space", " ", kNone}, {{' ', 0x39}}},
    {"a German z on the Y key",       {"KeyY", "z", kNone}, {{'z', 0x15}}},
    {"a German umlaut",               {"Quote", "ä", kNone}, {{0x84, 0x28}}},
    {"AltGr with Q types @",          {"KeyQ", "@", kAltGraph}, {{'@', 0x10}}},
    {"AltGr as Ctrl and Alt",         {"KeyQ", "@", kAltGraphAsCtrlAlt}, {{'@', 0x10}}},
    {"AltGr typing past the code page", {"KeyE", "€", kAltGraph}, {}},
    {"Alt with a letter",             {"KeyX", "x", kAlt}, {{0x00, 0x2D}}},
    {"Alt with a digit",              {"Digit1", "1", kAlt}, {{0x00, 0x78}}},
    {"Ctrl with a letter",            {"KeyC", "c", kCtrl}, {{0x03, 0x2E}}},
    {"Ctrl with the layout's letter", {"KeyQ", "a", kCtrl}, {{0x01, 0x10}}},
    {"Ctrl and Shift with a letter",  {"KeyC", "C", {.shift = true, .ctrl = true}}, {{0x03, 0x2E}}},
    {"Ctrl with 2",                   {"Digit2", "2", kCtrl}, {{0x00, 0x03}}},
    {"Ctrl with a key the BIOS ignores", {"Digit1", "1", kCtrl}, {}},
    {"Esc",                           {"Escape", "Escape", kNone}, {{0x1B, 0x01}}},
    {"Enter",                         {"Enter", "Enter", kNone}, {{0x0D, 0x1C}}},
    {"Backspace",                     {"Backspace", "Backspace", kNone}, {{0x08, 0x0E}}},
    {"Tab",                           {"Tab", "Tab", kNone}, {{0x09, 0x0F}}},
    {"Shift+Tab",                     {"Tab", "Tab", kShift}, {{0x00, 0x0F}}},
    {"F1",                            {"F1", "F1", kNone}, {{0x00, 0x3B}}},
    {"Shift+F1",                      {"F1", "F1", kShift}, {{0x00, 0x54}}},
    {"Alt+F4",                        {"F4", "F4", kAlt}, {{0x00, 0x6B}}},
    {"F11, the enhanced keyboard's",  {"F11", "F11", kNone}, {{0x00, 0x85}}},
    {"a grey arrow",                  {"ArrowUp", "ArrowUp", kNone}, {{0xE0, 0x48}}},
    {"Ctrl with a grey arrow",        {"ArrowLeft", "ArrowLeft", kCtrl}, {{0xE0, 0x73}}},
    {"PgDn",                          {"PageDown", "PageDown", kNone}, {{0xE0, 0x51}}},
    {"a keypad digit with Num Lock",  {"Numpad7", "7", kNone}, {{'7', 0x47}}},
    {"the keypad's arrow without it", {"Numpad8", "ArrowUp", kNone}, {{0x00, 0x48}}},
    {"keypad Enter",                  {"NumpadEnter", "Enter", kNone}, {{0x0D, 0xE0}}},
    {"the ISO key beside Enter",      {"Backslash", "#", kNone}, {{'#', 0x2B}}},
    {"a Shift key alone",             {"ShiftLeft", "Shift", kShift}, {}},
    {"a dead key, no text yet",       {"Equal", "Dead", kNone}, {}},
    {"a key the PC lacks, typing a letter", {"IntlRo", "x", kNone}, {{'x', 0x2D}}},
    {"a key the PC lacks, typing nothing",  {"MediaPlayPause", "MediaPlayPause", kNone}, {}},
    {"no code and no key",            {"", "", kNone}, {}},
};
// clang-format on

TEST(WebKeys, TypeTheKeysTheBiosWould) {
  for (const KeyCase& c : kKeyCases) {
    // Comparing whole vectors makes a surplus key fail as well as a wrong or missing one. EXPECT
    // lets the loop go on after a failure, and the printed description tells which row it was.
    EXPECT_EQ(platform::web::biosKeysFor(c.down), c.expected) << c.what;
  }
}

// Each expected value is a sum of bits: 0x01 right Shift, 0x02 left Shift, 0x04 Ctrl, 0x08 Alt.
TEST(WebKeys, ShiftByteTellsTheShiftKeysApart) {
  using platform::web::shiftByteFor;
  EXPECT_EQ(shiftByteFor(kNone), 0x00);
  EXPECT_EQ(shiftByteFor({.shift = true, .leftShift = true}), 0x02);
  EXPECT_EQ(shiftByteFor({.shift = true, .rightShift = true}), 0x01);
  // Both sides down combine as 0x02 | 0x01 = 0x03.
  EXPECT_EQ(shiftByteFor({.shift = true, .leftShift = true, .rightShift = true}), 0x03);
  // A Shift held down since before the page had the focus.
  EXPECT_EQ(shiftByteFor({.shift = true}), 0x02);
  // A Shift key let go while the other is not known to be down.
  EXPECT_EQ(shiftByteFor({.leftShift = true}), 0x00);
  EXPECT_EQ(shiftByteFor({.ctrl = true, .alt = true}), 0x0C);
  // AltGraph without the alt flag still counts as Alt.
  EXPECT_EQ(shiftByteFor(kAltGraph), 0x08);
}

TEST(WebKeys, ModifierFlagsAsThePagePassesThem) {
  // The flags add up to 43. The four bits must set the four flags checked first, while alt and
  // leftShift, whose bits are left out, must stay clear.
  const WebModifiers m = platform::web::modifiersOfFlags(1 | 2 | 8 | 32);
  EXPECT_TRUE(m.shift && m.ctrl && m.altGraph && m.rightShift);
  EXPECT_FALSE(m.alt || m.leftShift);
}

}  // namespace
