// The masks of the pictures of a game file (MaskPng), as v4conv mask writes them and the workbench
// serves them: made on threads of their own while the packer's walk of the file goes on, and handed
// out in the order of the pictures.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "pack/catalog/GameCatalog.h"
#include "pack/locks/PixelLocks.h"

struct PictureMask {
  int32_t index = -1;         // the picture's number (CatalogPicture::index)
  Fault fault = Fault::None;  // why the converter skips the picture, which then has no mask
  std::array<std::size_t, kPixelLockKinds> counts{};  // its pixels of each lock
  std::vector<uint8_t> png;  // the mask as a PNG file; empty for a picture whose every pixel is
                             // free (unless every mask was asked for), a picture without pixels or
                             // skipped, or when libpng failed
};

// Makes the mask of each picture that the walk it observes catalogues (CatalogGameFile's
// observer), on workers threads of its own (with none, on the walk's thread as each picture is
// catalogued), and hands each to ready on the walk's thread, in the order of the pictures: as they
// are done, while the walk goes on, and the rest in Finish. With everyPicture, also of the pictures
// whose every pixel is free. How many threads there are changes nothing of what is handed out.
class MaskMaker final : public CatalogObserver {
 public:
  using Ready = std::function<void(std::size_t picture, const PictureMask& mask)>;

  MaskMaker(bool everyPicture, unsigned workers, Ready ready);
  // Finishes, unless Finish was called.
  ~MaskMaker();
  MaskMaker(const MaskMaker&) = delete;
  MaskMaker& operator=(const MaskMaker&) = delete;

  void Catalogued(const GameCatalog& catalog, std::size_t picture) override;

  // Waits for the masks still being made and hands them out; stops the threads.
  void Finish();

 private:
  // A picture to make the mask of, with what it needs copied out of the catalog.
  struct Job {
    std::size_t picture;
    CatalogPicture facts;         // what a mask reads of it: its size, source and stored bytes
    std::vector<uint8_t> layout;  // a sprite's layout header
  };

  PictureMask Make(const Job& job) const;
  void Work();
  void HandOutDone(std::unique_lock<std::mutex>& lock);

  const bool everyPicture_;
  const Ready ready_;
  std::mutex mutex_;
  std::condition_variable jobsWaiting_;  // a job was queued, or the threads are to stop
  std::condition_variable maskMade_;
  std::deque<Job> jobs_;
  std::vector<std::optional<PictureMask>> made_;  // by picture: a mask not yet handed out
  std::size_t next_ = 0;                          // the picture to hand out next
  bool stopping_ = false;
  bool finished_ = false;
  std::vector<std::thread> threads_;
};

// For each picture of catalog, in its order, its mask (MaskMaker, with workers threads).
std::vector<PictureMask> MaskPictures(const GameCatalog& catalog, bool everyPicture,
                                      unsigned workers);

// How many threads of their own the masks take when the program may use processors: what the
// walk, the writers of the output files (two) and the masks' own share among them, at most four.
unsigned MaskWorkers(unsigned processors);
