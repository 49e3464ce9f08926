// v4conv's write-behind: what the job hands over must reach the disk whole, under its final name,
// and a file that cannot be created or completed must vanish and be reported exactly once, whether
// the writer meets the failure before the job finishes the file or after.
#include "cli/CliSystem.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class OutputWriterTest : public ::testing::Test {
 protected:
  void TearDown() override { OutputWriterStop(); }

  std::string Final(const std::string& name) const { return scratch_.Path(name); }
  // The writer's first choice of temporary name for name.
  std::string Temporary(const std::string& name) const {
    return scratch_.Path("." + name + "." + std::to_string(getpid()) + "-0");
  }

  // The system's code of the failure told for the file name, either when it was finished or in
  // its outcome, and never both.
  int ToldOnce(CliError finished, const std::string& name) const {
    OutputWriterStop();
    const std::vector<FileOutcome> outcomes = OutputWriterTakeOutcomes();
    if (finished.Failed()) {
      EXPECT_TRUE(outcomes.empty()) << name;
      return finished.system;
    }
    if (outcomes.size() != 1) {
      ADD_FAILURE() << name << ": " << outcomes.size() << " outcomes";
      return 0;
    }
    EXPECT_EQ(outcomes[0].path, Final(name));
    return outcomes[0].error.system;
  }

  // The names of the outcomes, each of which must tell no failure.
  static std::vector<std::string> Succeeded(const std::vector<FileOutcome>& outcomes) {
    std::vector<std::string> names;
    for (const FileOutcome& outcome : outcomes) {
      EXPECT_FALSE(outcome.error.Failed()) << outcome.path << ": " << CliErrorText(outcome.error);
      names.push_back(fs::path(outcome.path).filename().string());
    }
    return names;
  }

  // Hands bytes over in pieces of the given size, as the core's rows and blocks come, and gives up
  // on the file after a failed piece, as the core does. A pause before the file is finished lets
  // the writer catch up.
  CliError Write(const std::string& name, const Bytes& bytes, bool keep, std::size_t piece = 65536,
                 std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    OutputWriterOpen(Final(name));
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      const std::size_t count = std::min(piece, bytes.size() - at);
      if (const CliError error = OutputWriterAppend(bytes.data() + at, count); error.Failed()) {
        OutputWriterFinish(false);
        return error;
      }
    }
    std::this_thread::sleep_for(pause);
    return OutputWriterFinish(keep);
  }

  std::vector<std::string> Names() const { return scratch_.Names(); }
  static Bytes Read(const std::string& path) { return ScratchDirectory::Read(path); }

  static Bytes Pattern(std::size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251 + seed);
    return bytes;
  }

  ScratchDirectory scratch_{"writer"};
};

TEST_F(OutputWriterTest, FilesArriveWholeUnderTheirFinalNames) {
  // Empty, tiny, and sizes on and across block boundaries; more bytes in all than the writer holds
  // at once, so the job has to wait for free blocks on the way.
  const std::size_t sizes[] = {0, 1, 54, 262144, 262145, 860214, 3 * 1024 * 1024 + 5};
  std::vector<std::string> expected;
  std::vector<std::string> told;
  // Each file told is whole under its name at the moment it is told, and the files are told in
  // the order they were opened, whichever writer finished first.
  const auto takeOutcomes = [&] {
    for (const std::string& name : Succeeded(OutputWriterTakeOutcomes())) {
      const std::size_t k = told.size();
      ASSERT_LT(k, std::size(sizes));
      EXPECT_EQ(name, expected[k]);
      EXPECT_EQ(Read(Final(name)), Pattern(sizes[k], static_cast<uint8_t>(k))) << name;
      told.push_back(name);
    }
  };
  for (std::size_t k = 0; k < std::size(sizes); ++k) {
    const std::string name = "BK_00" + std::to_string(k) + ".BMP";
    const Bytes bytes = Pattern(sizes[k], static_cast<uint8_t>(k));
    expected.push_back(name);
    ASSERT_FALSE(Write(name, bytes, true, 1000 + 977 * k).Failed());
    takeOutcomes();
  }
  OutputWriterStop();
  takeOutcomes();
  EXPECT_EQ(told, expected);
  EXPECT_EQ(Names(), expected);
}

