// The terminal input decoder: every dialect's sequences to BIOS keys, sequences split over reads,
// the lone Esc and its timeout, Ctrl-C and friends, replies to our queries, and bytes that are no
// key at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace {

using platform::Key;
using platform::terminal::InputDecoder;
using platform::terminal::InputEvent;
namespace keys = platform::keys;

constexpr platform::Nanos kMs = 1'000'000;

// Feeds all the bytes as one read at time 0, then calls finish rather than expire, so the result
// depends on no clock. Each call has its own decoder, so no half-read sequence passes from one
// case to the next.
std::vector<InputEvent> decodeAll(std::string_view bytes) {
  InputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed(bytes, 0, out);
  decoder.finish(out);
  return out;
}

// The default shift of 0 is compared too, so a plain row also requires that no shift state is
// reported.
InputEvent key(Key k, std::uint8_t shift = 0) {
  return InputEvent{InputEvent::Kind::Key, k, shift};
}

// For events that are not plain keys; a reply to a query leaves the key at its default, and the
// comparison then requires an empty key.
InputEvent event(InputEvent::Kind kind, Key k = {}, std::uint8_t shift = 0) {
  return InputEvent{kind, k, shift};
}

// Keys are BIOS pairs of character and scan code, such as {'a', 0x1E}; the character is 0 where
// the BIOS gives none, as for Alt-x, {0, 0x2D}.
TEST(TerminalInput, EveryDialectsKeys) {
  const auto f = keys::function;
  const struct {
    std::string bytes;
    InputEvent expected;
  } cases[] = {
      {"a", key({'a', 0x1E})},
      {"Q", key({'Q', 0x10})},
      {"5", key({'5', 0x06})},
      {"\r", key(keys::kEnter)},
      {"\n", key(keys::kEnter)},
      {"\x7f", key(keys::kBackspace)},
      {"\x08", key(keys::kBackspace)},
      {"\t", key(keys::kTab)},
      {" ", key(keys::kSpace)},
      {"\x1b[A", key(keys::kUp)},  // xterm, VTE, tmux
      {"\x1bOA", key(keys::kUp)},  // application cursor keys
      {"\x1b[B", key(keys::kDown)},
      {"\x1b[C", key(keys::kRight)},
      {"\x1bOD", key(keys::kLeft)},
      {"\x1b[H", key(keys::kHome)},
      {"\x1b[1~", key(keys::kHome)},  // Linux console, tmux
      {"\x1b[7~", key(keys::kHome)},  // rxvt
      {"\x1b[F", key(keys::kEnd)},
      {"\x1b[4~", key(keys::kEnd)},
      {"\x1b[8~", key(keys::kEnd)},
      {"\x1b[5~", key(keys::kPgUp)},
      {"\x1b[6~", key(keys::kPgDn)},
      {"\x1b[2~", key(keys::kIns)},
      {"\x1b[3~", key(keys::kDel)},
      {"\x1bOP", key(f(1))},
      {"\x1b[11~", key(f(1))},  // rxvt
      {"\x1b[[A", key(f(1))},   // Linux console
      {"\x1bOS", key(f(4))},
      {"\x1b[[E", key(f(5))},
      {"\x1b[15~", key(f(5))},
      {"\x1b[17~", key(f(6))},
      {"\x1b[21~", key(f(10))},
      {"\x1b[23~", key(f(11))},
      {"\x1b[24~", key(f(12))},
      {"\x1b[1;2P", key({0, 0x54}, platform::kLeftShift)},  // Shift-F1
      {"\x1b[15;5~", key({0, 0x62}, platform::kCtrl)},      // Ctrl-F5
      {"\x1b[1;5A", key(keys::kUp, platform::kCtrl)},
      {"\x1b[2$", key(keys::kIns, platform::kLeftShift)},  // rxvt Shift-Ins
      {"\x1b[Z", key({0, 0x0F}, platform::kLeftShift)},    // Shift-Tab
      {"\x1bx", key({0, 0x2D}, platform::kAlt)},           // Alt-x
      {"\x1b[27u", key(keys::kEsc)},                       // kitty
      {"\x1b[13u", key(keys::kEnter)},
      {"\x1b[97;5u", key({1, 0x1E}, platform::kCtrl)},  // kitty Ctrl-A
      {"\x1b[97;3u", key({0, 0x1E}, platform::kAlt)},   // kitty Alt-A
      {"\x1b[57400u", key({'1', 0x02})},                // kitty keypad 1
      {"\x1b[97;1:3u", InputEvent{}},                   // a release: nothing
      {"\xc3\xa9", key({0x82, 0})},                     // é in code page 437
      {"\x03", event(InputEvent::Kind::Interrupt, {0x03, 0x2E})},
      {"\x1b[99;5u", event(InputEvent::Kind::Interrupt, {0x03, 0x2E}, platform::kCtrl)},
      {"\x1a", event(InputEvent::Kind::Suspend, {0x1A, 0x2C})},
      {"\x1b[122;5u", event(InputEvent::Kind::Suspend, {0x1A, 0x2C}, platform::kCtrl)},
      {"\x1c", event(InputEvent::Kind::Quit, {0x1C, 0x2B})},
      {"\x1b[?1u", event(InputEvent::Kind::KeyboardProtocol)},
      {"\x1b[?62;22c", event(InputEvent::Kind::DeviceAttributes)},
  };
  for (const auto& c : cases) {
    const std::vector<InputEvent> got = decodeAll(c.bytes);
    // A default InputEvent in the table means that nothing may come out, so no row can expect an
    // event that equals the default one.
    if (c.expected == InputEvent{}) {
      // The message leaves out the first byte, mostly Esc, so a failure prints "[A" instead of
      // moving the cursor of the terminal that shows it. A one-byte row gives an empty message; an
      // empty row would throw here.
      EXPECT_TRUE(got.empty()) << c.bytes.substr(1);
      continue;
    }
    // The assertion leaves the test on a wrong count, so got[0] is not read from an empty vector.
    ASSERT_EQ(got.size(), 1u) << c.bytes.substr(1);
    EXPECT_EQ(got[0], c.expected) << c.bytes.substr(1);
  }
}

