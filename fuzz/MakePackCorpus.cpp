// Writes the seeds of the pack harnesses into DIR/pack_<kind>/ (usage: make_pack_corpus DIR, DIR
// being fuzz/corpus): for some pictures of each small game file (PackFuzzGame), edits as editors
// save them. Each seed is the byte that picks the picture (and --nearest), then the file; its
// name, and a line in the file (a PNG's tEXt comment, after a BMP's pixel data), say what it
// tests. BMP seeds are written only for small pictures, to keep the corpus small: the larger ones
// get PNG seeds, which compress.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "fuzz/PackFuzzGames.h"
#include "output/OutputName.h"
#include "pack/catalog/GameCatalog.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture as its seeds are written: its indexes and the colours of its palette.
struct SeedPicture {
  int32_t width, height, colorCount;
  Bytes indexes;
  std::vector<PaletteEntry> colours;
};

// An 8-bit or 4-bit BMP (by the picture's colour count) as convert writes it, bottom row first,
// the alpha in the colour table, with the story after the pixel data, where readers look no
// further.
Bytes EncodeBmp(const SeedPicture& picture, const std::string& story) {
  const uint32_t bits = picture.colorCount == 16 ? 4 : 8;
  const auto width = static_cast<uint32_t>(picture.width);
  const auto height = static_cast<uint32_t>(picture.height);
  const uint32_t rowBytes = (width * bits + 31) / 32 * 4;
  const auto colours = static_cast<uint32_t>(picture.colours.size());
  const uint32_t dataOffset = 54 + 4 * colours;
  Bytes bmp(dataOffset + rowBytes * height, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  WriteLe32(bmp.data() + 2, static_cast<uint32_t>(bmp.size()));
  WriteLe32(bmp.data() + 10, dataOffset);
  WriteLe32(bmp.data() + 14, 40);
  WriteLe32(bmp.data() + 18, width);
  WriteLe32(bmp.data() + 22, height);
  WriteLe16(bmp.data() + 26, 1);
  WriteLe16(bmp.data() + 28, bits);
  WriteLe32(bmp.data() + 46, colours);
  for (uint32_t i = 0; i < colours; ++i) {
    const PaletteEntry& c = picture.colours[i];
    WriteLe32(bmp.data() + 54 + 4 * i,
              uint32_t{c.blue} | c.green << 8 | c.red << 16 | uint32_t{c.alpha} << 24);
  }
  for (uint32_t row = 0; row < height; ++row) {
    uint8_t* out = bmp.data() + dataOffset + rowBytes * (height - 1 - row);
    const uint8_t* in = picture.indexes.data() + std::size_t{width} * row;
    for (uint32_t x = 0; x < width; ++x) {
      if (bits == 8) {
        out[x] = in[x];
      } else {
        out[x / 2] = static_cast<uint8_t>(out[x / 2] | (x % 2 == 0 ? in[x] << 4 : in[x]));
      }
    }
  }
  const std::string tail = "\n" + story + "\n";
  bmp.insert(bmp.end(), tail.begin(), tail.end());
  return bmp;
}

// The same as RLE8 (RLE4 for 16 colours), as an editor that compresses palette BMPs saves it:
// each row, bottom row first, in runs of one index and an end of line, then the end of the bitmap.
Bytes EncodeRleBmp(const SeedPicture& picture, const std::string& story) {
  Bytes bmp = EncodeBmp(picture, "");
  const bool four = picture.colorCount == 16;
  const uint32_t dataOffset = 54 + 4 * static_cast<uint32_t>(picture.colours.size());
  bmp.resize(dataOffset);
  WriteLe32(bmp.data() + 30, four ? 2 : 1);
  const auto width = static_cast<std::size_t>(picture.width);
  for (int32_t row = picture.height - 1; row >= 0; --row) {
    const uint8_t* in = picture.indexes.data() + width * static_cast<std::size_t>(row);
    for (std::size_t x = 0; x < width;) {
      std::size_t run = 1;
      while (x + run < width && run < 255 && in[x + run] == in[x]) ++run;
      bmp.push_back(static_cast<uint8_t>(run));
      bmp.push_back(four ? static_cast<uint8_t>(in[x] << 4 | in[x]) : in[x]);
      x += run;
    }
    bmp.insert(bmp.end(), {0, 0});
  }
  bmp.insert(bmp.end(), {0, 1});
  WriteLe32(bmp.data() + 2, static_cast<uint32_t>(bmp.size()));
  const std::string tail = "\n" + story + "\n";
  bmp.insert(bmp.end(), tail.begin(), tail.end());
  return bmp;
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// A PNG of the given rows: indexed (8-bit, 4-bit for 16 colours, PLTE and, where some alpha is
// below 255, tRNS from colours) or, with no colours, RGBA; with the story as its comment.
Bytes EncodePng(int32_t width, int32_t height, const Bytes& pixels,
                const std::vector<PaletteEntry>& colours, bool interlaced,
                const std::string& story) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    std::fputs("make_pack_corpus: libpng failed\n", stderr);
    std::exit(1);
  }
  png_set_write_fn(png, &out, AppendToBytes, nullptr);
  const bool rgba = colours.empty();
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               rgba || colours.size() > 16 ? 8 : 4,
               rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_PALETTE,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> plte;
  std::vector<png_byte> trns;
  for (const PaletteEntry& c : colours) {
    plte.push_back({c.red, c.green, c.blue});
    trns.push_back(c.alpha);
  }
  if (!rgba) {
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    if (std::any_of(trns.begin(), trns.end(), [](png_byte a) { return a != 255; })) {
      png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    }
  }
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<char*>("Comment");
  text.text = const_cast<char*>(story.c_str());
  png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  if (!rgba) png_set_packing(png);  // one index a byte in the rows given

  const std::size_t rowBytes = (rgba ? 4 : 1) * static_cast<std::size_t>(width);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    rows[row] = const_cast<png_bytep>(pixels.data()) + rowBytes * row;
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes IndexedPng(const SeedPicture& picture, bool interlaced, const std::string& story) {
  return EncodePng(picture.width, picture.height, picture.indexes, picture.colours, interlaced,
                   story);
}

// Red, green, blue and alpha of every pixel, top row first.
Bytes RgbaPixels(const SeedPicture& picture) {
  Bytes pixels;
  for (const uint8_t index : picture.indexes) {
    const PaletteEntry& c = picture.colours[index];
    pixels.insert(pixels.end(), {c.red, c.green, c.blue, c.alpha});
  }
  return pixels;
}

void WriteSeed(const std::filesystem::path& folder, const std::string& name, unsigned choice,
               const Bytes& file) {
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.put(static_cast<char>(choice));
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "make_pack_corpus: cannot write %s\n", (folder / name).c_str());
    std::exit(1);
  }
}

