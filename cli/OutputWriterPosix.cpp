// The POSIX write-behind of v4conv's output files, behind the output writer of cli/CliSystem.h:
// the job's thread hands the bytes of each file over and goes on decoding the next picture while
// two writer threads, each taking every other file, put them on disk, so that a conversion costs
// little more than its writes. The writers serve every job of a run: each is started by its first
// file and stopped, with everything written, after the last job (OutputWriterStop).
//
// Beyond what the header promises of both systems: a writer creates each file (under its temporary
// name, relative to the output directory, which is opened once), so that the job's thread makes no
// system call for it. The bytes are copied into blocks of a small fixed pool (when all are queued,
// the job waits for its writer). A creation or write failure is told to the job when it hands over
// the file's next block or finishes the file; one that the writer meets after the file was finished
// is told in the file's outcome, which the job's thread takes once the writer is done with it. The
// calls of each file (its creation, the write-all loop, its rename or removal) are
// CliSystemPosix.cpp's, shared with WriteWholeFile.
#include "cli/CliSystem.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/CliSystemParts.h"

namespace {

// Two writers, each taking every other file: the system writes two files at once almost twice as
// fast as one, and writing is most of what a conversion costs.
constexpr std::size_t kWriterCount = 2;
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kBlockCount = 32;  // per writer: at most 4 MB of output waits in all
// An idle writer is woken once this many blocks wait for it, not for each one: waking a thread
// costs the job as much as filling a block, and the writer soon catches up anyway.
constexpr std::size_t kWakeBlocks = kBlockCount / 4;

// One output file from the job's opening it until its writer has closed it.
struct PendingFile {
  std::string finalPath;
  uint64_t sequence;          // the order in which the job opened the files
  int fd;                     // -1 until the writer has created the file
  std::string temporaryPath;  // set by the writer when it creates the file
  bool keep;                  // set when the job finishes the file
  CliError error;             // the creation or first write that failed; none while none has
};

// What became of a file, as its writer leaves it for the job.
struct Done {
  bool kept;  // the job kept it at its finish with no failure known then
  FileOutcome outcome;
};

struct Block {
  uint8_t* bytes;
  std::size_t size;
  PendingFile* file;
  bool last;  // the file is finished: close it after these bytes
};

// One writer thread and its pool of blocks.
struct Writer {
  std::mutex mutex;
  std::condition_variable blockQueued;  // the writer waits for work
  std::condition_variable blockFreed;   // the job waits for a free block
  std::deque<Block> queue;              // in the order the job handed them over
  std::unique_ptr<uint8_t[]> storage;   // kBlockCount blocks of kBlockSize
  std::vector<uint8_t*> freeBlocks;
  // Every file the writer is done with, kept or not, by its sequence: what became of it.
  std::vector<std::pair<uint64_t, Done>> done;
  bool stopping = false;
  bool sleeping = false;  // the writer waits until blockQueued is notified
  std::thread thread;
};

Writer writers[kWriterCount];

// The output directory, which the writers create, rename and remove their files in. Set before the
// first file, while no writer runs.
int directoryFd = AT_FDCWD;

// The job's side, touched by the job's thread only.
struct Handover {
  Writer* writer = nullptr;     // the open file's writer
  PendingFile* open = nullptr;  // the file being handed over
  Block filling{};              // its block being filled
  CliError openError;           // the open file's failure, once the job has seen it
  uint64_t filesOpened = 0;
  uint64_t nextOutcome = 0;              // the sequence of the next file whose outcome is told
  std::map<uint64_t, Done> doneWaiting;  // files done after one before them that is not
};

Handover job;

void WriterLoop(Writer& writer) {
  // Cancel signals are the job's to handle; the writer's system calls need not see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::unique_lock lock(writer.mutex);
  for (;;) {
    writer.sleeping = true;
    writer.blockQueued.wait(lock, [&] { return !writer.queue.empty() || writer.stopping; });
    writer.sleeping = false;
    if (writer.queue.empty()) return;
    const Block block = writer.queue.front();
    writer.queue.pop_front();
    PendingFile* file = block.file;
    CliError error = file->error;
    lock.unlock();

    if (!error.Failed() && file->fd < 0) {
      error = CreateTemporary(directoryFd, file->finalPath, file->temporaryPath, file->fd);
    }
    if (!error.Failed()) error = WriteAll(file->fd, block.bytes, block.size);
    // A file that could not be created has nothing to close or remove.
    if (block.last && file->fd >= 0) {
      error = PlaceTemporary(directoryFd, file->fd, file->temporaryPath, file->finalPath,
                             file->keep, WrittenFile::Output, error);
    }

    lock.lock();
    writer.freeBlocks.push_back(block.bytes);
    writer.blockFreed.notify_one();
    if (!block.last) {
      if (!file->error.Failed()) file->error = error;
    } else {
      writer.done.push_back({file->sequence, {file->keep, {file->finalPath, error}}});
      delete file;
    }
  }
}

// Wakes the writer if it sleeps. Called with its mutex held.
void Wake(Writer& writer) {
  if (writer.sleeping) writer.blockQueued.notify_one();
}

// Hands a block to its writer, waking it once enough have gathered. Called with its mutex held.
void Queue(Writer& writer, const Block& block) {
  writer.queue.push_back(block);
  if (writer.queue.size() >= kWakeBlocks) Wake(writer);
}

// Queues the full block of the open file, if any, and takes a free one for it, waiting for the
// writer to release one when all are queued. Returns the file's failure as the writer knows it: the
// job learns of a failed write once per block, not on every append.
CliError HandOverBlock() {
  Writer& writer = *job.writer;
  std::unique_lock lock(writer.mutex);
  if (job.filling.bytes != nullptr) Queue(writer, job.filling);
  if (writer.freeBlocks.empty()) {
    Wake(writer);  // it must make room
    writer.blockFreed.wait(lock, [&] { return !writer.freeBlocks.empty(); });
  }
  job.filling = {writer.freeBlocks.back(), 0, job.open, false};
  writer.freeBlocks.pop_back();
  return job.open->error;
}

void StartWriter(Writer& writer) {
  if (writer.thread.joinable()) return;
  if (!writer.storage) {
    writer.storage = std::make_unique<uint8_t[]>(kBlockSize * kBlockCount);
    for (std::size_t k = 0; k < kBlockCount; ++k) {
      writer.freeBlocks.push_back(writer.storage.get() + k * kBlockSize);
    }
  }
  writer.stopping = false;
  writer.thread = std::thread(WriterLoop, std::ref(writer));
}

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Opens the directory at path one component at a time, each relative to the one before: for a
// path longer than the system takes in one call. Returns the descriptor, or -1 with errno set.
int OpenDirectoryStepwise(const std::string& path) {
  int at = open(path[0] == '/' ? "/" : ".", kDirectoryFlags);
  std::size_t start = 0;
  while (at >= 0 && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      const int next = openat(at, path.substr(start, end - start).c_str(), kDirectoryFlags);
      const int error = errno;
      close(at);
      errno = error;
      at = next;
    }
    start = end + 1;
  }
  return at;
}

}  // namespace

