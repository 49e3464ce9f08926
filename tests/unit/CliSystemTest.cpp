// The whole files of v4conv's system seam on POSIX: what ReadWholeFile refuses, told as a value,
// and WriteWholeFile's promise that the final name holds the old file or the complete new one,
// never a partial one, and that nothing is left beside it, under the temporary-name scheme that
// the output writer shares.
#include "cli/CliSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A game file whose bytes from failAt on cannot be read, as when the file on disk is cut short
// while it is written out.
class FailingReader final : public GameFileSource {
 public:
  FailingReader(std::size_t size, std::size_t failAt) : size_(size), failAt_(failAt) {}
  uint64_t Size() const override { return size_; }
  std::size_t ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const override {
    if (offset >= failAt_) return 0;
    const auto delivered = static_cast<std::size_t>(std::min<uint64_t>(count, failAt_ - offset));
    std::fill(destination, destination + delivered, uint8_t{0x5A});
    return delivered;
  }

 private:
  std::size_t size_;
  std::size_t failAt_;
};

class CliSystemTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  std::vector<std::string> Names() const { return scratch_.Names(); }
  static Bytes Read(const std::string& path) { return ScratchDirectory::Read(path); }

  ScratchDirectory scratch_{"system"};
};

TEST_F(CliSystemTest, ReadWholeFileTellsWhyAFileCannotBeRead) {
  std::ofstream(Path("TB_000.BMP")) << "0123456789";
  fs::create_directory(Path("TB_001.BMP"));
  struct Case {
    const char* name;
    std::size_t largest;
    int system;
    CliReason reason;
  };
  const Case cases[] = {
      {"TB_000.BMP", 10, 0, CliReason::None},
      {"TB_000.BMP", 9, 0, CliReason::TooLarge},
      {"TB_001.BMP", 10, 0, CliReason::NotARegularFile},
      {"TB_002.BMP", 10, ENOENT, CliReason::None},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    const CliError error = ReadWholeFile(Path(c.name), c.largest, bytes);
    EXPECT_EQ(error.system, c.system) << c.name << " " << c.largest;
    EXPECT_EQ(error.reason, c.reason) << c.name << " " << c.largest;
    if (!error.Failed()) {
      EXPECT_EQ(bytes, Bytes({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    }
  }
}

TEST_F(CliSystemTest, RegularFilesInListsTheFilesOrTellsWhyTheFolderCannotBeRead) {
  std::ofstream(Path("TB.BIN")) << "a file";
  fs::create_directory(Path("BK.AFS"));
  fs::create_symlink("TB.BIN", Path("tb.bin"));
  fs::create_symlink("none", Path("PR.BIN"));
  std::set<std::string> names;
  const CliError read = RegularFilesIn(scratch_.Path().string(), names);
  EXPECT_FALSE(read.Failed()) << CliErrorText(read);
  // A link to a file is a file, as when it is opened by its name; a folder or a broken link not.
  EXPECT_EQ(names, (std::set<std::string>{"TB.BIN", "tb.bin"}));

  // Not a folder that holds nothing: a folder that is not there, or a file.
  names = {"left over"};
  EXPECT_EQ(RegularFilesIn(Path("none"), names).system, ENOENT);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(RegularFilesIn(Path("TB.BIN"), names).system, ENOTDIR);
}

TEST_F(CliSystemTest, WriteWholeFileReplacesTheFileAsAnOrdinaryNewFileAndLeavesNothingElse) {
  std::ofstream(Path("TB.BIN")) << "an older game file, longer than the new one";
  // Another program's file under the first temporary name is left as it is.
  const std::string taken = "." + std::string("TB.BIN.") + std::to_string(getpid()) + "-0";
  std::ofstream(Path(taken)) << "another program's";
  Bytes bytes(3 * 1024 * 1024 + 17);  // more than one block
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + i / 509);

  const mode_t mask = umask(027);
  const CliError error = WriteWholeFile(Path("TB.BIN"), bytes);
  umask(mask);
  ASSERT_FALSE(error.Failed()) << CliErrorText(error);
  EXPECT_EQ(Read(Path("TB.BIN")), bytes);
  EXPECT_EQ(Read(Path(taken)), Bytes({'a', 'n', 'o', 't', 'h', 'e', 'r', ' ', 'p', 'r', 'o', 'g',
                                      'r', 'a', 'm', '\'', 's'}));
  EXPECT_EQ(Names(), (std::vector<std::string>{taken, "TB.BIN"}));
  struct stat info {};
  ASSERT_EQ(stat(Path("TB.BIN").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // 0666 less the umask, not a private temporary's 0600
}

TEST_F(CliSystemTest, AFailedWholeFileLeavesTheOldOneAndNoTemporary) {
  std::ofstream(Path("TB.BIN")) << "the old one";
  // A block that cannot be read, the first or a later one.
  for (const std::size_t failAt : {std::size_t{0}, std::size_t{(1 << 20) + 5}}) {
    const CliError error = WriteWholeFile(Path("TB.BIN"), FailingReader(3 << 20, failAt));
    EXPECT_EQ(error.reason, CliReason::BytesUnreadable) << failAt;
    EXPECT_EQ(error.system, 0) << failAt;
    EXPECT_EQ(Names(), std::vector<std::string>{"TB.BIN"}) << failAt;
  }
  EXPECT_EQ(Read(Path("TB.BIN")), Bytes({'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'o', 'n', 'e'}));

  const CliError missing = WriteWholeFile(Path("none/TB.BIN"), Bytes(10));
  EXPECT_EQ(missing.system, ENOENT);
  EXPECT_EQ(Names(), std::vector<std::string>{"TB.BIN"});
}

}  // namespace
