#pragma once

#include <cstddef>

// Byte offsets within an image package: the colour table, the sprite layout header (read only in
// BU.BIN and FC.BIN), then the chunk directory whose base all chunk offsets count from.
constexpr std::size_t kPackagePalette = 0;
constexpr std::size_t kPackageLayout = 1024;
constexpr std::size_t kPackageDirectory = 2048;

// The smallest package that holds its colour table and an empty chunk directory.
constexpr std::size_t kPackageMinimumSize = kPackageDirectory + 4;
