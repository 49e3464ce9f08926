// The Option menu's two dialogs, the About box and the background colour, also while a job runs.
#include "Driver.h"
#include "InputFiles.h"
#include "shell/ShellMessages.h"
#include "shell/resources/resource.h"

namespace {

constexpr char kAboutCaption[] = "ﾊﾞｰｼﾞｮﾝ情報";

// The colour dialog's boxes for red, green and blue, and its button that opens the custom part.
constexpr int kRedBox = 706;
constexpr int kGreenBox = 707;
constexpr int kBlueBox = 708;
constexpr int kDefineCustomColoursButton = 719;

HWND OpenColourDialog(const App& app) {
  app.Command(IDM_BGCOLOR);
  return app.WaitForDialogWithControl(kRedBox);
}

}  // namespace

WIN32_TEST(AboutBoxShowsItsTextsAndClosesWithOkEnterEscapeOrItsCloseBox) {
  App app(TestFolder(), "");
  const struct {
    const char* how;
    void (*close)(HWND dialog);
  } ways[] = {
      {"OK", [](HWND dialog) { PressOk(dialog); }},
      {"Enter",
       [](HWND dialog) { PostMessageA(GetDlgItem(dialog, IDOK), WM_KEYDOWN, VK_RETURN, 0); }},
      {"Escape",
       [](HWND dialog) { PostMessageA(GetDlgItem(dialog, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"its close box", [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  bool first = true;
  for (const auto& way : ways) {
    app.Command(IDM_VERSION);
    const HWND dialog = app.WaitForTopLevel(kAboutCaption);
    CHECK(!IsWindowEnabled(app.window()));  // modal
    if (first) {
      std::vector<std::wstring> texts;
      bool iconShown = false;
      for (HWND child : Children(dialog)) {
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            ClassOf(child) == "Static") {
          iconShown = SendMessageA(child, STM_GETICON, 0, 0) != 0;
        } else {
          texts.push_back(WindowTextW(child));
        }
      }
      CHECK(iconShown);
      CHECK(texts ==
            (std::vector<std::wstring>{L"Vornelle\xFF14 \xFF5ELumerath\xFF5E BMP Converter",
                                       L"Version" V4_VERSION, L"OK"}));
      Screenshot(dialog, "about-box");
      first = false;
    }
    way.close(dialog);
    WaitGone(dialog, way.how);
    app.Sync();
    CHECK(IsWindowEnabled(app.window()));
  }
}

// Wine shows the colour dialog without its custom part when CC_PREVENTFULLOPEN comes with
// CC_FULLOPEN, and leaves its colour boxes empty then; so the colour is seen where it matters, in
// the blend of the translucent pictures, which the boxes (hidden, but still the dialog's) can set.
WIN32_TEST(ColourDialogStartsWhiteAndAChosenColourReachesTheBlendOfTheNextJob) {
  App app(TestFolder(), "");
  const std::string tb = CopyInput(kTbInput, app.folder(), "TB.BIN");
  const auto convert = [&](const char* expectedSet) {
    for (const std::string& name : FilesIn(app.folder(), "*.BMP"))
      DeleteFileA(Join(app.folder(), name).c_str());
    app.Command(IDM_CONVERT);
    ChooseInOpenDialog(app, tb);
    app.WaitForJobEnd();
    CheckSameFiles(app.folder(), expectedSet);
  };

  HWND dialog = OpenColourDialog(app);
  CHECK(!IsWindowEnabled(GetDlgItem(dialog, kDefineCustomColoursButton)));  // CC_PREVENTFULLOPEN
  Screenshot(dialog, "colour-dialog");
  SetWindowTextA(GetDlgItem(dialog, kGreenBox), "0");
  PressCancel(dialog);
  WaitGone(dialog, "the colour dialog to close");
  convert("tb");  // white, as at start-up: the cancelled choice changed nothing

  dialog = OpenColourDialog(app);
  SetWindowTextA(GetDlgItem(dialog, kGreenBox), "0");
  SetWindowTextA(GetDlgItem(dialog, kBlueBox), "0");
  PressOk(dialog);
  WaitGone(dialog, "the colour dialog to close");
  // Opened again on the colour chosen, and closed with OK untouched, it keeps pure red.
  dialog = OpenColourDialog(app);
  PressOk(dialog);
  WaitGone(dialog, "the colour dialog to close");
  convert("tb-red");
}

WIN32_TEST(JobGoesOnWhileTheAboutBoxIsOpen) {
  App app(TestFolder(), "");
  const std::string tb = CopyInput(kTbInput, app.folder(), "TB.BIN");
  app.ArmTrap(UM_REFRESH, 3, TrapPostCommand, IDM_VERSION);
  app.Command(IDM_CONVERT);
  ChooseInOpenDialog(app, tb);
  const HWND about = app.WaitForTopLevel(kAboutCaption);
  WaitUntil([&] { return app.ProgressDialog() == nullptr; }, "the job to end behind the About box");
  CHECK(IsWindow(about));
  CheckSameFiles(app.folder(), "tb");
  PressOk(about);
  WaitGone(about, "the About box to close");
}