TEST_F(OutputWriterTest, ReplacesAnExistingFileAndRemovesAnAbandonedOne) {
  std::ofstream(Final("TB_000.BMP")) << "an older picture, longer than the new one";
  ASSERT_FALSE(Write("TB_000.BMP", Pattern(10, 1), true).Failed());
  ASSERT_FALSE(Write("TB_001.BMP", Pattern(500000, 2), false).Failed());  // a cancelled job's file
  OutputWriterStop();
  EXPECT_EQ(Names(), std::vector<std::string>{"TB_000.BMP"});
  EXPECT_EQ(Read(Final("TB_000.BMP")), Pattern(10, 1));
  // The abandoned file is never told as written.
  EXPECT_EQ(Succeeded(OutputWriterTakeOutcomes()), std::vector<std::string>{"TB_000.BMP"});
}

TEST_F(OutputWriterTest, AFileThatCannotBeCreatedIsToldOnceAndTheNextOneIsWritten) {
  EXPECT_EQ(ToldOnce(Write("missing/PR_000.BMP", Pattern(300000, 5), true), "missing/PR_000.BMP"),
            ENOENT);
  EXPECT_EQ(ToldOnce(Write("missing/PR_001.BMP", Pattern(10, 6), true), "missing/PR_001.BMP"),
            ENOENT);
  ASSERT_FALSE(Write("PR_002.BMP", Pattern(20, 7), true).Failed());
  OutputWriterStop();
  EXPECT_EQ(Names(), std::vector<std::string>{"PR_002.BMP"});
  EXPECT_EQ(Succeeded(OutputWriterTakeOutcomes()), std::vector<std::string>{"PR_002.BMP"});
}

TEST_F(OutputWriterTest, ATemporaryNameInUseIsLeftAloneAndAnotherOneTaken) {
  std::ofstream(Temporary("PR_000.BMP")) << "another program's";
  ASSERT_FALSE(Write("PR_000.BMP", Pattern(1000, 8), true).Failed());
  OutputWriterStop();
  EXPECT_EQ(Succeeded(OutputWriterTakeOutcomes()), std::vector<std::string>{"PR_000.BMP"});
  EXPECT_EQ(Read(Final("PR_000.BMP")), Pattern(1000, 8));
  const std::string inUse = fs::path(Temporary("PR_000.BMP")).filename().string();
  EXPECT_EQ(Names(), (std::vector<std::string>{inUse, "PR_000.BMP"}));
  EXPECT_EQ(Read(Temporary("PR_000.BMP")), Bytes({'a', 'n', 'o', 't', 'h', 'e', 'r', ' ', 'p', 'r',
                                                  'o', 'g', 'r', 'a', 'm', '\'', 's'}));
}

TEST_F(OutputWriterTest, AFailedWriteRemovesTheFileAndIsReportedOnce) {
  // The file size limit makes the writer's writes fail with EFBIG past 100,000 bytes.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit saved = limit;
  limit.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &limit);

  // Finished at once, the failure is usually met later; after a pause, usually before the file is
  // finished; a file larger than the writer holds fails while it is still being handed over.
  struct Case {
    std::size_t size;
    int pause;  // milliseconds
  };
  const Case cases[] = {{900000, 0}, {900000, 200}, {4000000, 0}};
  for (const Case& c : cases) {
    const CliError finished =
        Write("BU_000.BMP", Pattern(c.size, 3), true, 65536, std::chrono::milliseconds(c.pause));
    EXPECT_EQ(ToldOnce(finished, "BU_000.BMP"), EFBIG) << c.size;
    EXPECT_TRUE(Names().empty()) << c.size;
  }
  const CliError small = Write("BU_001.BMP", Pattern(5000, 4), true);  // the writer starts again
  OutputWriterStop();

  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(small.Failed());
  EXPECT_EQ(Names(), std::vector<std::string>{"BU_001.BMP"});
  EXPECT_EQ(Succeeded(OutputWriterTakeOutcomes()), std::vector<std::string>{"BU_001.BMP"});
}

}  // namespace
