// One walk per kind of game file, run by WalkGameFile. Each finds every picture of its file in the
// converter's order, reports progress before each step, and hands each picture to the sink with the
// colour table decoded into the walk's palette; a picture whose data break a limit is told to the
// sink as skipped, and the walk goes on with the next one. Each returns early once the sink says
// the walk is cancelled.
#pragma once

#include <span>

#include "extract/FileKind.h"
#include "extract/GameFileSource.h"
#include "extract/PictureSink.h"

// BK.AFS: the archive's table of contents, then one image package per entry.
void WalkBkAfs(const GameFileSource& file, const WalkBuffers& buffers, PictureSink& sink);

// BU.BIN and FC.BIN: a run of 2048-aligned sprite records; kind is KindBU or KindFC.
void WalkSpriteFile(FileKind kind, const GameFileSource& file, const WalkBuffers& buffers,
                    PictureSink& sink);

// PR.BIN: the whole file at once, then eight of its nine slots.
void WalkPrBin(const GameFileSource& file, const WalkBuffers& buffers, PictureSink& sink);

// TB.BIN: 22 raw pictures and their colour tables at fixed offsets.
void WalkTbBin(const GameFileSource& file, const WalkBuffers& buffers, PictureSink& sink);

// The chunks that the last decode described, when the walk was asked to describe them.
inline std::span<const ChunkSite> ChunkSitesOf(const WalkBuffers& buffers) {
  if (buffers.chunkSites == nullptr) return {};
  return *buffers.chunkSites;
}
