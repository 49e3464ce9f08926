// The command-line file queue: input paths named on the command line (or dropped on the window),
// kept in queueBuffer of converterState and taken one job at a time into queuedPath.
//
// Queue text: the entries one after the other, each the bytes of one path without its quotes, with
// one byte 0x7F between two entries and a NUL after the last; the rest of the buffer is zero bytes.
// queueReadPos is the index of the next entry; once the last has been taken it stands one byte past
// the final NUL, on a zero byte, and the queue reads as exhausted.
//
// Nothing here calls the platform: the desktop program hands in what GetCommandLineW and
// GetModuleFileNameW return, in UTF-8, so the rules can be tested and fuzzed anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

// The queue text may hold at most this many bytes, so that its final NUL and the zero byte after it
// lie inside queueBuffer.
constexpr std::size_t kQueueTextLimit = 8190;

// The longest path a queued job can open: OpenInputFile takes the first 248 bytes of queuedPath,
// and the path's NUL must lie among them.
constexpr std::size_t kQueuedPathLimit = 247;

// Whether a byte of the text's character set begins a two-byte character whose second byte may be
// 0x5C (IsDBCSLeadByte for an ANSI code page such as 932; never, for UTF-8).
using LeadBytePredicate = bool (*)(unsigned char byte);

// What BuildCommandQueue found.
struct CommandQueueReport {
  int32_t entries;               // entries stored in queueBuffer
  int32_t droppedEntries;        // arguments left out whole: the queue text would pass its limit
  bool programDirectoryTooLong;  // programDirectory is empty: the directory does not fit 256 bytes
};

// ParseCommandLine's work: empties queuedPath, stores in programDirectory the directory of
// programPath (up to and including its last backslash or colon, empty when it has neither) and
// fills queueBuffer from commandLine, passing over its first word, the program's own name.
//
// Arguments are separated by runs of spaces (0x20 only; a tab is an ordinary byte). An argument
// that begins with a double quote runs to the next double quote or the end of the line, without the
// quotes; a double quote anywhere else is an ordinary byte, and after a closing quote the next
// argument begins at once. There is no escape character. Arguments that do not fit the queue text
// are left out whole, never cut, with every argument after them, and counted in droppedEntries.
//
// The separator search in programPath steps over two-byte characters, whose second byte may be
// 0x5C: isLeadByte names the lead bytes of the code page that programPath is in.
CommandQueueReport BuildCommandQueue(const char* commandLine, const char* programPath,
                                     LeadBytePredicate isLeadByte);

// What the queue step found at queueReadPos.
enum class QueueTake {
  Empty,    // the queue is exhausted (or was empty): nothing was taken
  Taken,    // the entry is in queuedPath and queueReadPos stands past it
  TooLong,  // the entry is longer than kQueuedPathLimit: queuedPath is emptied, queueReadPos is
            // past it, and the entry is not opened
};

struct QueuedEntry {
  QueueTake result;
  int32_t start;   // index of the entry in queueBuffer
  int32_t length;  // bytes of the entry, without its separator
};

// The queue step's copy: takes the entry at queueReadPos into queuedPath, NUL-terminated, and moves
// queueReadPos just past the byte (0x7F or NUL) that ended it.
QueuedEntry TakeQueuedPath();

// Adds one path at the end of the queue, after the entries not yet taken; the entries already taken
// are dropped first, so that they leave their room to new ones. Returns false, changing nothing,
// when the path is empty or does not fit the queue text.
bool AppendQueueEntry(const char* path);
