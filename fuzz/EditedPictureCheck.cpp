/*
 * Checks a reader's result in dependent steps: a reported problem ends the checks, and otherwise
 * the dimensions are tested before the pixel count, and the pixel count before the single indexes.
 */
#include "fuzz/EditedPictureCheck.h"

#include "fuzz/FuzzCheck.h"

void CheckEditedPictureFile(const EditedPictureFile& read) {
  if (read.problem.code != ReadProblemCode::None) return;
  const EditedPicture& picture = read.picture;
  FUZZ_CHECK(picture.width >= 0 && picture.height >= 0, "read as %d x %d", picture.width,
             picture.height);
  // The sign check comes first because a negative side would turn into a huge size_t here.
  const std::size_t pixels =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  switch (picture.form) {
    case EditedForm::Indexed:
      FUZZ_CHECK(picture.indexes.size() == pixels, "%zu indexes for %d x %d pixels",
                 picture.indexes.size(), picture.width, picture.height);
      FUZZ_CHECK(!picture.colours.empty() && picture.colours.size() <= 256,
                 "a colour table of %zu entries", picture.colours.size());
      // Relies on the count check above to keep indexes[i] in range; with 16 colours, index 15
      // passes and 16 fails.
      for (std::size_t i = 0; i < pixels; ++i) {
        FUZZ_CHECK(picture.indexes[i] < picture.colours.size(),
                   "pixel %zu has index %u of a table of %zu", i, picture.indexes[i],
                   picture.colours.size());
      }
      break;
    case EditedForm::Truecolour:
      FUZZ_CHECK(picture.truecolour.size() == 4 * pixels, "%zu truecolour bytes for %d x %d pixels",
                 picture.truecolour.size(), picture.width, picture.height);
      break;
  }
}