// The seeds of one picture: a retouch in one of its own colours as indexed PNG, and as RGBA PNG
// with one pixel off the palette, packed with and without --nearest; the picture unchanged. With
// everyForm, also: the retouch interlaced and as RGBA on the palette, a colour of its table
// changed, and the picture one column wider. Pictures of at most 10,000 pixels get BMP seeds where
// the others get PNG, and the retouch as RLE BMP too.
void WriteSeedsOf(const std::filesystem::path& folder, const std::string& stem, uint8_t choice,
                  std::size_t pictures, const CatalogPicture& original, bool everyForm) {
  SeedPicture picture{original.width,
                      original.height,
                      original.colorCount,
                      original.indexes,
                      {original.palette.entries, original.palette.entries + original.colorCount}};
  const bool small = original.indexes.size() <= 10000;
  const auto write = [&](const std::string& what, const SeedPicture& seed, const char* story) {
    WriteSeed(folder, stem + "-" + what + (small ? ".BMP" : ".png"), choice,
              small ? EncodeBmp(seed, story) : IndexedPng(seed, false, story));
  };

  // A sprite's pixels come from sheet bytes that some pixels share and that no tile may cover:
  // its retouch gives every pixel of the first pixel's colour the next colour. Other pictures get
  // a 16 x 8 patch at (3, 2) in the colour after their first pixel's.
  SeedPicture retouched = picture;
  const auto colour = static_cast<uint8_t>((picture.indexes[0] + 1) % picture.colorCount);
  for (std::size_t i = 0; i < retouched.indexes.size(); ++i) {
    const std::size_t x = i % std::size_t(picture.width);
    const std::size_t y = i / std::size_t(picture.width);
    const bool patch = x >= 3 && x < 19 && y >= 2 && y < 10;
    if (original.source == PixelSource::Tiles ? picture.indexes[i] == picture.indexes[0] : patch) {
      retouched.indexes[i] = colour;
    }
  }
  WriteSeed(folder, stem + "-retouched.png", choice,
            IndexedPng(retouched, false, "a retouch in one of its own colours"));
  if (small) {
    WriteSeed(folder, stem + "-retouched-rle.BMP", choice,
              EncodeRleBmp(retouched, "the retouch saved as RLE8 (RLE4 for 16 colours)"));
  }
  Bytes rgba = RgbaPixels(retouched);
  if (everyForm) {
    WriteSeed(folder, stem + "-retouched-interlaced.png", choice,
              IndexedPng(retouched, true, "the retouch saved interlaced (Adam7)"));
    WriteSeed(folder, stem + "-truecolour.png", choice,
              EncodePng(picture.width, picture.height, rgba, {}, false,
                        "the retouch saved as RGBA, every pixel a colour of its palette"));
  }
  rgba[0] ^= 1;
  const Bytes offPalette = EncodePng(picture.width, picture.height, rgba, {}, false,
                                     "RGBA, every pixel a colour of its palette but the first, "
                                     "whose red is one off");
  WriteSeed(folder, stem + "-truecolour-one-pixel-off.png", choice, offPalette);
  WriteSeed(folder, stem + "-truecolour-one-pixel-off-nearest.png", choice | 0x80, offPalette);
  write("unchanged", picture, "the picture as convert writes it");
  if (original.source == PixelSource::Tiles) {
    // Painted past its tiles: a block where no tile lies, which only --retile puts back, asked
    // for by the choice of the next round of pictures.
    SeedPicture painted = picture;
    for (int32_t y = 100; y < 104 && y < picture.height; ++y) {
      for (int32_t x = 100; x < 106 && x < picture.width; ++x) {
        painted.indexes[static_cast<std::size_t>(y * picture.width + x)] = colour;
      }
    }
    WriteSeed(folder, stem + "-painted-past-its-tiles.png", choice,
              IndexedPng(painted, false, "a block painted where no tile lies"));
    WriteSeed(folder, stem + "-painted-past-its-tiles-retile.png",
              static_cast<unsigned>(choice + pictures),
              IndexedPng(painted, false, "a block painted where no tile lies, with --retile"));
  }
  if (!everyForm) return;

  SeedPicture recoloured = picture;
  recoloured.colours[1] = {10, 200, 30, recoloured.colours[1].alpha};
  write("colour-1-changed", recoloured, "colour 1 of its table changed");
  SeedPicture wider = picture;
  wider.width += 1;
  wider.indexes.clear();
  for (int32_t y = 0; y < picture.height; ++y) {
    const auto row = picture.indexes.begin() + static_cast<long>(y) * picture.width;
    wider.indexes.insert(wider.indexes.end(), row, row + picture.width);
    wider.indexes.push_back(0);
  }
  write("one-column-wider", wider, "one column wider than the picture");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_pack_corpus DIR (fuzz/corpus)\n", stderr);
    return 2;
  }
  const char* names[] = {"pack_bk", "pack_bu", "pack_fc", "pack_pr", "pack_tb"};
  // By catalog position: BK.AFS's shared package and its translucent short picture; a sprite
  // whose tiles run on, its 10 x 16 plain picture and the 224 x 32 one of the next record; the
  // 16-colour and the 256-colour slots of PR.BIN; TB.BIN's opaque picture 0, translucent 21.
  const std::vector<std::size_t> kChosen[kKindCount] = {
      {0, 1}, {0, 1, 3}, {0, 1, 3}, {0, 2}, {0, 21}};
  for (int32_t k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<FileKind>(k);
    const std::vector<uint8_t> game = PackFuzzGame(kind);
    ResetConverterState();
    const GameCatalog catalog = CatalogGameFile(game);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / names[k];
    for (const std::size_t p : kChosen[k]) {
      const CatalogPicture& picture = catalog.pictures[p];
      if (picture.fault != Fault::None || picture.indexes.empty()) {
        std::fprintf(stderr, "make_pack_corpus: %s has no pixels\n",
                     PictureName(kindPrefixTable[kind], picture.index).c_str());
        return 1;
      }
      WriteSeedsOf(folder, PictureName(kindPrefixTable[kind], picture.index),
                   static_cast<uint8_t>(p), catalog.pictures.size(), picture,
                   p == kChosen[k].front());
    }
    std::printf("%s: %zu pictures, seeds for %zu\n", names[k], catalog.pictures.size(),
                kChosen[k].size());
  }
  return 0;
}
