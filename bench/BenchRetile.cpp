// pack --retile on the sample set's retouches (retouches/: sprites painted past their tiles):
// the new tilings of every retouch of a file on its own (RetileSprite: the cover, the order in the
// bands, the sheet, for each tile size of the file that can tile it), and the first retouch of each
// file packed whole in memory as v4conv pack
// --retile packs it (the walk of the game file, the tiling, the encoding, the placing, and the
// check by the converter's walk). The counters give what the new tilings cost: their tiles and
// sheet rows against the old ones', and the sheets' bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bench/BenchSamples.h"
#include "extract/FileKind.h"
#include "output/OutputName.h"
#include "pack/PackGameFile.h"
#include "pack/edits/ReadEditedPicture.h"
#include "pack/retile/RetileSprite.h"

namespace {

struct Retouch {
  std::string name;  // "FC_012.BMP"
  std::vector<uint8_t> file;
  EditedPicture picture;
};

// The retouches of the game file, by name.
std::vector<Retouch> RetouchesOf(const std::string& file) {
  std::vector<Retouch> retouches;
  const std::filesystem::path folder = std::filesystem::path(BenchSampleDirectory()) / "retouches";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(file.substr(0, 2) + "_", 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    EditedPicture picture = ReadEditedPicture(PictureFileForm::Bmp, bytes).picture;
    retouches.push_back({name, std::move(bytes), std::move(picture)});
  }
  std::sort(retouches.begin(), retouches.end(),
            [](const Retouch& a, const Retouch& b) { return a.name < b.name; });
  return retouches;
}

// The catalog's picture that name names.
const CatalogPicture* PictureNamed(const GameCatalog& catalog, const std::string& name) {
  for (const CatalogPicture& picture : catalog.pictures) {
    if (PictureName(kindPrefixTable[catalog.kind], picture.index, PictureFileForm::Bmp) == name) {
      return &picture;
    }
  }
  return nullptr;
}

void RetileEach(benchmark::State& state, const std::string& file) {
  const std::vector<uint8_t>& game = BenchSampleSet().files.at(file);
  const GameCatalog catalog = CatalogGameFile(game);
  const std::vector<Retouch> retouches = RetouchesOf(file);
  struct Job {
    const Retouch* retouch;
    const CatalogPicture* picture;
    std::vector<uint8_t> stream;
  };
  std::vector<Job> jobs;
  for (const Retouch& retouch : retouches) {
    const CatalogPicture* picture = PictureNamed(catalog, retouch.name);
    if (picture == nullptr || picture->package < 0) {
      state.SkipWithError(("no sprite for " + retouch.name).c_str());
      return;
    }
    const CatalogPackage& package = catalog.packages[static_cast<std::size_t>(picture->package)];
    jobs.push_back({&retouch, picture, DecodedBytes(catalog, package)});
  }
  double tiles = 0, wasTiles = 0, rows = 0, wasRows = 0, sheetBytes = 0;
  for (auto _ : state) {
    tiles = wasTiles = rows = wasRows = sheetBytes = 0;
    for (const Job& job : jobs) {
      const CatalogPackage& package =
          catalog.packages[static_cast<std::size_t>(job.picture->package)];
      const NewTilings found =
          RetileSprite(job.retouch->picture.indexes, job.picture->width, job.picture->height,
                       package.layout, job.stream, catalog.tileSizes);
      if (found.refusal.code != RefusalCode::None) {
        state.SkipWithError((job.retouch->name + " was not re-tiled").c_str());
        return;
      }
      const NewTiling& tiling = found.tilings.front();  // the one taken where its data fit
      tiles += static_cast<double>(tiling.retiling.tiles);
      wasTiles += static_cast<double>(tiling.retiling.wasTiles);
      rows += static_cast<double>(tiling.retiling.sheetRows);
      wasRows += static_cast<double>(tiling.retiling.wasSheetRows);
      sheetBytes += static_cast<double>(tiling.sheet.size());
    }
  }
  state.counters["sprites"] = static_cast<double>(jobs.size());
  state.counters["tiles"] = tiles;
  state.counters["wasTiles"] = wasTiles;
  state.counters["sheetRows"] = rows;
  state.counters["wasSheetRows"] = wasRows;
  state.counters["sheetBytes"] = sheetBytes;
}

void PackOneRetouch(benchmark::State& state, const std::string& file) {
  const std::vector<uint8_t>& game = BenchSampleSet().files.at(file);
  const std::vector<Retouch> retouches = RetouchesOf(file);
  if (retouches.empty()) {
    state.SkipWithError("the sample set has no retouches");
    return;
  }
  const Retouch& retouch = retouches.front();
  const auto number = static_cast<int32_t>(std::stoi(retouch.name.substr(3, 3), nullptr, 16));
  const GameFileInMemory source(game);
  for (auto _ : state) {
    const GameCatalog catalog = CatalogGameFile(source, {number});
    std::vector<GivenPicture> given;
    given.push_back({number,
                     retouch.name,
                     ReadEditedPicture(PictureFileForm::Bmp, retouch.file),
                     {.retile = true}});
    const PackOutcome outcome = PackGameFile(source, catalog, std::move(given));
    if (outcome.refused) {
      state.SkipWithError((retouch.name + " was refused").c_str());
      return;
    }
    benchmark::DoNotOptimize(outcome.changes.data());
  }
  state.SetLabel(retouch.name);
}

}  // namespace

void RegisterRetileBenchmarks() {
  for (const std::string file : {"BU.BIN", "FC.BIN"}) {
    benchmark::RegisterBenchmark(("RetileSprite/" + file).c_str(), RetileEach, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("PackRetiled/" + file).c_str(), PackOneRetouch, file)
        ->Unit(benchmark::kMillisecond);
  }
}
