// The fuzz harnesses' side of the host seam. The input is a virtual file of any size built from the
// fuzzer's bytes: pieces placed at file offsets, an optional block repeated from some offset on,
// and zeros everywhere else, so that a 48 MB game file costs only the bytes that the fuzzer
// supplies. Outputs go to memory, and every call is checked against the contract of core/Host.h as
// it comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Fault.h"
#include "core/Host.h"
#include "extract/FileKind.h"

struct FuzzInputPiece {
  uint64_t offset;       // where the piece lies in the file
  const uint8_t* bytes;  // not owned; later pieces cover earlier ones
  std::size_t count;
};

struct FuzzInput {
  int64_t size = 0;  // the file's size, as HostInputSize reports it
  std::vector<FuzzInputPiece> pieces;
  std::vector<uint8_t> tailBlock;  // repeated from tailStart to the end; empty for zeros
  uint64_t tailStart = 0;
};

// What became of one picture of the job.
struct FuzzPicture {
  std::string name;  // prefix and three hexadecimal digits, e.g. "BK_01F"
  int32_t index;
  bool shown;          // HostShowPicture, else HostPictureSkipped
  bool written;        // its BMP file was completed
  PictureFacts facts;  // when shown
  Fault fault;         // when skipped
  uint64_t digest;     // of every byte written to its file, in the manner of FNV-1a
};

// Starts a job on input whose pictures belong to kind: forgets the previous job.
void FuzzHostStart(const FuzzInput& input, FileKind kind);

// The bytes of the virtual file at offset, as a read delivers them.
void FuzzHostReadVirtual(uint64_t offset, uint8_t* destination, std::size_t count);

// What the job reported, in order.
const std::vector<FuzzPicture>& FuzzHostPictures();
const std::vector<std::pair<int32_t, int32_t>>& FuzzHostProgress();  // (index, total)
bool FuzzHostOutputOpen();
