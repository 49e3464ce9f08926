// The inputs the driver makes for itself beside the generated sample set, one behaviour each.
#pragma once

#include <string>

// Names of the inputs in the inputs folder.
inline constexpr char kTbInput[] = "TB.BIN";  // 22 pictures, every fourth translucent
inline constexpr char kDamagedPrInput[] = "PR-DAMAGED.BIN";  // PR.BIN's size, every picture broken
inline constexpr char kUnknownInput[] = "UNKNOWN.BIN";       // a size of no game file

// Writes the inputs into folder.
void MakeInputs(const std::string& folder);

// The path of an input in the inputs folder.
std::string InputPath(const char* name);