// Esc also begins the escape sequences, so on its own it can be told from them only by time.
TEST(TerminalInput, ALoneEscWaitsForItsTimeout) {
  InputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b", 1000 * kMs, out);
  EXPECT_TRUE(out.empty());
  // The wait is 200 ms from the read: 1000 + 200 = 1200. The deadline itself counts as expired, so
  // 1199 gives nothing and 1200 gives the key.
  EXPECT_EQ(decoder.deadline(), 1200 * kMs);
  decoder.expire(1199 * kMs, out);
  EXPECT_TRUE(out.empty());
  decoder.expire(1200 * kMs, out);
  EXPECT_EQ(out, std::vector<InputEvent>{key(keys::kEsc)});
  EXPECT_FALSE(decoder.deadline());
}

TEST(TerminalInput, SequencesSplitOverReads) {
  // The cuts fall after Esc, after the introducer, inside the parameters and between the two bytes
  // of a UTF-8 character.
  const std::vector<std::vector<std::string>> splits = {
      {"\x1b", "[A"}, {"\x1b[", "A"}, {"\x1b[1", ";5", "A"}, {"\x1bO", "P"}, {"\xc3", "\xa9"}};
  for (const auto& parts : splits) {
    InputDecoder decoder;
    std::vector<InputEvent> out;
    platform::Nanos t = 0;
    for (const std::string& part : parts) {
      decoder.feed(part, t, out);
      // Expiry is tried 50 ms after each piece. Even the three-piece case ends at 150 ms, inside
      // the 200 ms that Esc waits, so a held piece must survive until the next one joins it.
      t += 50 * kMs;
      decoder.expire(t, out);
    }
    // A sequence broken at the cut would give no event or several; joined, it gives exactly one.
    ASSERT_EQ(out.size(), 1u) << parts[0].substr(1) + parts[1];
    EXPECT_FALSE(decoder.deadline());
  }
}

TEST(TerminalInput, BytesThatAreNoKeyAreDroppedAndDecodingGoesOn) {
  const std::string cases[] = {
      "\x1b[" + std::string(200, '9') + "~",  // overlong parameters
      "\x1b[<0;12;5M",                        // a mouse report
      "\x1b[24;80R",                          // a cursor position report
      "\x1b[I",                               // focus
      "\xff\xfe\x80",                         // not UTF-8
      "\x1b[200~",                            // a paste start
  };
  for (const std::string& bytes : cases) {
    // The added "a" shows where the decoder took the junk to end: had it swallowed the letter, the
    // last event would differ.
    const std::vector<InputEvent> got = decodeAll(bytes + "a");
    ASSERT_FALSE(got.empty());
    // The message is cut to 20 bytes, as the overlong case alone is 203 long.
    EXPECT_EQ(got.back(), key({'a', 0x1E})) << bytes.substr(1, 20);
    // Other events may come before the "a", but none may be an interrupt, which would act as
    // Ctrl-C. Adding to i rather than subtracting from size() keeps the unsigned arithmetic from
    // wrapping.
    for (std::size_t i = 0; i + 1 < got.size(); ++i)
      EXPECT_NE(got[i].kind, InputEvent::Kind::Interrupt);
  }
  // A control byte inside a sequence ends it and counts on its own.
  EXPECT_EQ(decodeAll("\x1b[1\r"), std::vector<InputEvent>{key(keys::kEnter)});
}

}  // namespace
