// The whole files of v4conv's system seam on POSIX: what ReadWholeFile refuses, told as a value,
// and WriteWholeFile's promise that the final name holds the old file or the complete new one,
// never a partial one, and that nothing is left beside it, under the temporary-name scheme that
// the output writer shares, even when the process is killed; which names are one file; what may be
// replaced; and which temporary files of killed runs a later run removes.
#include "cli/CliSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A process that is gone: a child that has exited and been waited for.
pid_t GoneProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::string TemporaryOf(const std::string& name, pid_t process) {
  return "." + name + "." + std::to_string(process) + "-0";
}

TEST_F(CliSystemTest, NamesThatDifferOnlyInCaseInOneFolderAreOneFile) {
  std::ofstream(Path("TB.BIN")) << "a game file";
  fs::create_directory(Path("game"));
  fs::create_directory(Path("other"));
  std::ofstream(Path("game/BK.AFS")) << "another";
  fs::create_hard_link(Path("TB.BIN"), Path("linked.bin"));
  fs::create_symlink("TB.BIN", Path("pointer.bin"));
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {Path("TB.BIN"), Path("TB.BIN"), true},
      {Path("TB.BIN"), Path("tb.bin"), true},  // tb.bin is not there: the names alone tell
      {Path("TB.BIN"), Path("Tb.Bin"), true},
      {Path("game/BK.AFS"), Path("GAME/bk.afs"), true},  // the folder by the same rule
      {Path("game"), Path("GAME/"), true},
      {Path("game/../TB.BIN"), Path("TB.bin"),
       true},  // a folder ".." names is known by its identity
      {Path("TB.BIN"), Path("linked.bin"), true},
      {Path("TB.BIN"), Path("pointer.bin"), true},
      {Path("TB.BIN"), Path("other/tb.bin"), false},
      {Path("TB.BIN"), Path("TB.BIN2"), false},
      {Path("TB.BIN"), Path("TB_BIN"), false},
      {Path("game/BK.AFS"), Path("other/BK.AFS"), false},
      {Path("none.bin"), Path("NONE.BIN"), true},  // neither there: one name all the same
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AreSameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(AreSameFile(c.b, c.a), c.same) << c.b << " and " << c.a;
  }
  // A name relative to the current directory, against the same file by its full path.
  const fs::path current = fs::current_path();
  fs::current_path(scratch_.Path());
  const bool relative = AreSameFile("tb.bin", Path("TB.BIN"));
  const bool relativeFolder = AreSameFile("GAME/BK.AFS", "./game/bk.afs");
  fs::current_path(current);
  EXPECT_TRUE(relative);
  EXPECT_TRUE(relativeFolder);
}

TEST_F(CliSystemTest, OnlyAMissingOrWritableRegularFileMayBeReplaced) {
  std::ofstream(Path("TB.BIN")) << "a game file";
  fs::create_directory(Path("folder"));
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  fs::create_symlink(Path("fifo"), Path("to-fifo"));
  fs::create_symlink("none", Path("dangling"));
  struct Case {
    std::string path;
    int system;
    CliReason reason;
  };
  const Case cases[] = {
      {Path("TB.BIN"), 0, CliReason::None},
      {Path("new.bin"), 0, CliReason::None},
      {Path("dangling"), 0, CliReason::None},  // the link is replaced; nothing is behind it
      {Path("folder"), 0, CliReason::IsAFolder},
      {Path("new/"), 0, CliReason::IsAFolder},
      {Path("fifo"), 0, CliReason::NotARegularFile},
      {Path("to-fifo"), 0, CliReason::NotARegularFile},
      {"/dev/null", 0, CliReason::NotARegularFile},
  };
  for (const Case& c : cases) {
    const CliError error = CheckReplaceable(c.path);
    EXPECT_EQ(error.system, c.system) << c.path;
    EXPECT_EQ(error.reason, c.reason) << c.path;
  }
  // Nothing that is refused is changed, and nothing is left beside it.
  for (const char* name : {"folder", "fifo", "to-fifo"}) {
    EXPECT_TRUE(WriteWholeFile(Path(name), Bytes(10)).Failed()) << name;
  }
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  EXPECT_TRUE(fs::is_empty(Path("folder")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"TB.BIN", "dangling", "fifo", "folder", "to-fifo"}));

  // A file the user may not write, as cp refuses it; root may write any file, as cp lets it.
  std::ofstream(Path("read-only.bin")) << "kept";
  fs::permissions(Path("read-only.bin"), fs::perms::owner_read | fs::perms::group_read);
  const CliError readOnly = CheckReplaceable(Path("read-only.bin"));
  EXPECT_EQ(readOnly.system, geteuid() == 0 ? 0 : EACCES);
  if (geteuid() != 0) {
    EXPECT_EQ(WriteWholeFile(Path("read-only.bin"), Bytes(3)).system, EACCES);
    EXPECT_EQ(Read(Path("read-only.bin")), Bytes({'k', 'e', 'p', 't'}));
  }
}

