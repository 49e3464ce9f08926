#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/DecodeResult.h"
#include "extract/PictureSink.h"

// Byte offsets within a chunk directory.
constexpr std::size_t kDirectoryChunkCount = 0;  // 16-bit number of chunks
constexpr std::size_t kDirectoryEntries = 4;     // 4 bytes per chunk: 24-bit offset from the base

// Expands a chunk list: every chunk, in directory order, decoded with DecodeLzss right after the
// previous chunk's output (so a chunk's over-run shifts the chunks after it).
//
// base, baseBytes: the first byte of the directory and how many bytes were read from it on; the
// chunks lie at their offsets from base, and no byte past baseBytes is read.
// out, outRoom: the destination (pixelBuffer) and its room.
// cancel: asked between two chunks; null for a decode that is not to ask (one beside the job's
// thread, whose thread asks before and after it).
// sites: when given, gets each chunk decoded, in directory order: its offset, stored length and
// output.
// Returns the total written, over-runs included: exactly the bytes out[0, count) are written, also
// on a fault. Faults: DirectoryPastData, ChunkOffsetOutside and those of DecodeLzss; Cancelled when
// cancel, asked between two chunks, stops the walk.
DecodeResult DecodeChunks(const uint8_t* base, std::size_t baseBytes, uint8_t* out,
                          std::size_t outRoom, CancelQuery* cancel = nullptr,
                          std::vector<ChunkSite>* sites = nullptr);
