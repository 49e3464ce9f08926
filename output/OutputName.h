// The names of the pictures' files: one function that writes a name, and one that reads it back.
// convert names its files so, the reports and messages name the pictures so, and pack finds the
// edited pictures by these names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The forms of a picture's file, each with the extension of its name.
enum class PictureFileForm {
  Bmp,  // ".BMP": the desktop program's files, and convert's by default
  Png,  // ".png": convert --format png
};

// A picture's name: the kind's prefix ("BK_"), then the index as three upper-case hexadecimal
// digits (the digit values index >> 8, (index >> 4) & 0xF and index & 0xF), then the extension of
// form: "BK_01F.BMP", "BK_01F.png". Without a form, the name by which messages and reports call the
// picture: "BK_01F". Every picture the extractors hand over is 0 to 0xFFF; an index outside that
// has no three-digit name and gives "???" (only a skipped BK.AFS entry past its table has one, and
// it never becomes a file).
std::string PictureName(const char* prefix, int32_t index,
                        std::optional<PictureFileForm> form = std::nullopt);

// A picture's file as its name tells it.
struct NamedPicture {
  int32_t index;         // 0 to 0xFFF
  PictureFileForm form;  // by the extension
};

// Reads back a name that PictureName gives a file of a picture with prefix, in any case, since
// editors on Windows may save "BK_01F.PNG" or "bk_01f.png". Nothing when name is no such name.
std::optional<NamedPicture> ReadPictureName(const std::string& name, const char* prefix);

// The output path is built in a buffer of this many bytes, its NUL included.
constexpr std::size_t kOutputPathSize = 192;

// Builds directory (which ends in its separator, or is empty) + PictureName(prefix, index, form)
// into path. Returns false, with path emptied, when it would not fit kOutputPathSize bytes.
bool BuildOutputPath(const char* directory, const char* prefix, int32_t index, PictureFileForm form,
                     char (&path)[kOutputPathSize]);
