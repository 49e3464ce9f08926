/*
 * Turns a fault into a sentence for the host: the switch picks an English literal and Translated
 * looks it up in the installed catalog. Nothing is cached, so the language is the one in force at
 * the call, and English before a catalog is installed. Each sentence stands whole as a literal in
 * its own call, because xgettext collects the messages from there.
 */
#include "core/Fault.h"

#include "core/Words.h"

const char* FaultText(Fault fault) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // fault added without a sentence.
  switch (fault) {
    case Fault::None: return Translated("no fault");
    case Fault::Cancelled: return Translated("the job was cancelled");
    case Fault::EntryBeyondTable:
      return Translated(
          "the archive lists more entries than its table of contents holds (at most 511)");
    case Fault::EntryTooLarge:
      // 579,584 is 0x8D800, the size of rawBuffer. The number is part of the literal, so it does
      // not follow a change of the constant.
      return Translated("the entry is larger than the 579,584-byte read buffer");
    case Fault::EntryPastEnd: return Translated("the entry reaches past the end of the file");
    case Fault::PackageTooShort:
      return Translated("the package is too short to hold its colour table and chunk directory");
    case Fault::DirectoryPastData:
      return Translated("the chunk directory runs past the bytes read");
    case Fault::ChunkOffsetOutside: return Translated("a chunk offset lies outside the bytes read");
    case Fault::ChunkPastInput: return Translated("a compressed chunk runs past the bytes read");
    case Fault::PixelBufferFull:
      return Translated("the decoded pixels do not fit the 579,584-byte pixel buffer");
    case Fault::RecordDirectoryTooLarge:
      return Translated(
          "the chunk directory does not fit the record's first 4096 bytes (more than 510 "
          "chunks)");
    case Fault::RecordTooLarge:
      return Translated("the record is larger than the 579,584-byte read buffer");
    case Fault::TooManyTiles: return Translated("the sprite layout lists more than 244 tiles");
    case Fault::TileOutsidePicture: return Translated("a tile reaches past the end of the picture");
    case Fault::TileOutsideSheet:
      return Translated("a tile lies past the end of the decoded sheet");
    case Fault::PlainPictureTooLarge:
      return Translated("the plain picture is larger than the pixel buffer");
    case Fault::ShortRead:
      return Translated("the file delivered fewer bytes than the picture needs");
    // 191 characters and the closing NUL fill the 192-byte path.
    case Fault::OutputPathTooLong: return Translated("the output path does not fit 191 characters");
    case Fault::OutOfMemory:
      return Translated("there is not enough memory to blend the translucent picture");
    case Fault::PngUnavailable: return Translated("this build of the program cannot write PNG");
  }
  // Reached only by a value that is no enumerator, since every case above returns.
  return Translated("unknown fault");
}
