// Reading the dealer files: their lines however they end, the lines they lack, and files that
// cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "show/dealer_files.h"

namespace {

std::vector<std::string> linesOf(const std::string& text, std::size_t count) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return show::dealerLines({bytes, text.size()}, count);
}

TEST(DealerLines, SplitsAtEveryKindOfLineEndAndFillsUpWithEmptyLines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string binary("\x01\x07\x1b[2J\xdb\x00x", 7);
  const Case cases[] = {
      {"one\r\ntwo\r\nthree\r\n", {"one", "two", "three", ""}},
      {"one\ntwo\rthree", {"one", "two", "three", ""}},
      {"one\r\n\r\nthree", {"one", "", "three", ""}},
      {"", {"", "", "", ""}},
      {"one\r\ntwo\x1a\r\nnot read\r\n", {"one", "two", "", ""}},  // Ctrl-Z ends the file
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", {"1", "2", "3", "4"}},
      {binary + "\r\n", {binary, "", "", ""}},  // any other byte is part of its line
      {"\t tabbed \t\r\n", {"\t tabbed \t", "", "", ""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(linesOf(c.text, 4), c.lines) << c.text;
}

TEST(DealerFile, IsReadFromTheCurrentDirectoryUnlessItCannotBe) {
  const auto home = std::filesystem::current_path();
  const auto dir =
      std::filesystem::path(testing::TempDir()) / ("quorvane-dealer-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "OLVSALES.OLV");  // a directory of the file's name
  std::ofstream(dir / "qrvtitle.olv") << "a\r\nb\r\n";
  std::filesystem::current_path(dir);
  const auto title = show::readDealerFile(show::kDealerTitleFile, 5);
  const auto contacts = show::readDealerFile(show::kDealerContactFile, 7);
  const auto missing = show::readDealerFile("NONE.OLV", 7);
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);

  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(*title, (std::vector<std::string>{"a", "b", "", "", ""}));
  EXPECT_FALSE(contacts.has_value());
  EXPECT_FALSE(missing.has_value());
}

}  // namespace