TEST_F(CliSystemTest, AKilledWholeFileLeavesTheOldOneAndNothingElse) {
  std::ofstream(Path("TB.BIN")) << "the old one";
  // The child writes a file whose second block never comes, tells that the first is written, and
  // is killed there.
  int written[2];
  int never[2];
  ASSERT_EQ(pipe(written), 0);
  ASSERT_EQ(pipe(never), 0);
  class StallingSource final : public GameFileSource {
   public:
    StallingSource(int told, int waitOn) : told_(told), waitOn_(waitOn) {}
    uint64_t Size() const override { return 3 << 20; }
    std::size_t ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const override {
      if (offset > 0) {
        const char byte = 1;
        (void)!write(told_, &byte, 1);
        char none;
        (void)!read(waitOn_, &none, 1);
      }
      std::fill(destination, destination + count, uint8_t{0x33});
      return count;
    }

   private:
    int told_;
    int waitOn_;
  };
  const pid_t child = fork();
  if (child == 0) {
    WriteWholeFile(Path("TB.BIN"), StallingSource(written[1], never[0]));
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(written[0], &byte, 1), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  for (const int fd : {written[0], written[1], never[0], never[1]}) close(fd);
  EXPECT_EQ(Read(Path("TB.BIN")), Bytes({'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'o', 'n', 'e'}));
  // A file system that makes files without a name leaves nothing; elsewhere the killed run's
  // temporary file is there, and the next run removes it.
  std::vector<std::string> names = Names();
  if (names.size() > 1) {
    EXPECT_EQ(names, (std::vector<std::string>{TemporaryOf("TB.BIN", child), "TB.BIN"}));
    EXPECT_EQ(RemoveAbandonedTemporaries(scratch_.Path().string()), 1);
    names = Names();
  }
  EXPECT_EQ(names, std::vector<std::string>{"TB.BIN"});
}

TEST_F(CliSystemTest, ALaterRunRemovesOnlyTheTemporaryFilesOfProcessesThatAreGone) {
  const pid_t gone = GoneProcess();
  const std::string abandoned = TemporaryOf("BK_000.BMP", gone);
  const std::string ours = TemporaryOf("BK_001.BMP", getpid());  // this process is running
  const std::string written = TemporaryOf("BK_002.BMP", GoneProcess());
  // Named like the scheme but not of it: no attempt, no process, no name, a folder.
  const std::vector<std::string> others = {
      "." + std::string("BK_003.BMP.") + std::to_string(gone),
      ".BK_004.BMP.-0",
      ".." + std::to_string(gone) + "-0",
      "BK_005.BMP." + std::to_string(gone) + "-0",
  };
  for (const std::string& name : std::vector<std::string>{abandoned, ours, written}) {
    std::ofstream(Path(name)) << "partial";
  }
  for (const std::string& name : others) std::ofstream(Path(name)) << "another program's";
  fs::create_directory(Path(TemporaryOf("BK_006.BMP", gone)));
  // A process still writes the file of a number that is gone here, as one in another container
  // or on another machine might: its lock says so.
  const int held = open(Path(written).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const pid_t holder = fork();  // the lock is another process's
  if (holder == 0) {
    pause();
    _exit(0);
  }
  close(held);

  EXPECT_EQ(RemoveAbandonedTemporaries(scratch_.Path().string()), 1);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  std::vector<std::string> expected = others;
  expected.push_back(ours);
  expected.push_back(written);
  expected.push_back(TemporaryOf("BK_006.BMP", gone));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
}

}  // namespace
