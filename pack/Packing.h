// The pack in progress, as its steps hand it on (PackGameFile.cpp tells the path): the new file so
// far, and for each picture given its report and the judgement of its edit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "extract/PictureSink.h"
#include "pack/EditJudgement.h"
#include "pack/PackReport.h"
#include "pack/catalog/ChangedGameFile.h"
#include "pack/catalog/GameCatalog.h"

// A sprite whose own tiles cannot show its edit, which --retile lets be given new ones, and its
// record as StorePixels left it, unstored.
struct SpriteToRetile {
  std::size_t sprite;                // its report
  std::vector<std::size_t> reports;  // of the record's pictures whose pixels change, the sprite's
  std::vector<uint8_t> stream;       // the record's decoded bytes with its plain picture's edit
};

struct Packing {
  const GameFileSource& original;
  const GameCatalog& catalog;
  ChangedGameFile file;                       // the original with the changes so far
  std::vector<PictureReport> reports;         // one for each picture given, in the order given
  std::vector<EditJudgement> judgements;      // parallel to reports
  std::vector<int32_t> reportOf;              // for each catalog picture, its report or -1
  std::map<int32_t, Palette> storedPalettes;  // by palette site: the colours stored there
  std::vector<SpriteToRetile> toRetile;       // what RetileSprites gives new tiles
  CancelQuery* stop;                          // asked between the steps and packages; may be null

  Packing(const GameFileSource& game, const GameCatalog& gameCatalog, CancelQuery* stopQuery)
      : original(game),
        catalog(gameCatalog),
        file(game),
        reportOf(gameCatalog.pictures.size(), -1),
        stop(stopQuery) {}

  // Whether the pack is to stop where it is: the user interrupted it, or a read came short.
  bool Stopped() const { return stop != nullptr && stop->Cancelled(); }

  const CatalogPicture& Picture(std::size_t report) const {
    return catalog.pictures[static_cast<std::size_t>(reports[report].picture)];
  }
  // Whether the picture of report is to be rebuilt (so far).
  bool IsRebuilt(std::size_t report) const {
    return reports[report].verdict == PackVerdict::Rebuilt;
  }
  // Refuses the picture of report; the first refusal of a picture is the one it keeps.
  void Refuse(std::size_t report, const Refusal& refusal) {
    if (reports[report].verdict == PackVerdict::Refused) return;
    reports[report].verdict = PackVerdict::Refused;
    reports[report].refusal = refusal;
  }
};
