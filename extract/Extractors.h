// One extractor per kind of game file, run by ExtractFile. Each finds every picture of its file,
// reports progress before each step, fills palette, imageWidth and imageHeight, and hands the picture
// to EmitImage; a picture whose data break a limit is reported to the host and skipped, and the
// extractor goes on with the next one. Each returns early once the host says the job is cancelled.
#pragma once

#include <cstdint>

#include "core/Fault.h"
#include "extract/FileKind.h"

// BK.AFS: the archive's table of contents, then one image package per entry.
void ExtractBkAfs(int64_t fileSize);

// BU.BIN and FC.BIN: a run of 2048-aligned sprite records; kind is KindBU or KindFC.
void ExtractSpriteFile(FileKind kind);

// PR.BIN: the whole file at once, then eight of its nine slots.
void ExtractPrBin();

// TB.BIN: 22 raw pictures and their colour tables at fixed offsets.
void ExtractTbBin();

// Tells the host that picture index of the kind's file was skipped for fault; a cancel is not told.
void SkipPicture(FileKind kind, int32_t index, Fault fault);
