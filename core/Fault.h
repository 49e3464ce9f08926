// Why a picture could not be produced. A fault is a value with words: the core hands it to its
// host, which tells the user; the core itself never shows anything.
#pragma once

#include <string>

enum class Fault {
  None = 0,
  Cancelled,                // the user stopped the job; never shown as a skip
  EntryBeyondTable,         // BK.AFS: entry past the 511 that the 4096-byte table holds
  EntryTooLarge,            // BK.AFS: entrySize above the read buffer
  EntryPastEnd,             // BK.AFS: entry reaches past the end of the file
  PackageTooShort,          // package too short for its colour table and chunk directory
  DirectoryPastData,        // chunk directory runs past the bytes read
  ChunkOffsetOutside,       // a chunk offset lies outside the bytes read
  ChunkPastInput,           // a compressed chunk runs past the bytes read
  PixelBufferFull,          // the decoded pixels do not fit the pixel buffer
  RecordDirectoryTooLarge,  // BU.BIN/FC.BIN: more than 510 chunks
  RecordTooLarge,           // BU.BIN/FC.BIN: recordLength above the read buffer
  TooManyTiles,             // sprite layout lists more than 244 tiles
  TileOutsidePicture,       // a tile reaches past the end of the picture
  TileOutsideSheet,         // a tile lies past the end of the decoded sheet
  PlainPictureTooLarge,     // the plain picture is larger than the pixel buffer
  ShortRead,                // the file delivered fewer bytes than the picture needs
  OutputPathTooLong,        // the output file name does not fit its 192-byte path
  OutOfMemory,              // no memory to blend a translucent picture
  PngUnavailable,           // PNG: this build has no PNG writer
};

// A sentence that says what went wrong, for the host to show after the picture's name, in the
// user's language (core/Words.h). The limits it names are those of the buffers and layouts.
std::string FaultText(Fault fault);

// The fault's name for programs, the same in every language and every release: "chunk_past_input"
// (list --json's why_code).
const char* FaultCode(Fault fault);
