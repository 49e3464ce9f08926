// The packer's reads of a game file, a range at a time through its GameFileSource, so that it holds
// what it works on and never the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "extract/GameFileSource.h"

// The bytes [offset, offset + count) of file, cut short at its end. Bytes that the source fails to
// deliver inside the file read as zero: the source records its failure, and the packer's caller
// asks it before anything is written.
std::vector<uint8_t> ReadRange(const GameFileSource& file, uint64_t offset, std::size_t count);
