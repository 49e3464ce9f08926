#include "core/Fault.h"

const char* FaultText(Fault fault) {
  switch (fault) {
    case Fault::None: return "no fault";
    case Fault::Cancelled: return "the job was cancelled";
    case Fault::EntryBeyondTable:
      return "the archive lists more entries than its table of contents holds (at most 511)";
    case Fault::EntryTooLarge: return "the entry is larger than the 579,584-byte read buffer";
    case Fault::EntryPastEnd: return "the entry reaches past the end of the file";
    case Fault::PackageTooShort:
      return "the package is too short to hold its colour table and chunk directory";
    case Fault::DirectoryPastData: return "the chunk directory runs past the bytes read";
    case Fault::ChunkOffsetOutside: return "a chunk offset lies outside the bytes read";
    case Fault::ChunkPastInput: return "a compressed chunk runs past the bytes read";
    case Fault::PixelBufferFull:
      return "the decoded pixels do not fit the 579,584-byte pixel buffer";
    case Fault::RecordDirectoryTooLarge:
      return "the chunk directory does not fit the record's first 4096 bytes (more than 510 "
             "chunks)";
    case Fault::RecordTooLarge: return "the record is larger than the 579,584-byte read buffer";
    case Fault::TooManyTiles: return "the sprite layout lists more than 244 tiles";
    case Fault::TileOutsidePicture: return "a tile reaches past the end of the picture";
    case Fault::TileOutsideSheet: return "a tile lies past the end of the decoded sheet";
    case Fault::PlainPictureTooLarge: return "the plain picture is larger than the pixel buffer";
    case Fault::ShortRead: return "the file delivered fewer bytes than the picture needs";
    case Fault::OutputPathTooLong: return "the output path does not fit 191 characters";
    case Fault::OutOfMemory: return "there is not enough memory to blend the translucent picture";
    case Fault::PngUnavailable: return "this build of the program cannot write PNG";
  }
  return "unknown fault";
}
