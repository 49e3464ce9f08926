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

// The first byte at or after from, and before to, that is not zero; to (at most the file's size)
// when there is none.
std::size_t FirstNonZero(const GameFileSource& file, std::size_t from, std::size_t to);
