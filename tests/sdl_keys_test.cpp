// The window's keyboard: SDL's key events and text as the BIOS keys the show reads, on a US
// layout and on others, and the shift byte.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/sdl_keys.h"

namespace {

using platform::Key;
using platform::window::KeyDown;

struct KeyCase {
  const char* what;
  // The physical key, the layout's key and the modifiers, in that order. The scan code follows the
  // physical key: a German z on the Y key is 'z' with 15h. With Ctrl the character follows the
  // layout: 'a' on the Q key gives 01h with 10h.
  KeyDown down;
  const char* text;  // what SDL typed with the key, "" for none
  // The character code and then the scan code. A first byte of 00h or E0h can mark a key without a
  // character, told apart by its scan code: a grey Up arrow is E0h 48h, the keypad's is 00h 48h.
  // An empty list means that the show reads no key.
  std::vector<Key> expected;
};

// clang-format off
const KeyCase kKeyCases[] = {
    {"a letter",                    {SDL_SCANCODE_A, 'a', KMOD_NONE}, "a", {{0x61, 0x1E}}},
    {"Shift gives a capital",       {SDL_SCANCODE_A, 'a', KMOD_LSHIFT}, "A", {{0x41, 0x1E}}},
    {"so does Caps Lock",           {SDL_SCANCODE_S, 's', KMOD_CAPS}, "S", {{0x53, 0x1F}}},
    {"the space bar",               {SDL_SCANCODE_SPACE, ' ', KMOD_NONE}, " ", {{0x20, 0x39}}},
    {"a German z on the Y key",     {SDL_SCANCODE_Y, 'z', KMOD_NONE}, "z", {{'z', 0x15}}},
    {"a German umlaut",             {SDL_SCANCODE_APOSTROPHE, 0xE4, KMOD_NONE}, "ä", {{0x84, 0x28}}},
    {"AltGr with Q types @",        {SDL_SCANCODE_Q, 'q', KMOD_RALT}, "@", {{'@', 0x10}}},
    {"AltGr typing past the code page", {SDL_SCANCODE_E, 'e', KMOD_MODE}, "€", {}},
    {"Alt with a letter",           {SDL_SCANCODE_X, 'x', KMOD_LALT}, "x", {{0x00, 0x2D}}},
    {"right Alt on a US layout",    {SDL_SCANCODE_X, 'x', KMOD_RALT}, "x", {{0x00, 0x2D}}},
    {"Alt with a digit",            {SDL_SCANCODE_1, '1', KMOD_LALT}, "1", {{0x00, 0x78}}},
    {"Ctrl with a letter",          {SDL_SCANCODE_C, 'c', KMOD_LCTRL}, "", {{0x03, 0x2E}}},
    {"Ctrl with the layout's letter", {SDL_SCANCODE_Q, 'a', KMOD_RCTRL}, "", {{0x01, 0x10}}},
    {"Ctrl with 2",                 {SDL_SCANCODE_2, '2', KMOD_LCTRL}, "", {{0x00, 0x03}}},
    {"Ctrl with a key the BIOS ignores", {SDL_SCANCODE_1, '1', KMOD_LCTRL}, "1", {}},
    {"Esc",                         {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE}, "", {{0x1B, 0x01}}},
    {"Enter",                       {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE}, "", {{0x0D, 0x1C}}},
    {"Backspace",                   {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE}, "", {{0x08, 0x0E}}},
    {"Tab",                         {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE}, "", {{0x09, 0x0F}}},
    {"Shift+Tab",                   {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RSHIFT}, "", {{0x00, 0x0F}}},
    {"F1",                          {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE}, "", {{0x00, 0x3B}}},
    {"Shift+F1",                    {SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT}, "", {{0x00, 0x54}}},
    {"Alt+F4",                      {SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT}, "", {{0x00, 0x6B}}},
    {"F11, the enhanced keyboard's", {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE}, "", {{0x00, 0x85}}},
    {"a grey arrow",                {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE}, "", {{0xE0, 0x48}}},
    {"Ctrl with a grey arrow",      {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL}, "", {{0xE0, 0x73}}},
    {"Alt with a grey arrow",       {SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT}, "", {{0x00, 0x98}}},
    {"grey Del",                    {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE}, "", {{0xE0, 0x53}}},
    {"PgDn",                        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE}, "", {{0xE0, 0x51}}},
    {"a keypad digit with Num Lock", {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM}, "7", {{'7', 0x47}}},
    {"the keypad's arrow without it", {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE}, "", {{0x00, 0x48}}},
    {"keypad Enter",                {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE}, "", {{0x0D, 0xE0}}},
    {"keypad slash",                {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NONE}, "/", {{'/', 0xE0}}},
    {"a Shift key alone",           {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT}, "", {}},
    {"a dead key, no text yet",     {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_NONE}, "", {}},
    {"a key the PC lacks, typing a letter", {SDL_SCANCODE_INTERNATIONAL1, 'x', KMOD_NONE}, "x",
     {{'x', 0x2D}}},
};
// clang-format on

