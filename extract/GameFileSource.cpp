/*
 * Serves positioned reads from memory, copying out what the span holds.
 */
#include "extract/GameFileSource.h"

#include <algorithm>

std::size_t GameFileInMemory::ReadAt(uint64_t offset, uint8_t* destination,
                                     std::size_t count) const {
  // Without this, the subtraction below would wrap for an offset past the end.
  if (offset >= bytes_.size()) return 0;
  const auto delivered =
      static_cast<std::size_t>(std::min<uint64_t>(count, bytes_.size() - offset));
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), delivered, destination);
  return delivered;
}
