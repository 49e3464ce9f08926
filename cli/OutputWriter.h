// Write-behind for v4conv's output files: the job's thread hands the bytes of each file over and goes
// on decoding the next picture while two writer threads, each taking every other file, put them on
// disk, so that a conversion costs little more than its writes. The writers serve every job of a
// run: each is started by its first file and stopped, with everything written, after the last job
// (OutputWriterStop).
//
// A writer creates each file under a hidden temporary name beside its final one, so that the job's
// thread makes no system call for it. Names are taken relative to the output directory, which is
// opened once (OutputWriterUseDirectory), so that a path of any length reaches its files. Its
// bytes are copied into blocks of a small fixed pool (when all are queued, the job waits for its
// writer). Once the file is finished, the writer closes it and renames it to its final name, or
// removes it when it was abandoned or a write failed: no half-written file is ever left. A creation or write failure is told to the job when it hands over
// the file's next block or finishes the file; one that the writer meets after the file was finished
// is kept as a late failure for the job's thread to report.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct LateFailure {
  std::string path;  // the file's final name
  int error;         // errno of the write, close or rename that failed
};

// Makes directory the one that the names of the files that follow are relative to (absolute names
// stay absolute): it is opened here, once, and its files are created, renamed and removed relative
// to it, so that only their names go through the system's limit on a path. A directory longer than
// the system takes in one call is opened a component at a time. Called before the first file; an
// empty directory, or no call, is the current directory. Returns 0, or the errno of the failure.
int OutputWriterUseDirectory(const std::string& directory);

// Opens the next output file, to become finalPath. The writer creates it; a failure to do so is
// told like a failed write.
void OutputWriterOpen(const std::string& finalPath);

// Queues bytes of the open file. Returns 0, or the errno of an earlier write of this file that
// failed (nothing more of it is written then). The job learns of such a failure when a block of the
// file is handed to the writer, so small appends cost no lock; OutputWriterFinish tells it at the
// latest.
int OutputWriterAppend(const void* bytes, std::size_t count);

// Ends the open file: with keep, it is renamed to its final name once written; without, it is
// removed. Returns 0, or the errno of a write of this file that has already failed (the file is
// removed, and no late failure is kept for it).
int OutputWriterFinish(bool keep);

// The late failures found since the last call, in the order the files were finished.
std::vector<LateFailure> OutputWriterTakeFailures();

// Waits until every finished file is written, renamed or removed, and stops the writer thread.
void OutputWriterStop();
