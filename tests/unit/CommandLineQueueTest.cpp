/*
 * Checks how a raw command line becomes a queue of paths, and how that queue is read, extended and
 * refused when full. BuildCommandQueue fills the queue text and the program's directory,
 * TakeQueuedPath moves one entry at a time into queuedPath, and AppendQueueEntry puts a further
 * entry behind those still waiting. They all work on the global converterState, so a test must
 * build before it takes or appends, and must start from a reset state. The lead-byte function
 * passed to the build decides which backslash bytes in the program's path are real separators.
 */
#include "shell/CommandLineQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ConverterState.h"

namespace {

// Code page 932: lead bytes 0x81-0x9F and 0xE0-0xFC. Its second bytes include 0x5C, the backslash.
bool IsShiftJisLeadByte(unsigned char byte) {
  // The parameter must be unsigned: as a signed char these bytes would be negative and match
  // neither range. Bytes 0xA0 to 0xDF lie between the ranges and stand alone.
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Treats every byte as a whole character, so each 0x5C in the program's path counts as a
// backslash.
bool NoLeadBytes(unsigned char) { return false; }

// The queue text, with 0x7F shown as '|', up to its final NUL.
std::string QueueText() { return converterState.queueBuffer; }

// Works on its own copy, so the queue itself keeps its 0x7F separators.
std::string Visible(std::string text) {
  for (char& c : text) {
    if (c == 0x7F) c = '|';
  }
  return text;
}

// Every entry that the queue step hands out, in order, until it reports the queue exhausted.
std::vector<std::string> TakeAll() {
  std::vector<std::string> taken;
  for (;;) {
    const QueuedEntry entry = TakeQueuedPath();
    if (entry.result == QueueTake::Empty) return taken;
    // An entry that is too long leaves a marker instead of ending the loop, since the queue step
    // has already moved past it; only Empty stops the walk.
    taken.push_back(entry.result == QueueTake::Taken ? converterState.queuedPath : "<too long>");
  }
}

class CommandLineQueue : public ::testing::Test {
 protected:
  // The state is global and would otherwise carry one test's queue into the next.
  void SetUp() override { ResetConverterState(); }
};

struct QueueCase {
  const char* name;
  // The first word is always the program's name and never becomes an entry, hence the short "p" in
  // many cases.
  const char* commandLine;
  const char* queueText;  // '|' stands for the separator 0x7F
};

// The parsing rules, case by case: the program's name, quotes, spaces and the bytes they leave.
const QueueCase kQueueCases[] = {
    {"no arguments", "V4Conv.exe", ""},
    {"program name and trailing spaces only", "V4Conv.exe   ", ""},
    {"two arguments", "V4Conv.exe a b", "a|b"},
    {"quoted argument keeps its spaces", "V4Conv.exe \"C:\\Game Data\\BK.AFS\"",
     "C:\\Game Data\\BK.AFS"},
    {"quoted program name with spaces is passed over whole", "\"C:\\Program Files\\V4 Conv.exe\" x",
     "x"},
    {"unquoted program name ends at the first space", "C:\\V4\\V4Conv.exe x y", "x|y"},
    {"quoted program name without its closing quote takes the line", "\"C:\\V4 Conv.exe x", ""},
    {"closing quote starts a new argument at once", "p \"a\"b", "a|b"},
    {"quote inside an argument is an ordinary byte", "p a\"b", "a\"b"},
    {"opening quote without its closing one takes the rest", "p \"a b c", "a b c"},
    {"empty quotes before arguments give an empty entry", "p \"\" b", "|b"},
    {"empty quotes as the only argument leave the queue empty", "p \"\"", ""},
    {"runs of spaces and trailing spaces add no entry", "p   a    b   ", "a|b"},
    {"a tab is an ordinary byte", "p a\tb c", "a\tb|c"},
    {"backslashes are copied as they stand", "p \\\\server\\share\\TB.BIN",
     "\\\\server\\share\\TB.BIN"},
    {"two-byte characters pass through", "p \"\x83\x5C\x83\x74\x83\x67\\TB.BIN\"",
     "\x83\x5C\x83\x74\x83\x67\\TB.BIN"},
};

TEST_F(CommandLineQueue, ParsesTheCommandLineByItsRules) {
  for (const QueueCase& c : kQueueCases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole table, so each case needs its own reset.
    ResetConverterState();
    const CommandQueueReport report =
        BuildCommandQueue(c.commandLine, "C:\\V4\\V4Conv.exe", NoLeadBytes);
    EXPECT_EQ(Visible(QueueText()), c.queueText);
    EXPECT_EQ(report.droppedEntries, 0);
    EXPECT_EQ(converterState.queueReadPos, 0);
    // Building only fills the queue; no entry reaches queuedPath until the first take.
    EXPECT_EQ(converterState.queuedPath[0], '\0');
  }
}

TEST_F(CommandLineQueue, QueueStepTakesEntriesInOrderAndThenNothing) {
  BuildCommandQueue("p a \"b c\" d", "C:\\V4Conv.exe", NoLeadBytes);
  EXPECT_EQ(TakeAll(), (std::vector<std::string>{"a", "b c", "d"}));
  // Past the last entry the position rests one byte past the final NUL, and stays there.
  EXPECT_EQ(converterState.queueReadPos, 8);
  EXPECT_EQ(TakeQueuedPath().result, QueueTake::Empty);
  EXPECT_EQ(converterState.queueReadPos, 8);
  // An Empty result leaves the last path in place, so a caller must go by the result and not by
  // queuedPath.
  EXPECT_STREQ(converterState.queuedPath, "d");
}

TEST_F(CommandLineQueue, EmptyEntryIsTakenAsAnEmptyPath) {
  BuildCommandQueue("p \"\" b", "C:\\V4Conv.exe", NoLeadBytes);
  const QueuedEntry first = TakeQueuedPath();
  // The queue text is "|b", whose first entry has no bytes. It must be told apart from the end of
  // the queue, or "b" would never be reached.
  EXPECT_EQ(first.result, QueueTake::Taken);
  EXPECT_STREQ(converterState.queuedPath, "");
  EXPECT_EQ(TakeAll(), std::vector<std::string>{"b"});
}

// The separator itself is kept, so a file name can be appended directly. A path without one gives
// an empty directory, which must also replace the one left by the case before.
TEST_F(CommandLineQueue, ProgramDirectoryEndsAtTheLastBackslashOrColon) {
  const struct {
    const char* programPath;
    const char* directory;
  } cases[] = {
      {"C:\\Tools\\x.exe", "C:\\Tools\\"},
      {"C:x.exe", "C:"},
      {"x.exe", ""},
      {"\\\\server\\share\\V4Conv.exe", "\\\\server\\share\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programPath);
    EXPECT_FALSE(BuildCommandQueue("p", c.programPath, NoLeadBytes).programDirectoryTooLong);
    EXPECT_STREQ(converterState.programDirectory, c.directory);
  }
}

TEST_F(CommandLineQueue, ProgramDirectorySearchStepsOverTwoByteCharacters) {
  // "C:\ソフト\表.exe": ソ is 0x83 0x5C and 表 is 0x95 0x5C; neither second byte is a separator.
  const char* path = "C:\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C.exe";
  // A search by single bytes would take the 0x5C inside the program's own name for the last
  // backslash and end the directory there.
  BuildCommandQueue("p", path, IsShiftJisLeadByte);
  EXPECT_STREQ(converterState.programDirectory, "C:\\\x83\x5C\x83\x74\x83\x67\\");
}

TEST_F(CommandLineQueue, ProgramDirectoryThatDoesNotFitIsRefusedNotCut) {
  const std::string fits = "C:\\" + std::string(251, 'd') + "\\";  // 255 bytes and the NUL
  EXPECT_FALSE(
      BuildCommandQueue("p", (fits + "V4Conv.exe").c_str(), NoLeadBytes).programDirectoryTooLong);
  EXPECT_EQ(std::string(converterState.programDirectory), fits);

  // One more byte makes 256, which leaves no place for the NUL in a buffer of 256.
  const std::string tooLong = "C:\\" + std::string(252, 'd') + "\\";
  EXPECT_TRUE(BuildCommandQueue("p", (tooLong + "V4Conv.exe").c_str(), NoLeadBytes)
                  .programDirectoryTooLong);
  // The directory that fitted a moment ago must not survive the refusal.
  EXPECT_STREQ(converterState.programDirectory, "");
}

TEST_F(CommandLineQueue, ArgumentsBeyondTheQueueLimitAreLeftOutWhole) {
  // 8190 bytes of queue text: 81 entries of 100 bytes with their separators take 8180, so a 9-byte
  // entry still fits (8190) and the next argument does not, nor any after it.
  std::string commandLine = "p";
  for (int i = 0; i < 81; ++i)
    commandLine += " " + std::string(100, static_cast<char>('A' + i % 26));
  commandLine += " " + std::string(9, 'x') + " y zz";
  const CommandQueueReport report =
      BuildCommandQueue(commandLine.c_str(), "C:\\V4Conv.exe", NoLeadBytes);
  EXPECT_EQ(report.entries, 82);
  // "y" and "zz" are both counted as dropped, and no part of either is stored.
  EXPECT_EQ(report.droppedEntries, 2);
  EXPECT_EQ(QueueText().size(), kQueueTextLimit);
  EXPECT_EQ(Visible(QueueText().substr(kQueueTextLimit - 10)), "|xxxxxxxxx");
  // The final NUL is at kQueueTextLimit; the byte after it must be untouched too.
  EXPECT_EQ(converterState.queueBuffer[kQueueTextLimit + 1], '\0');
}

TEST_F(CommandLineQueue, EntryLongerThanAQueuedPathIsRefusedAndThePositionMovesOn) {
  const std::string longest(kQueuedPathLimit, 'L');
  const std::string tooLong(kQueuedPathLimit + 1, 'T');
  BuildCommandQueue(("p " + longest + " " + tooLong + " next").c_str(), "C:\\V4Conv.exe",
                    NoLeadBytes);

  EXPECT_EQ(TakeQueuedPath().result, QueueTake::Taken);
  EXPECT_EQ(std::string(converterState.queuedPath), longest);

  const QueuedEntry refused = TakeQueuedPath();
  EXPECT_EQ(refused.result, QueueTake::TooLong);
  // The entry starts after the longest path and one separator, at kQueuedPathLimit + 1. Its length
  // is the same number only because of the sizes chosen here.
  EXPECT_EQ(refused.start, static_cast<int32_t>(kQueuedPathLimit + 1));
  EXPECT_EQ(refused.length, static_cast<int32_t>(kQueuedPathLimit + 1));
  // The path taken before is cleared, so that it cannot be mistaken for the refused one.
  EXPECT_STREQ(converterState.queuedPath, "");

  EXPECT_EQ(TakeAll(), std::vector<std::string>{"next"});
}

TEST_F(CommandLineQueue, AppendedEntriesFollowThePendingOnes) {
  BuildCommandQueue("p a b", "C:\\V4Conv.exe", NoLeadBytes);
  TakeQueuedPath();  // a
  ASSERT_TRUE(AppendQueueEntry("dropped"));
  // The text now starts at "b": appending discards the entries already taken, which frees their
  // room.
  EXPECT_EQ(Visible(QueueText()), "b|dropped");
  EXPECT_EQ(TakeAll(), (std::vector<std::string>{"b", "dropped"}));
}

TEST_F(CommandLineQueue, AppendToAnExhaustedOrEmptyQueueStartsAfresh) {
  const std::string commandLine = "p " + std::string(40, 'a');
  BuildCommandQueue(commandLine.c_str(), "C:\\V4Conv.exe", NoLeadBytes);
  EXPECT_EQ(TakeAll().size(), 1u);
  ASSERT_TRUE(AppendQueueEntry("x"));
  EXPECT_EQ(QueueText(), "x");
  // The old text's bytes are zero again, so that the exhausted queue reads as exhausted.
  for (std::size_t i = 1; i < 44; ++i) EXPECT_EQ(converterState.queueBuffer[i], '\0') << i;
  // Once "x" is taken the position is 2. An old 'a' left at that offset would be read as another
  // entry.
  EXPECT_EQ(TakeAll(), std::vector<std::string>{"x"});

  ResetConverterState();
  BuildCommandQueue("p", "C:\\V4Conv.exe", NoLeadBytes);
  // A queue that never held an entry must not get a separator before its first one, or an empty
  // path would come out ahead of "y".
  ASSERT_TRUE(AppendQueueEntry("y"));
  EXPECT_EQ(TakeAll(), std::vector<std::string>{"y"});
}

TEST_F(CommandLineQueue, AppendRefusesWhatDoesNotFitAndChangesNothing) {
  std::string commandLine = "p";
  for (int i = 0; i < 80; ++i) commandLine += " " + std::string(100, 'q');
  BuildCommandQueue(commandLine.c_str(), "C:\\V4Conv.exe", NoLeadBytes);  // 8079 bytes pending
  const std::string before = QueueText();
  // The pending text is 80 * 100 bytes and 79 separators, 8079. A separator and 111 bytes more
  // would make 8191, one over the limit.
  EXPECT_FALSE(AppendQueueEntry(std::string(111, 'z').c_str()));
  // An empty entry is refused here, although empty quotes on the command line can produce one.
  EXPECT_FALSE(AppendQueueEntry(""));
  EXPECT_EQ(QueueText(), before);
  EXPECT_TRUE(AppendQueueEntry(std::string(110, 'z').c_str()));  // exactly 8190
  EXPECT_EQ(QueueText().size(), kQueueTextLimit);
}

}  // namespace