CliError OutputWriterUseDirectory(const std::string& directory) {
  int fd = AT_FDCWD;
  if (!directory.empty()) {
    fd = open(directory.c_str(), kDirectoryFlags);
    if (fd < 0 && errno == ENAMETOOLONG) fd = OpenDirectoryStepwise(directory);
    if (fd < 0) return SystemFailure(errno);
  }
  if (directoryFd != AT_FDCWD) close(directoryFd);
  directoryFd = fd;
  return {};
}

bool OutputFileExists(const std::string& name) {
  struct stat info {};
  return fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

void OutputWriterOpen(const std::string& name) {
  const uint64_t sequence = job.filesOpened++;
  job.writer = &writers[sequence % kWriterCount];
  StartWriter(*job.writer);
  job.open = new PendingFile{name, sequence, -1, {}, false, {}};
  job.openError = {};
  HandOverBlock();
}

CliError OutputWriterAppend(const void* bytes, std::size_t count) {
  if (job.openError.Failed()) return job.openError;
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    if (job.filling.size == kBlockSize) {
      job.openError = HandOverBlock();
      if (job.openError.Failed()) return job.openError;
    }
    std::size_t part = kBlockSize - job.filling.size;
    if (part > count) part = count;
    std::memcpy(job.filling.bytes + job.filling.size, next, part);
    job.filling.size += part;
    next += part;
    count -= part;
  }
  return {};
}

CliError OutputWriterFinish(bool keep) {
  CliError error;
  {
    Writer& writer = *job.writer;
    const std::lock_guard lock(writer.mutex);
    error = job.open->error;
    // A file known to be incomplete is removed and reported now, not later.
    job.open->keep = keep && !error.Failed();
    job.filling.last = true;
    Queue(writer, job.filling);
  }
  job.open = nullptr;
  job.filling = {};
  return error;
}

std::vector<FileOutcome> OutputWriterTakeOutcomes() {
  for (Writer& writer : writers) {
    const std::lock_guard lock(writer.mutex);
    for (auto& [sequence, done] : writer.done) job.doneWaiting.emplace(sequence, std::move(done));
    writer.done.clear();
  }
  std::vector<FileOutcome> taken;
  for (auto next = job.doneWaiting.begin();
       next != job.doneWaiting.end() && next->first == job.nextOutcome;
       next = job.doneWaiting.erase(next)) {
    ++job.nextOutcome;
    if (next->second.kept) taken.push_back(std::move(next->second.outcome));
  }
  return taken;
}

void OutputWriterStop() {
  if (job.open != nullptr) OutputWriterFinish(false);
  for (Writer& writer : writers) {
    if (!writer.thread.joinable()) continue;
    {
      const std::lock_guard lock(writer.mutex);
      writer.stopping = true;
      Wake(writer);
    }
    writer.thread.join();
  }
}
