#include "cli/OutputWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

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
  int error;                  // errno of the creation or first write that failed, 0 while none has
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
  std::vector<std::pair<uint64_t, LateFailure>> failures;  // by file sequence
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
  int openError = 0;            // the open file's failure, once the job has seen it
  uint64_t filesOpened = 0;
};

Handover job;

bool WriteAll(int fd, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = write(fd, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

// Creates the file under a hidden name beside its final one, ".NAME.PID-N" in the same directory,
// exclusively so that nothing of another program's is ever overwritten; mode 0666 less the umask,
// as for any new file. Returns 0, or the errno of the failure.
int CreateFile(PendingFile& file) {
  const std::size_t slash = file.finalPath.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string process = std::to_string(getpid());
  for (int attempt = 0;; ++attempt) {
    file.temporaryPath.assign(file.finalPath, 0, nameStart);
    file.temporaryPath += '.';
    file.temporaryPath.append(file.finalPath, nameStart);
    file.temporaryPath += '.';
    file.temporaryPath += process;
    file.temporaryPath += '-';
    file.temporaryPath += std::to_string(attempt);
    file.fd = openat(directoryFd, file.temporaryPath.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) return 0;
    if (errno != EEXIST || attempt == 99) return errno;
  }
}

// Closes a finished file and renames it into place, or removes it. Returns the errno of the first
// failure, or 0. A file that could not be created has nothing to close or remove.
int CloseFile(const PendingFile& file, int error) {
  if (file.fd < 0) return error;
  if (close(file.fd) != 0 && error == 0) error = errno;
  if (file.keep && error == 0 &&
      renameat(directoryFd, file.temporaryPath.c_str(), directoryFd, file.finalPath.c_str()) != 0) {
    error = errno;
  }
  if (!file.keep || error != 0) unlinkat(directoryFd, file.temporaryPath.c_str(), 0);
  return error;
}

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
    int error = file->error;
    lock.unlock();

    if (error == 0 && file->fd < 0) error = CreateFile(*file);
    if (error == 0 && !WriteAll(file->fd, block.bytes, block.size)) error = errno != 0 ? errno : EIO;
    if (block.last) error = CloseFile(*file, error);

    lock.lock();
    writer.freeBlocks.push_back(block.bytes);
    writer.blockFreed.notify_one();
    if (!block.last) {
      if (file->error == 0) file->error = error;
    } else {
      if (file->keep && error != 0) {
        writer.failures.push_back({file->sequence, {file->finalPath, error}});
      }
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
int HandOverBlock() {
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

int OutputWriterUseDirectory(const std::string& directory) {
  int fd = AT_FDCWD;
  if (!directory.empty()) {
    fd = open(directory.c_str(), kDirectoryFlags);
    if (fd < 0 && errno == ENAMETOOLONG) fd = OpenDirectoryStepwise(directory);
    if (fd < 0) return errno;
  }
  if (directoryFd != AT_FDCWD) close(directoryFd);
  directoryFd = fd;
  return 0;
}

void OutputWriterOpen(const std::string& finalPath) {
  const uint64_t sequence = job.filesOpened++;
  job.writer = &writers[sequence % kWriterCount];
  StartWriter(*job.writer);
  job.open = new PendingFile{finalPath, sequence, -1, {}, false, 0};
  job.openError = 0;
  HandOverBlock();
}

int OutputWriterAppend(const void* bytes, std::size_t count) {
  if (job.openError != 0) return job.openError;
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    if (job.filling.size == kBlockSize) {
      job.openError = HandOverBlock();
      if (job.openError != 0) return job.openError;
    }
    std::size_t part = kBlockSize - job.filling.size;
    if (part > count) part = count;
    std::memcpy(job.filling.bytes + job.filling.size, next, part);
    job.filling.size += part;
    next += part;
    count -= part;
  }
  return 0;
}

int OutputWriterFinish(bool keep) {
  int error = 0;
  {
    Writer& writer = *job.writer;
    const std::lock_guard lock(writer.mutex);
    error = job.open->error;
    // A file known to be incomplete is removed and reported now, not later.
    job.open->keep = keep && error == 0;
    job.filling.last = true;
    Queue(writer, job.filling);
  }
  job.open = nullptr;
  job.filling = {};
  return error;
}

std::vector<LateFailure> OutputWriterTakeFailures() {
  std::vector<std::pair<uint64_t, LateFailure>> found;
  for (Writer& writer : writers) {
    const std::lock_guard lock(writer.mutex);
    std::move(writer.failures.begin(), writer.failures.end(), std::back_inserter(found));
    writer.failures.clear();
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LateFailure> taken;
  for (auto& failure : found) taken.push_back(std::move(failure.second));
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
