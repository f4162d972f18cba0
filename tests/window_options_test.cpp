// The window's options on the command line: what they set, and the clear messages for the
// wrong ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/options.h"

namespace {

// Runs show::parseOptions over argument lists and compares the message it returns, where an empty
// one means success. One test goes through accepted and refused lists, the other parses a single
// good list and reads the fields back. Messages are compared in full, so a change of wording has
// to be made here too.
struct OptionCase {
  std::vector<std::string> args;
  std::string error;  // empty: accepted
};

TEST(WindowOptions, AreCheckedBeforeTheScreenIsTouched) {
  // The values 0 and 9 lie just outside the range of 1 to 8, and "2x" shows that digits followed
  // by other text are refused.
  const OptionCase cases[] = {
      {{"--display=window", "--scale=3", "--aspect=4:3", "--fullscreen"}, ""},
      {{"--display=window", "--aspect=square"}, ""},
      {{"--png=last.png"}, ""},
      {{"--display=headless", "--png=last.png"}, ""},
      {{"--display=window", "--scale=0"}, "--scale must be a whole number from 1 to 8"},
      {{"--display=window", "--scale=9"}, "--scale must be a whole number from 1 to 8"},
      {{"--display=window", "--scale=2x"}, "--scale must be a whole number from 1 to 8"},
      {{"--display=window", "--aspect=16:9"}, "--aspect must be 4:3 or square"},
      {{"--display=window", "--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--png"}, "--png needs a value (--png=...)"},
      {{"--png="}, "--png needs a file name"},
      {{"--scale=2"}, "--scale is for --display=window and --video only"},
      {{"--display=headless", "--fullscreen"}, "--fullscreen is for --display=window only"},
      {{"--display=window", "--clock=virtual"},
       "--clock=virtual is not for the window, which shows the show in real time"},
  };
  for (const OptionCase& c : cases) {
    // Fresh for each case, so that no option set by one list reaches the next. The failure text
    // uses back(), so every list needs at least one argument.
    show::Options options;
    EXPECT_EQ(show::parseOptions(c.args, options), c.error) << c.args.back();
  }
}

TEST(WindowOptions, ReachTheOptions) {
  show::Options options;
  // ASSERT ends the test if the list is refused, before the fields are read.
  ASSERT_EQ(show::parseOptions({"--display=window", "--scale=3", "--aspect=4:3", "--fullscreen",
                                "--png=end.png", "d"},
                               options),
            "");
  EXPECT_EQ(options.scale, 3);
  EXPECT_EQ(options.aspect, platform::WindowAspect::FourThree);
  EXPECT_TRUE(options.fullscreen);
  EXPECT_EQ(options.pngPath, "end.png");
  // The bare "d" has no dashes and arrives as the command tail.
  EXPECT_EQ(options.commandTail, "d");
}

}  // namespace
