// Stopping a job: the cancel button, Exit and the close box. From the moment the stop is handled no
// picture is shown or written, no file is left half-written, the input is closed, the commands come
// back once the worker has gone, and a cancelled queued job halts the queue.
#include <cstdio>

#include "Driver.h"
#include "InputFiles.h"
#include "shell/ShellMessages.h"
#include "shell/ShellTexts.h"
#include "shell/resources/resource.h"

namespace {

// Checks that the pictures written are TB_000 onwards without a gap, at least `atLeast` of them,
// each byte for byte complete; returns how many there are.
std::size_t CheckCompletePrefix(const std::string& folder, int atLeast) {
  const std::vector<std::string> written = FilesIn(folder, "*.BMP");
  CHECK(written.size() >= static_cast<std::size_t>(atLeast));
  CheckSameFiles(folder, "tb", TbNames(0, static_cast<int>(written.size()) - 1));
  return written.size();
}

// Presses the progress dialog's cancel button and returns once the dialog has handled it.
void PressCancelAndWait(HWND progressDialog) {
  const HWND button = GetDlgItem(progressDialog, IDCANCEL);
  DWORD_PTR result = 0;
  REQUIRE(SendMessageTimeoutA(progressDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                              reinterpret_cast<LPARAM>(button), SMTO_NORMAL, 30000, &result));
}

void StartConvertFromTheMenu(const App& app, const std::string& input) {
  app.Command(IDM_CONVERT);
  ChooseInOpenDialog(app, input);
}

}  // namespace

WIN32_TEST(CancelWhileTheWorkerWaitsStopsTheJobAndHaltsTheQueueUntilALaterJobEnds) {
  const std::string folder = TestFolder();
  const std::string tb = CopyInput(kTbInput, folder, "TB.BIN");
  const std::string again = CopyInput(kTbInput, folder, "AGAIN.BIN");
  CreateDirectoryA(Join(folder, TbName(5)).c_str(), nullptr);
  App app(folder, Quoted(tb) + " " + Quoted(again));

  // The worker waits in the box of picture 5 while the cancel is handled.
  const HWND box = WaitForBox(app, kCaptionFileStatus);
  const HWND progress = app.ProgressDialog();
  REQUIRE(progress != nullptr);
  PressCancelAndWait(progress);
  CHECK(!IsWindowEnabled(GetDlgItem(progress, IDCANCEL)));  // pressed once; it waits for the worker
  CHECK(app.Grayed(IDM_CONVERT));                           // the worker has not gone yet
  CHECK(!NobodyHolds(tb));
  PressOk(box);

  app.WaitForIdle();
  app.Sync();
  CheckSameFiles(folder, "tb", TbNames(0, 4));  // nothing after the cancel
  CHECK(NobodyHolds(tb));
  CHECK(!app.Grayed(IDM_VIEW));
  CHECK(NobodyHolds(again));
  CHECK_EQ(app.OtherWindowCount(), 0);  // the queue halted: no job for the second file
  const int32_t ended = app.JobsEnded();

  // A View job from the menu ends normally; the halted queue then goes on with the second file, and
  // that job, too, only shows: neither writes anything.
  app.Command(IDM_VIEW);
  ChooseInOpenDialog(app, tb);
  app.WaitForJobsEnded(ended + 2);
  CheckSameFiles(folder, "tb", TbNames(0, 4));
  CheckClientShows(app, DisplayOfBmp(Join(Join(paths.expected, "tb"), TbName(21))),
                   "the last picture of the queued job");
  app.Sync();
  CHECK_EQ(app.JobsEnded(), ended + 2);
}

WIN32_TEST(CancelHandledBeforeAPictureIsShownShowsAndWritesNothingMore) {
  App app(TestFolder(), "");
  const std::string tb = CopyInput(kTbInput, app.folder(), "TB.BIN");
  // The cancel is pressed as picture 5's refresh reaches the main window, before it is handled.
  app.ArmTrap(UM_REFRESH, 6, TrapSendCancel);
  StartConvertFromTheMenu(app, tb);
  app.WaitForJobEnd();
  CHECK(app.TrapFired());
  CheckSameFiles(app.folder(), "tb", TbNames(0, 4));
  CheckClientShows(app, DisplayOfBmp(Join(Join(paths.expected, "tb"), TbName(4))),
                   "picture 4, the last one shown");
  CHECK(NobodyHolds(tb));
  CHECK_EQ(app.OtherWindowCount(), 0);
}

WIN32_TEST(CancelWhileAFileIsWrittenLeavesOnlyCompleteFiles) {
  // The cancel is posted as picture k is shown, so that it is handled while the worker writes it.
  for (const int k : {2, 9, 16, 21}) {
    const std::string folder = Join(TestFolder(), "cancel-at-" + std::to_string(k));
    CreateDirectoryA(folder.c_str(), nullptr);
    App app(folder, "");
    const std::string tb = CopyInput(kTbInput, folder, "TB.BIN");
    app.ArmTrap(UM_REFRESH, k + 1, TrapPostCancel);
    StartConvertFromTheMenu(app, tb);
    app.WaitForJobEnd();
    CHECK(app.TrapFired());
    const std::size_t written = CheckCompletePrefix(folder, k);
    std::printf("    cancel at picture %d: %zu files, all complete\n", k, written);
    CHECK(NobodyHolds(tb));
  }
}

WIN32_TEST(ExitOrTheCloseBoxDuringAJobStopsTheWorkerAndEndsWithCodeZero) {
  const struct {
    const char* how;
    TrapAction action;
    uint32_t command;
  } ways[] = {{"Exit", TrapPostCommand, IDM_EXIT}, {"the close box", TrapPostClose, 0}};
  for (const auto& way : ways) {
    const std::string folder =
        Join(TestFolder(), way.action == TrapPostClose ? "close-box" : "exit");
    CreateDirectoryA(folder.c_str(), nullptr);
    App app(folder, "");
    const std::string tb = CopyInput(kTbInput, folder, "TB.BIN");
    app.ArmTrap(UM_REFRESH, 4, way.action, way.command);
    StartConvertFromTheMenu(app, tb);
    CHECK_EQ(app.WaitForExit(), 0ul);
    CHECK(app.TrapFired());
    CheckCompletePrefix(folder, 3);
  }
}