TEST(SdlKeys, TypeTheKeysTheBiosWould) {
  for (const KeyCase& c : kKeyCases) {
    const std::vector<Key> keys = platform::window::biosKeysFor(c.down, c.text);
    // ASSERT ends the test on a wrong count, since the loop below uses one index for both lists.
    ASSERT_EQ(keys.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // The two halves are checked apart, so a failure tells whether the character or the scan
      // code is wrong.
      EXPECT_EQ(keys[i].ascii, c.expected[i].ascii) << c.what;
      EXPECT_EQ(keys[i].scan, c.expected[i].scan) << c.what;
    }
  }
}

TEST(SdlKeys, TextWithoutAKeyNeverComesWithScanCodeZero) {
  using platform::window::biosKeysForText;
  // A character found on the US keyboard takes its own key's scan code, 2Dh for x, and the 12h
  // passed in is not used.
  EXPECT_EQ(biosKeysForText("x", 0x12), (std::vector<Key>{{'x', 0x2D}}));
  // No US key types é, code 82h in the code page, so it takes the scan code passed in.
  EXPECT_EQ(biosKeysForText("é", 0x12), (std::vector<Key>{{0x82, 0x12}}));
  // With no scan code to fall back on, é gets 39h, the space bar's, and not zero.
  EXPECT_EQ(biosKeysForText("é", 0), (std::vector<Key>{{0x82, 0x39}}));
  // A longer text becomes one key per character. The euro sign has no place in the code page and
  // is dropped, without losing the letters before it.
  EXPECT_EQ(biosKeysForText("ab€", 0), (std::vector<Key>{{'a', 0x1E}, {'b', 0x30}}));
}

TEST(SdlKeys, TheShiftByteHasRightShiftLeftShiftCtrlAndAlt) {
  using platform::window::shiftByteFor;
  // Each kind of key has its own bit: 1 for right Shift, 2 for left Shift, 4 for Ctrl and 8 for
  // Alt. The two Shift keys are told apart, while left and right Ctrl share a bit, as do left and
  // right Alt.
  EXPECT_EQ(shiftByteFor(KMOD_NONE), 0x00);
  EXPECT_EQ(shiftByteFor(KMOD_RSHIFT), 0x01);
  EXPECT_EQ(shiftByteFor(KMOD_LSHIFT), 0x02);
  EXPECT_EQ(shiftByteFor(KMOD_RCTRL), 0x04);
  EXPECT_EQ(shiftByteFor(KMOD_LALT), 0x08);
  EXPECT_EQ(shiftByteFor(KMOD_MODE), 0x08);  // AltGr is the right Alt key
  // Keys held together add up: 2 + 4 + 8 = 0Eh.
  EXPECT_EQ(shiftByteFor(KMOD_LSHIFT | KMOD_LCTRL | KMOD_RALT), 0x0E);
  // The lock states are no part of this byte, so Caps Lock and Num Lock together leave it at zero.
  EXPECT_EQ(shiftByteFor(KMOD_CAPS | KMOD_NUM), 0x00);
}

}  // namespace
