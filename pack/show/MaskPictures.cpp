#include "pack/show/MaskPictures.h"

#include <algorithm>
#include <system_error>

#include "pack/show/MaskPng.h"

MaskMaker::MaskMaker(bool everyPicture, unsigned workers, Ready ready)
    : everyPicture_(everyPicture), ready_(std::move(ready)) {
  try {
    for (unsigned t = 0; t < workers; ++t) threads_.emplace_back(&MaskMaker::Work, this);
  } catch (const std::system_error&) {
    // Fewer threads than asked, or none: the walk's thread makes the masks that no thread takes.
  }
}

MaskMaker::~MaskMaker() { Finish(); }

PictureMask MaskMaker::Make(const Job& job) const {
  PictureMask mask;
  mask.index = job.facts.index;
  mask.fault = job.facts.fault;
  if (mask.fault != Fault::None || job.facts.width <= 0 || job.facts.height <= 0) return mask;
  const PixelLocks locks = LockedPixels(job.facts, job.layout);
  mask.counts = locks.counts;
  if (locks.Locked() > 0 || everyPicture_) {
    mask.png = MaskPng(locks, job.facts.width, job.facts.height);
  }
  return mask;
}

void MaskMaker::Catalogued(const GameCatalog& catalog, std::size_t picture) {
  const CatalogPicture& walked = catalog.pictures[picture];
  // What a mask reads of the picture, without its colour indexes and palette.
  Job job{picture, {}, {}};
  job.facts.index = walked.index;
  job.facts.fault = walked.fault;
  job.facts.width = walked.width;
  job.facts.height = walked.height;
  job.facts.source = walked.source;
  job.facts.package = walked.package;
  job.facts.decodedAvailable = walked.decodedAvailable;
  if (walked.source == PixelSource::Tiles && walked.package >= 0) {
    job.layout = catalog.packages[static_cast<std::size_t>(walked.package)].layout;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (made_.size() <= picture) made_.resize(picture + 1);
  if (threads_.empty()) {
    lock.unlock();
    PictureMask mask = Make(job);
    lock.lock();
    made_[picture] = std::move(mask);
  } else {
    jobs_.push_back(std::move(job));
    jobsWaiting_.notify_one();
  }
  HandOutDone(lock);
}

void MaskMaker::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    jobsWaiting_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    PictureMask mask = Make(job);
    lock.lock();
    made_[job.picture] = std::move(mask);
    maskMade_.notify_all();
  }
}

// Hands out, on the walk's thread, every mask made whose pictures before it are handed out; the
// lock is let go while ready runs, so that the threads go on.
void MaskMaker::HandOutDone(std::unique_lock<std::mutex>& lock) {
  while (next_ < made_.size() && made_[next_].has_value()) {
    const PictureMask mask = std::move(*made_[next_]);
    made_[next_].reset();
    const std::size_t picture = next_++;
    lock.unlock();
    ready_(picture, mask);
    lock.lock();
  }
}

void MaskMaker::Finish() {
  if (finished_) return;
  finished_ = true;
  std::unique_lock<std::mutex> lock(mutex_);
  while (next_ < made_.size()) {
    maskMade_.wait(lock, [&] { return made_[next_].has_value(); });
    HandOutDone(lock);
  }
  stopping_ = true;
  jobsWaiting_.notify_all();
  lock.unlock();
  for (std::thread& thread : threads_) thread.join();
}

std::vector<PictureMask> MaskPictures(const GameCatalog& catalog, bool everyPicture,
                                      unsigned workers) {
  std::vector<PictureMask> masks(catalog.pictures.size());
  MaskMaker maker(everyPicture, workers,
                  [&](std::size_t picture, const PictureMask& mask) { masks[picture] = mask; });
  for (std::size_t p = 0; p < catalog.pictures.size(); ++p) maker.Catalogued(catalog, p);
  maker.Finish();
  return masks;
}

unsigned MaskWorkers(unsigned processors) {
  // More threads than processors slow the walk, which the masks follow.
  return processors > 3 ? std::min(processors - 3, 4u) : 0u;
}
