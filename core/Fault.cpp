/*
 * Gives each fault its two forms: a translated sentence for people and a fixed identifier for
 * programs. Both come from a switch over the same enumeration, so a new fault needs a case in
 * each. The sentences take most of their limits from the constants of the buffers and layouts, so
 * that a changed size changes the message with it. Neither function keeps state or looks at the
 * picture that failed; the host adds its name.
 */
#include "core/Fault.h"

#include "core/ConverterState.h"
#include "core/Words.h"
#include "decode/SpriteLayout.h"
#include "extract/BkAfsLayout.h"
#include "extract/SpriteFileLayout.h"
#include "output/OutputName.h"

// The words of RecordDirectoryTooLarge give the largest chunk count as written: the catalog's
// Japanese says "511 or more", a number that no placeholder of the English could give it.
static_assert(kRecordMaxChunks == 510, "the words of Fault::RecordDirectoryTooLarge name 510");

// Sentences without a number go through Translated, those with a placeholder through Words, which
// puts the value in for {1}. They start in lower case and have no full stop, since the host shows
// them after the picture's name.
std::string FaultText(Fault fault) {
  switch (fault) {
    case Fault::None: return Translated("no fault");
    case Fault::Cancelled: return Translated("the job was cancelled");
    case Fault::EntryBeyondTable:
      return Words("the archive lists more entries than its table of contents holds (at most {1})",
                   kBkTableCapacity);
    case Fault::EntryTooLarge:
      // The size is filled in from the constant, 0x8D800 or 579,584 bytes, and passes through
      // GroupedDigits because it is long; short limits such as the tile count go in as they are.
      return Words("the entry is larger than the {1}-byte read buffer",
                   GroupedDigits(kRawBufferSize));
    case Fault::EntryPastEnd: return Translated("the entry reaches past the end of the file");
    case Fault::PackageTooShort:
      return Translated("the package is too short to hold its colour table and chunk directory");
    case Fault::DirectoryPastData:
      return Translated("the chunk directory runs past the bytes read");
    case Fault::ChunkOffsetOutside: return Translated("a chunk offset lies outside the bytes read");
    case Fault::ChunkPastInput: return Translated("a compressed chunk runs past the bytes read");
    case Fault::PixelBufferFull:
      return Words("the decoded pixels do not fit the {1}-byte pixel buffer",
                   GroupedDigits(kPixelBufferSize));
    case Fault::RecordDirectoryTooLarge:
      // Only the byte count is filled in here. The 510 is part of the sentence itself, so a change
      // of kRecordMaxChunks stops the build at the assertion above until the words are changed
      // too.
      return Words(
          "the chunk directory does not fit the record's first {1} bytes (more than 510 chunks)",
          kRecordHead);
    case Fault::RecordTooLarge:
      return Words("the record is larger than the {1}-byte read buffer",
                   GroupedDigits(kRawBufferSize));
    case Fault::TooManyTiles:
      return Words("the sprite layout lists more than {1} tiles", kMaxTileCount);
    case Fault::TileOutsidePicture: return Translated("a tile reaches past the end of the picture");
    case Fault::TileOutsideSheet:
      return Translated("a tile lies past the end of the decoded sheet");
    case Fault::PlainPictureTooLarge:
      return Translated("the plain picture is larger than the pixel buffer");
    case Fault::ShortRead:
      return Translated("the file delivered fewer bytes than the picture needs");
    case Fault::OutputPathTooLong:
      // One less than the buffer, because the terminating NUL takes a place: a 192-byte path holds
      // 191 characters.
      return Words("the output path does not fit {1} characters", kOutputPathSize - 1);
    case Fault::OutOfMemory:
      return Translated("there is not enough memory to blend the translucent picture");
    case Fault::PngUnavailable: return Translated("this build of the program cannot write PNG");
  }
  // No default in the switch, so that a compiler can report a fault without words; only a value
  // outside the enumeration gets here.
  return Translated("unknown fault");
}

// Returns string literals, which live as long as the program, so the caller keeps the pointer
// freely and never frees it. They bypass the translation on purpose: scripts compare them, and
// changing one breaks its readers even where the sentence above may be reworded at will.
const char* FaultCode(Fault fault) {
  switch (fault) {
    case Fault::None: return "none";
    case Fault::Cancelled: return "cancelled";
    case Fault::EntryBeyondTable: return "entry_beyond_table";
    case Fault::EntryTooLarge: return "entry_too_large";
    case Fault::EntryPastEnd: return "entry_past_end";
    case Fault::PackageTooShort: return "package_too_short";
    case Fault::DirectoryPastData: return "directory_past_data";
    case Fault::ChunkOffsetOutside: return "chunk_offset_outside";
    case Fault::ChunkPastInput: return "chunk_past_input";
    case Fault::PixelBufferFull: return "pixel_buffer_full";
    case Fault::RecordDirectoryTooLarge: return "record_directory_too_large";
    case Fault::RecordTooLarge: return "record_too_large";
    case Fault::TooManyTiles: return "too_many_tiles";
    case Fault::TileOutsidePicture: return "tile_outside_picture";
    case Fault::TileOutsideSheet: return "tile_outside_sheet";
    case Fault::PlainPictureTooLarge: return "plain_picture_too_large";
    case Fault::ShortRead: return "short_read";
    case Fault::OutputPathTooLong: return "output_path_too_long";
    case Fault::OutOfMemory: return "out_of_memory";
    case Fault::PngUnavailable: return "png_unavailable";
  }
  return "unknown";
}
