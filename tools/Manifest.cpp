/*
 * Derives a picture's expected line from its indexes and colour table, then writes such lines as
 * text. One pass over the pixels feeds the index and shown-colour hashes together; a second pass,
 * over the table, feeds the palette hash, so entries that no pixel uses count there too.
 */
#include "tools/Manifest.h"

#include <fstream>
#include <stdexcept>

#include "output/Translucency.h"
#include "tools/Fnv1a.h"

ExpectedPicture DescribePicture(const std::string& file, const std::string& name,
                                const IndexImage& image, const std::vector<SourceColour>& colours) {
  const bool translucent = IsTranslucent(colours);
  // Translucency is tested first, so a 16-entry table that is translucent gives 24, not 4.
  const int32_t bits = translucent ? 24 : (colours.size() == 16 ? 4 : 8);
  ExpectedPicture picture{file, name, image.width, image.height, bits, translucent, {}, {}, {}};

  Fnv1a indexes;
  Fnv1a rgb;
  for (const uint8_t index : image.pixels) {
    indexes.Add(index);
    // A pixel index at or past the table's size throws std::out_of_range here.
    const SourceColour& colour = colours.at(index);
    const unsigned alpha = DecodedAlpha(colour.alpha);
    for (const unsigned channel : {colour.red, colour.green, colour.blue}) {
      // Over white; opaque pictures show the colour itself.
      rgb.Add(translucent ? BlendChannel(channel, alpha, 255) : static_cast<uint8_t>(channel));
    }
  }
  Fnv1a palette;
  for (const SourceColour& colour : colours) {
    for (const uint8_t byte : {colour.red, colour.green, colour.blue, DecodedAlpha(colour.alpha)}) {
      palette.Add(byte);
    }
  }
  picture.indexes = indexes.Hex();
  picture.palette = palette.Hex();
  picture.rgb = rgb.Hex();
  return picture;
}

void WriteManifest(const std::filesystem::path& path,
                   const std::vector<ExpectedPicture>& pictures) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "file\tname\twidth\theight\tbits\ttranslucent\tindexes\tpalette\trgb\n";
  for (const ExpectedPicture& p : pictures) {
    out << p.file << '\t' << p.name << '\t' << p.width << '\t' << p.height << '\t' << p.bits << '\t'
        << (p.translucent ? 1 : 0) << '\t' << p.indexes << '\t' << p.palette << '\t' << p.rgb
        << '\n';
  }
  out.close();
  // Stream errors stick, so one test after close catches a failed open, write or final flush.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}
