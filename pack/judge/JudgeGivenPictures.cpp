/*
 * Judges the given edits one after another and records the outcome in the Packing. Each edit gets
 * a report and a judgement at the same index, and reportOf leads from a picture to its report. An
 * edit that cannot be judged is refused and the loop goes on.
 */
#include "pack/judge/JudgeGivenPictures.h"

#include <cassert>

#include "pack/judge/JudgeEdit.h"

void JudgeGivenPictures(Packing& packing, std::vector<GivenPicture> given) {
  const GameCatalog& catalog = packing.catalog;
  for (GivenPicture& edit : given) {
    const std::size_t r = packing.reports.size();
    PictureReport& report = packing.reports.emplace_back();
    report.picture = edit.picture;
    report.fileName = edit.fileName;
    packing.judgements.emplace_back();
    int32_t& reportOf = packing.reportOf[static_cast<std::size_t>(edit.picture)];
    // A negative value means no report yet. The first edit keeps the picture, even if it is itself
    // refused below; a later one is refused under its own report.
    if (reportOf >= 0) {
      packing.Refuse(r, {.code = RefusalCode::GivenTwice});
      continue;
    }
    reportOf = static_cast<int32_t>(r);
    if (edit.refusal.code != RefusalCode::None) {
      packing.Refuse(r, edit.refusal);
      continue;
    }
    if (edit.file.problem.code != ReadProblemCode::None) {
      packing.Refuse(r, {.code = RefusalCode::EditUnreadable, .readProblem = edit.file.problem});
      continue;
    }
    const CatalogPicture& picture = catalog.pictures[static_cast<std::size_t>(edit.picture)];
    // The catalog keeps the pixels of every picture given, which judging compares.
    assert(catalog.KeepsPixelsOf(picture.index));
    EditJudgement& judgement = packing.judgements[r];
    judgement = JudgeEdit(picture, std::move(edit.file.picture), edit.options);
    // Set after JudgeEdit, whose result replaces the whole judgement.
    judgement.mayRetile = edit.options.retile;
    report.pixelsChanged = judgement.pixelsChanged;
    report.paletteChanged = judgement.paletteChanged;
    report.mappedPixels = judgement.mappedPixels;
    switch (judgement.verdict) {
      case EditVerdict::Unchanged: break;
      case EditVerdict::Changed: report.verdict = PackVerdict::Rebuilt; break;
      case EditVerdict::Refused: packing.Refuse(r, judgement.refusal); break;
    }
  }
}
