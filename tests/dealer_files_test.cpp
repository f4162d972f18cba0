// Reading the dealer files: their lines however they end, the lines they lack, files that cannot
// be read, and files that are not what the directory said a moment before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "show_state/dealer_files.h"
#include "tests/harness.h"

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

// Each test in a directory of its own, the current one.
class DealerDirectory : public testing::Test {
 protected:
  harness::CurrentDirectory directory_{"dealer"};
};

TEST_F(DealerDirectory, IsReadFromTheCurrentDirectoryUnlessItCannotBe) {
  std::filesystem::create_directories("OLVSALES.OLV");  // a directory of the file's name
  std::ofstream("qrvtitle.olv") << "a\r\nb\r\n";
  const auto title = show::readDealerFile(show::kDealerTitleFile, 5);
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(*title, (std::vector<std::string>{"a", "b", "", "", ""}));
  EXPECT_FALSE(show::readDealerFile(show::kDealerContactFile, 7).has_value());
  EXPECT_FALSE(show::readDealerFile("NONE.OLV", 7).has_value());
}

// A file of the kernel's reports size 0 and makes up its bytes as they are read (the kernel log
// among them): it counts as empty.
TEST_F(DealerDirectory, AFileThatReportsNoSizeIsEmpty) {
  std::filesystem::create_symlink("/proc/self/status", "QRVTITLE.OLV");
  const auto title = show::readDealerFile(show::kDealerTitleFile, 5);
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(*title, std::vector<std::string>(5));
}

// The file is swapped with a FIFO over and over while it is read: every read ends, with the
// file's lines or with nothing, and never waits for a writer to the FIFO.
TEST_F(DealerDirectory, AFileSwappedForAFifoIsNeverWaitedFor) {
  std::ofstream("QRVTITLE.OLV") << "title\r\n";
  ASSERT_EQ(mkfifo("SWAP", 0600), 0);
  std::atomic<bool> done = false;
  std::atomic<bool> stuck = false;
  std::thread swapper([&] {
    while (!done)
      renameat2(AT_FDCWD, "QRVTITLE.OLV", AT_FDCWD, "SWAP", RENAME_EXCHANGE);
  });
  // A read caught waiting in an open of the FIFO is set free by a writer opening it.
  std::thread rescuer([&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (!done) {
      stuck = true;
      for (const char* name : {"QRVTITLE.OLV", "SWAP"}) {
        const int fd = open(name, O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
      }
    }
  });
  int read = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until) {
    const auto title = show::readDealerFile(show::kDealerTitleFile, 1);
    if (title) {
      EXPECT_EQ(*title, std::vector<std::string>{"title"});
    }
    ++read;
  }
  done = true;
  swapper.join();
  rescuer.join();
  EXPECT_FALSE(stuck) << "a read waited in the FIFO";
  EXPECT_GT(read, 100);
}

}  // namespace
