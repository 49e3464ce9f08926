#include "cli/OutputWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kBlockCount = 64;  // at most 4 MB of output waits for the writer
// An idle writer is woken once this many blocks wait for it, not for each one: waking a thread
// costs the job as much as filling a block, and the writer soon catches up anyway.
constexpr std::size_t kWakeBlocks = kBlockCount / 4;

// One output file from the job's opening it until the writer has closed it.
struct PendingFile {
  std::string finalPath;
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

struct Writer {
  std::mutex mutex;
  std::condition_variable blockQueued;  // the writer waits for work
  std::condition_variable blockFreed;   // the job waits for a free block
  std::deque<Block> queue;              // in the order the job handed them over
  std::unique_ptr<uint8_t[]> storage;   // kBlockCount blocks of kBlockSize
  std::vector<uint8_t*> freeBlocks;
  std::vector<LateFailure> failures;
  bool stopping = false;
  bool writerWaiting = false;  // the writer sleeps until blockQueued is notified
  std::thread thread;

  // The job's side, touched by the job's thread only.
  PendingFile* open = nullptr;  // the file being handed over
  Block filling{};              // its block being filled
  int openError = 0;            // the open file's failure, once the job has seen it
};

Writer writer;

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
    file.fd = open(file.temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) return 0;
    if (errno != EEXIST || attempt == 99) return errno;
  }
}

// Closes a finished file and renames it into place, or removes it. Returns the errno of the first
// failure, or 0. A file that could not be created has nothing to close or remove.
int CloseFile(const PendingFile& file, int error) {
  if (file.fd < 0) return error;
  if (close(file.fd) != 0 && error == 0) error = errno;
  if (file.keep && error == 0 && rename(file.temporaryPath.c_str(), file.finalPath.c_str()) != 0) {
    error = errno;
  }
  if (!file.keep || error != 0) unlink(file.temporaryPath.c_str());
  return error;
}

void WriterLoop() {
  // Cancel signals are the job's to handle; the writer's system calls need not see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::unique_lock lock(writer.mutex);
  for (;;) {
    writer.writerWaiting = true;
    writer.blockQueued.wait(lock, [] { return !writer.queue.empty() || writer.stopping; });
    writer.writerWaiting = false;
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
      if (file->keep && error != 0) writer.failures.push_back({file->finalPath, error});
      delete file;
    }
  }
}

// Wakes the writer if it sleeps. Called with the mutex held.
void WakeWriter() {
  if (writer.writerWaiting) writer.blockQueued.notify_one();
}

// Hands a block to the writer, waking it once enough have gathered. Called with the mutex held.
void Queue(const Block& block) {
  writer.queue.push_back(block);
  if (writer.queue.size() >= kWakeBlocks) WakeWriter();
}

// Queues the full block of the open file, if any, and takes a free one for it, waiting for the
// writer to release one when all are queued. Returns the file's failure as the writer knows it: the
// job learns of a failed write once per block, not on every append.
int HandOverBlock() {
  std::unique_lock lock(writer.mutex);
  if (writer.filling.bytes != nullptr) Queue(writer.filling);
  if (writer.freeBlocks.empty()) {
    WakeWriter();  // it must make room
    writer.blockFreed.wait(lock, [] { return !writer.freeBlocks.empty(); });
  }
  writer.filling = {writer.freeBlocks.back(), 0, writer.open, false};
  writer.freeBlocks.pop_back();
  return writer.open->error;
}

void StartWriter() {
  if (writer.thread.joinable()) return;
  if (!writer.storage) {
    writer.storage = std::make_unique<uint8_t[]>(kBlockSize * kBlockCount);
    for (std::size_t k = 0; k < kBlockCount; ++k) {
      writer.freeBlocks.push_back(writer.storage.get() + k * kBlockSize);
    }
  }
  writer.stopping = false;
  writer.thread = std::thread(WriterLoop);
}

}  // namespace

void OutputWriterOpen(const std::string& finalPath) {
  StartWriter();
  writer.open = new PendingFile{finalPath, -1, {}, false, 0};
  writer.openError = 0;
  HandOverBlock();
}

int OutputWriterAppend(const void* bytes, std::size_t count) {
  if (writer.openError != 0) return writer.openError;
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    if (writer.filling.size == kBlockSize) {
      writer.openError = HandOverBlock();
      if (writer.openError != 0) return writer.openError;
    }
    std::size_t part = kBlockSize - writer.filling.size;
    if (part > count) part = count;
    std::memcpy(writer.filling.bytes + writer.filling.size, next, part);
    writer.filling.size += part;
    next += part;
    count -= part;
  }
  return 0;
}

int OutputWriterFinish(bool keep) {
  int error = 0;
  {
    const std::lock_guard lock(writer.mutex);
    error = writer.open->error;
    // A file known to be incomplete is removed and reported now, not later.
    writer.open->keep = keep && error == 0;
    writer.filling.last = true;
    Queue(writer.filling);
  }
  writer.open = nullptr;
  writer.filling = {};
  return error;
}

std::vector<LateFailure> OutputWriterTakeFailures() {
  const std::lock_guard lock(writer.mutex);
  std::vector<LateFailure> taken;
  taken.swap(writer.failures);
  return taken;
}

void OutputWriterStop() {
  if (!writer.thread.joinable()) return;
  if (writer.open != nullptr) OutputWriterFinish(false);
  {
    const std::lock_guard lock(writer.mutex);
    writer.stopping = true;
    WakeWriter();
  }
  writer.thread.join();
}
