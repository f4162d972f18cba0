// centerText's fields and fileExists over a directory of fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "effects/exist.h"
#include "effects/string.h"
#include "tests/harness.h"

namespace {

TEST(CenterText, PutsTheTextInTheMiddleOfItsField) {
  struct Case {
    const char* text;
    std::int16_t width;
    int before;  // blanks before the text; -1: the result is the empty text
  };
  const Case cases[] = {
      {"By", 60, 28},              // 30 after
      {"*- PRESENTS -*", 60, 22},  // 14 characters: 24 after
      {"odd", 10, 2},              // position 3: 2 before, 5 after
      {"ab", 4, 0},                // position 1
      {"abc", 4, 0},               // one shorter than the field: from its first position
      {"x", 2, 0},
      {"abcd", 4, -1},   // as long as the field
      {"abcde", 4, -1},  // longer
      {"", 10, -1},      // empty
      {"text", 0, -1},   // no field
      {"text", -5, -1},
  };
  for (const Case& c : cases) {
    const std::string result = effects::centerText(c.text, c.width);
    if (c.before < 0) {
      EXPECT_EQ(result, "") << c.text << " " << c.width;
      continue;
    }
    const std::string text = c.text;
    const std::string expected = std::string(static_cast<std::size_t>(c.before), ' ') + text +
                                 std::string(c.width - c.before - text.size(), ' ');
    EXPECT_EQ(result, expected) << c.text << " " << c.width;
  }
}

class FileExists : public testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    dir_ =
        std::filesystem::path(testing::TempDir()) / ("quorvane-exist-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "DEALER");
    std::ofstream(dir_ / "QRVTITLE.OLV") << "a\r\n";
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path home_;
  std::filesystem::path dir_;
};

TEST_F(FileExists, FindsFilesAndDirectoriesOfTheCurrentDirectory) {
  harness::ShowHarness machine;
  struct Case {
    const char* name;
    std::int16_t found;
  };
  const Case cases[] = {
      {"QRVTITLE.OLV", -1},   {"qrvtitle.olv", -1}, {"DEALER", -1},  // a directory counts
      {"*.OLV", -1},          {"OLVSALES.OLV", 0},  {"", 0},
      {"../QRVTITLE.OLV", 0},  // names never leave the current directory
      {"TOO.LONG.NAME", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(effects::fileExists(c.name), c.found) << c.name;
}

}  // namespace
