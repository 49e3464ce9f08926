// For the packer's tests: converting a game file in memory as v4conv convert does, writing edited
// pictures in the forms that convert writes, and packing them as v4conv pack does.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "pack/PackGameFile.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/edits/EditedPicture.h"

using Bytes = std::vector<uint8_t>;
using FileSet = std::map<std::string, Bytes>;  // picture files by name: "BK_003.png"

// Converts game through the core and the test host, with outputFormat OutputBmp or OutputPng.
// Returns the files written; the pictures skipped are left in testHost.skipped.
FileSet ConvertInMemory(const Bytes& game, int32_t outputFormat);

// An 8-bit or 4-bit BMP (bitCount 8 or 4) of the form convert writes: bottom row first, rows
// padded with zeros, the colour table with the alpha byte.
Bytes EncodeIndexedBmp(const EditedPicture& picture, int bitCount);

// How GoogleTest shows a reader's problem: its code and its words.
void PrintTo(const ReadProblem& problem, std::ostream* out);

// Reads a picture file as the packer does; fails the test when it cannot.
EditedPicture ReadPicture(const std::string& name, const Bytes& bytes);

// The edits of a set, matched to the catalog's pictures by name, as v4conv pack collects them.
std::vector<GivenPicture> GivenFrom(const GameCatalog& catalog, const FileSet& edits,
                                    const JudgeOptions& options = {});

// Packs game with the edits of a set, as v4conv pack does with the options (--nearest,
// --palette).
PackOutcome Pack(const Bytes& game, const FileSet& edits, const JudgeOptions& options = {});

// The report of the picture file name in outcome; fails the test when there is none.
const PictureReport& ReportOf(const PackOutcome& outcome, const std::string& name);

// What the report of the picture file name says, as v4conv prints it: for the messages of failed
// checks, which look at the report's fields.
std::string Said(const PackOutcome& outcome, const std::string& name);

// Converts original and packed with outputFormat and checks what packing promises: every picture
// edited comes out with the colour indexes and colours of its edit, and every other picture file is
// byte for byte what the original gives.
void ExpectRoundTrip(const Bytes& original, const Bytes& packed, const FileSet& edits,
                     int32_t outputFormat);

// The byte ranges [first, last] in which two files of the same size differ.
std::vector<std::pair<std::size_t, std::size_t>> DifferingRanges(const Bytes& a, const Bytes& b);
