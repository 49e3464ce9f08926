// Jobs: from the menu through the open-file dialog, from the command-line queue and from files
// dropped on the window; what they write, show and tell the user.
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Driver.h"
#include "InputFiles.h"
#include "cli/WidePath.h"
#include "shell/ShellMessages.h"
#include "shell/ShellTexts.h"
#include "shell/resources/resource.h"

namespace {

constexpr int kFilterCombo = 0x470;  // the open-file dialog's list of file types

std::string CounterText(HWND progressDialog) {
  return WindowText(GetDlgItem(progressDialog, IDC_COUNTER));
}

std::string UnknownSizeText(long long size) {
  char text[256];
  std::snprintf(text, sizeof text, kTextUnknownSize, size);
  return text;
}

// Drops files on the window as the shell does: a DROPFILES block with the paths, in the program's
// own memory, handed over with WM_DROPFILES.
// own memory, handed over with WM_DROPFILES; the paths in UTF-16, as Explorer hands them.
void DropFiles(const App& app, const std::vector<std::string>& files) {
  std::wstring paths;
  for (const std::string& file : files) paths += Utf8ToWide(file) + L'\0';
  paths += L'\0';
  std::vector<char> block(sizeof(DROPFILES), 0);
  const auto* pathBytes = reinterpret_cast<const char*>(paths.data());
  block.insert(block.end(), pathBytes, pathBytes + paths.size() * sizeof(wchar_t));
  DROPFILES header{};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::memcpy(block.data(), &header, sizeof header);
  const HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, app.processId());
  REQUIRE(process != nullptr);
  void* remote =
      VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  REQUIRE(remote != nullptr);
  REQUIRE(WriteProcessMemory(process, remote, block.data(), block.size(), nullptr));
  CloseHandle(process);
  PostMessageA(app.window(), WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

// The file of every picture of TB.BIN as an earlier run would have left it: a few bytes of its own.
const std::vector<uint8_t> kOldPicture = {'B', 'M', 'o', 'l', 'd'};

void WriteOldPictures(const std::string& folder) {
  for (const std::string& name : TbNames(0, 21)) {
    const HANDLE file = CreateFileW(Utf8ToWide(Join(folder, name)).c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, kOldPicture.data(), static_cast<DWORD>(kOldPicture.size()), &written, nullptr);
    CloseHandle(file);
  }
}

// For each picture of TB.BIN in a folder where WriteOldPictures wrote, '1' when its file is now the
// command-line tool's, '0' when it is still the old one (any other content fails the test); then
// '1' when the folder holds nothing else but TB.BIN and V4Conv.exe: no temporary file is left.
std::string PicturesReplaced(const std::string& folder) {
  std::string replaced;
  for (const std::string& name : TbNames(0, 21)) {
    const std::vector<uint8_t> bytes = ReadBytes(Join(folder, name));
    if (bytes == ReadBytes(Join(Join(paths.expected, "tb"), name))) {
      replaced += '1';
    } else {
      if (bytes != kOldPicture) RecordFailure(__FILE__, __LINE__, name + " is neither file");
      replaced += '0';
    }
  }
  std::vector<std::string> expected = TbNames(0, 21);
  expected.push_back("TB.BIN");
  expected.push_back("V4Conv.exe");
  std::sort(expected.begin(), expected.end());
  const std::vector<std::string> left = FilesIn(folder);
  if (left != expected) {
    std::string names;
    for (const std::string& name : left) names += name + " ";
    RecordFailure(__FILE__, __LINE__, "the folder holds " + names);
  }
  return replaced + (left == expected ? "1" : "0");
}

}  // namespace

WIN32_TEST(ConvertFromTheMenuWritesWhatTheCommandLineToolWrites) {
  App app(TestFolder(), "");
  const std::string input = CopyInput(kTbInput, app.folder(), "TB.BIN");
  app.Command(IDM_CONVERT);
  const HWND dialog = WaitForOpenFileDialog(app);
  wchar_t filter[128] = L"";
  SendMessageW(GetDlgItem(dialog, kFilterCombo), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(filter));
  CHECK(std::wstring(filter) == L"Vornelle4の画像ファイル");
  Screenshot(dialog, "open-file-dialog");
  ChooseInOpenDialog(app, input);
  app.WaitForJobEnd();
  CheckSameFiles(app.folder(), "tb");
  CHECK(NobodyHolds(input));
}

WIN32_TEST(OpenFileDialogClosedWithoutAChoiceStartsNothing) {
  App app(TestFolder(), "");
  app.Command(IDM_CONVERT);
  const HWND dialog = WaitForOpenFileDialog(app);
  PressCancel(dialog);
  WaitGone(dialog, "the open-file dialog to close");
  app.Sync();
  CHECK_EQ(app.OtherWindowCount(), 0);
  CHECK(!app.Grayed(IDM_CONVERT));
  CHECK(FilesIn(app.folder(), "*.BMP").empty());
}

WIN32_TEST(QueueGoesOnPastAnUnknownFileAndHaltsAtAMissingOne) {
  const std::string folder = TestFolder();
  const std::string tb = CopyInput(kTbInput, folder, "TB.BIN");
  const std::string unknown = CopyInput(kUnknownInput, folder, "UNKNOWN.BIN");
  const std::string missing = Join(folder, "MISSING.BIN");
  const std::string never = CopyInput(kTbInput, folder, "NEVER.BIN");
  App app(folder,
          Quoted(tb) + "  " + Quoted(unknown) + " " + Quoted(missing) + " " + Quoted(never));

  // The unknown file's job: its box comes while its dialog still shows no count.
  const HWND unknownBox = WaitForBox(app, unknown);
  CHECK_EQ(MessageBoxText(unknownBox), UnknownSizeText(1000));
  CheckSameFiles(folder, "tb");  // the first job has ended before the second began
  const HWND progress = app.ProgressDialog();
  REQUIRE(progress != nullptr);
  CHECK_EQ(CounterText(progress), std::string("(----/----)"));
  CHECK(app.Grayed(IDM_CONVERT));
  Screenshot(progress, "progress-dialog-before-any-count");
  Screenshot(unknownBox, "unknown-size-box");
  PressOk(unknownBox);

  // The queue goes on with the missing file, which halts it.
  const HWND missingBox = WaitForBox(app, missing);
  CHECK_EQ(MessageBoxText(missingBox), std::string(kTextCannotRead));
  Screenshot(missingBox, "cannot-read-box");
  for (const std::string& name : FilesIn(folder, "*.BMP")) DeleteFileA(Join(folder, name).c_str());
  PressOk(missingBox);
  WaitGone(missingBox, "the box to close");
  app.Sync();
  CHECK_EQ(app.OtherWindowCount(), 0);
  CHECK(FilesIn(folder, "*.BMP").empty());  // the file after the missing one was not converted
  CHECK(!app.Grayed(IDM_CONVERT));
  CHECK(!app.Grayed(IDM_VIEW));
}

WIN32_TEST(ProgressCountsAndCommandsAreGrayedWhileAFileCannotBeWritten) {
  const std::string folder = TestFolder();
  const std::string tb = CopyInput(kTbInput, folder, "TB.BIN");
  CreateDirectoryA(Join(folder, TbName(5)).c_str(),
                   nullptr);  // nothing can be created under its name
  App app(folder, Quoted(tb));

  const HWND box = WaitForBox(app, kCaptionFileStatus);
  CHECK_EQ(MessageBoxText(box), std::string(kTextCannotWrite));
  const HWND progress = app.ProgressDialog();
  REQUIRE(progress != nullptr);
  CHECK_EQ(CounterText(progress), std::string("(0005/0022)"));
  CHECK(app.Grayed(IDM_CONVERT));
  CHECK(app.Grayed(IDM_VIEW));
  for (uint32_t available : {IDM_EXIT, IDM_BGCOLOR, IDM_VERSION}) CHECK(!app.Grayed(available));
  CheckSameFiles(folder, "tb", TbNames(0, 4));
  CHECK(!NobodyHolds(tb));  // the input is open while the job runs
  Screenshot(progress, "progress-dialog");
  Screenshot(box, "cannot-write-box");

  PressOk(box);  // the job goes on with the next picture
  app.WaitForIdle();
  std::vector<std::string> written = TbNames(0, 4);
  for (const std::string& name : TbNames(6, 21)) written.push_back(name);
  CheckSameFiles(folder, "tb", written);
  CHECK(IsDirectory(Join(folder, TbName(5))));
  CHECK(NobodyHolds(tb));
  CHECK_EQ(app.OtherWindowCount(), 0);
}

WIN32_TEST(ViewShowsEachPictureAndWritesNothing) {
  App app(TestFolder(), "");
  const std::string input = CopyInput(kTbInput, app.folder(), "TB.BIN");
  app.Command(IDM_VIEW);
  ChooseInOpenDialog(app, input);
  app.WaitForJobEnd();
  CHECK(FilesIn(app.folder(), "*.BMP").empty());
  // The last picture, 120 x 576, at the top left on black.
  const std::vector<uint8_t> last = DisplayOfBmp(Join(Join(paths.expected, "tb"), TbName(21)));
  CheckClientShows(app, last, "the last picture");
  Screenshot(app.window(), "main-window-with-picture");

  // A repaint draws the same picture again, over the white that erasing the background leaves.
  InvalidateRect(app.window(), nullptr, TRUE);
  WaitUntil([&] { return ClientShows(app, last); }, "the repainted picture");
}

WIN32_TEST(SkippedPicturesAreReportedInOneBoxAtTheEnd) {
  const std::string folder = TestFolder();
  const std::string damaged = CopyInput(kDamagedPrInput, folder, "PR.BIN");
  App app(folder, Quoted(damaged));
  const HWND box = WaitForBox(app, damaged);
  const std::string text = MessageBoxText(box);
  CHECK_EQ(text.substr(0, std::strlen(kTextSkippedHeading)), std::string(kTextSkippedHeading));
  for (const char* name : {"PR_000.BMP: ", "PR_001.BMP: ", "PR_003.BMP: ", "PR_004.BMP: ",
                           "PR_005.BMP: ", "PR_006.BMP: ", "PR_007.BMP: ", "PR_008.BMP: "}) {
    CHECK(text.find(name) != std::string::npos);
  }
  CHECK(text.find("PR_002.BMP") == std::string::npos);  // slot 2 holds no picture
  CHECK_EQ(app.OtherWindowCount(), 2);                  // this box and the progress dialog
  Screenshot(box, "skipped-pictures-box");
  PressOk(box);
  app.WaitForIdle();
  CHECK_EQ(app.OtherWindowCount(), 0);
  CHECK(FilesIn(folder, "*.BMP").empty());
}

WIN32_TEST(QueuedPathTooLongIsRefusedWithItsWholePathAndHaltsTheQueue) {
  const std::string folder = TestFolder();
  const std::string tooLong = Join(folder, std::string(248, 'L'));
  const std::string missing = Join(folder, "MISSING.BIN");
  App app(folder, Quoted(tooLong) + " " + Quoted(missing));
  const HWND box = WaitForBox(app, tooLong);
  CHECK_EQ(MessageBoxText(box), std::string(kTextQueuedPathTooLong));
  PressOk(box);
  WaitGone(box, "the box to close");
  app.Sync();
  CHECK_EQ(app.OtherWindowCount(), 0);  // the missing file after it is not tried
}

WIN32_TEST(ProgramFolderTooLongForOutputPathsRefusesConvertButNotView) {
  // Output paths hold 191 characters: a folder of 181 (with its backslash) leaves room for
  // "TB_000.BMP", one of 182 does not.
  const std::string base = TestFolder();
  for (const std::size_t folderLength : {std::size_t{181}, std::size_t{182}}) {
    const std::string folder = Join(base, std::string(folderLength - base.size() - 2, 'D'));
    REQUIRE(folder.size() + 1 == folderLength);
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string tb = CopyInput(kTbInput, folder, "TB.BIN");
    App app(folder, Quoted(tb));
    if (folderLength == 181) {
      WaitForFiles(folder, 22);
      app.WaitForIdle();
      CheckSameFiles(folder, "tb");
      continue;
    }
    const HWND box = WaitForBox(app, kProgramTitle);
    CHECK_EQ(MessageBoxText(box), std::string(kTextProgramDirectoryTooLong));
    PressOk(box);
    WaitGone(box, "the box to close");
    app.Sync();
    CHECK(FilesIn(folder, "*.BMP").empty());
    CHECK_EQ(app.OtherWindowCount(), 0);
    app.Command(IDM_VIEW);
    ChooseInOpenDialog(app, tb);
    app.WaitForJobEnd();
    CheckClientShows(app, DisplayOfBmp(Join(Join(paths.expected, "tb"), TbName(21))),
                     "the viewed picture");
  }
}

WIN32_TEST(DroppedFilesAreQueuedAndConverted) {
  App app(TestFolder(), "");
  const std::string tb = CopyInput(kTbInput, app.folder(), "TB.BIN");
  const std::string missing = Join(app.folder(), "MISSING.BIN");
  DropFiles(app, {tb, missing});
  const HWND box = WaitForBox(app, missing);  // the second dropped file, after the first's job
  CheckSameFiles(app.folder(), "tb");
  PressOk(box);
}

WIN32_TEST(SampleSetConvertsAsTheCommandLineToolConvertsIt) {
  if (paths.samples.empty()) {
    std::printf("    (no sample set: nothing to compare)\n");
    return;
  }
  const std::string folder = TestFolder();
  std::string arguments;
  for (const char* name : {"TB.BIN", "PR.BIN", "FC.BIN", "BU.BIN", "BK.AFS"}) {
    arguments += Quoted(Join(paths.samples, name)) + " ";
  }
  App app(folder, arguments);
  const std::vector<std::string> expected = FilesIn(Join(paths.expected, "samples"), "*.BMP");
  REQUIRE(!expected.empty());
  WaitForFiles(folder, expected.size());
  app.WaitForIdle();
  CheckSameFiles(folder, "samples");
  // The last picture of the last file stays on screen.
  std::string lastBk;
  for (const std::string& name : expected) {
    if (name.compare(0, 3, "BK_") == 0) lastBk = name;
  }
  CheckClientShows(app, DisplayOfBmp(Join(Join(paths.expected, "samples"), lastBk)),
                   "the last BK.AFS picture");
  Screenshot(app.window(), "main-window-with-sample-picture");
}

WIN32_TEST(FoldersAndFilesNamedInAnyScriptAreReadAndWritten) {
  // The program in a folder named in Japanese and Korean (code page 932 has no Hangul, 1252 neither
  // script), its inputs queued from the command line and dropped on the window, with names in the
  // same scripts.
  const std::string folder = Join(TestFolder(), "変換した画像 그림");
  REQUIRE(CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr));
  const std::string tb = CopyInput(kTbInput, folder, "ゲームの絵 그림.BIN");
  const std::string missing = Join(folder, "ないファイル 없음.BIN");
  App app(folder, Quoted(tb));
  WaitForFiles(folder, 22);
  app.WaitForIdle();
  CheckSameFiles(folder, "tb");

  // A dropped file that is not there: its box is captioned with its whole name.
  DropFiles(app, {missing});
  const HWND box = WaitForBox(app, missing);
  CHECK_EQ(MessageBoxText(box), std::string(kTextCannotRead));
  Screenshot(box, "cannot-read-box-of-a-japanese-name");
  PressOk(box);
  WaitGone(box, "the box to close");
}

WIN32_TEST(AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  // Every picture's file is there from an earlier run; TB_005.BMP is held open by another program
  // that lets nobody remove it, so that its new file cannot take its name.
  const std::string folder = TestFolder();
  const std::string tb = CopyInput(kTbInput, folder, "TB.BIN");
  WriteOldPictures(folder);
  const HANDLE held =
      CreateFileW(Utf8ToWide(Join(folder, TbName(5))).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  REQUIRE(held != INVALID_HANDLE_VALUE);
  App app(folder, Quoted(tb));

  const HWND box = WaitForBox(app, kCaptionFileStatus);
  CHECK_EQ(MessageBoxText(box), std::string(kTextCannotWrite));
  CHECK_EQ(CounterText(app.ProgressDialog()), std::string("(0005/0022)"));
  PressOk(box);
  app.WaitForIdle();
  CloseHandle(held);
  CHECK_EQ(PicturesReplaced(folder), std::string("11111011111111111111111"));
}

WIN32_TEST(ACancelWhileAFileIsWrittenKeepsItsOldFile) {
  // The cancel is posted as picture 9 is shown, so that it is handled while the worker writes it:
  // the file being written goes, and the old one of that name stays, whenever the cancel lands.
  const std::string folder = TestFolder();
  const std::string tb = CopyInput(kTbInput, folder, "TB.BIN");
  WriteOldPictures(folder);
  App app(folder, "");
  app.ArmTrap(UM_REFRESH, 10, TrapPostCancel);
  app.Command(IDM_CONVERT);
  ChooseInOpenDialog(app, tb);
  app.WaitForJobEnd();
  CHECK(app.TrapFired());
  const std::string replaced = PicturesReplaced(folder);
  const std::size_t firstOld = replaced.find('0');
  CHECK(firstOld >= 9 && firstOld != std::string::npos);  // pictures 0 to 8 were written
  CHECK_EQ(replaced.substr(firstOld), std::string(22 - firstOld, '0') + "1");
  std::printf("    cancelled with %zu new files, the other %zu old\n", firstOld, 22 - firstOld);
}

WIN32_TEST(AFolderThatRefusesNewFilesIsNamedAndConvertIsRefused) {
  // run.sh makes this folder, with the program and TB.BIN in it, and then takes from it the right
  // to make files (chattr +i for root, whom permissions do not stop; else chmod a-w).
  if (paths.unwritable.empty()) {
    RecordFailure(__FILE__, __LINE__, "run.sh made no folder that refuses new files");
    return;
  }
  const std::string folder = paths.unwritable;
  const std::string tb = Join(folder, "TB.BIN");
  App app(folder, Quoted(tb), App::ProgramInPlace);
  const HWND box = WaitForBox(app, kProgramTitle);
  char text[1024];
  std::snprintf(text, sizeof text, kTextProgramDirectoryNotWritable, Join(folder, "").c_str());
  CHECK_EQ(MessageBoxText(box), std::string(text));
  Screenshot(box, "unwritable-folder-box");
  PressOk(box);
  WaitGone(box, "the box to close");
  app.Sync();
  CHECK_EQ(app.OtherWindowCount(), 0);
  std::string left;
  for (const std::string& name : FilesIn(folder)) left += name + " ";
  CHECK_EQ(left, std::string("TB.BIN V4Conv.exe "));

  // View writes nothing and still works.
  app.Command(IDM_VIEW);
  ChooseInOpenDialog(app, tb);
  app.WaitForJobEnd();
  CheckClientShows(app, DisplayOfBmp(Join(Join(paths.expected, "tb"), TbName(21))),
                   "the viewed picture");
}

WIN32_TEST(ArchiveWhoseTableCannotBeHeldIsToldAtOnceWithoutAStepForEachEntry) {
  // BK.AFS's size, every byte 0xFF: 65,535 entries, where the table holds 511.
  const std::string folder = TestFolder();
  const std::string bk = Join(folder, "BK.AFS");
  {
    const HANDLE file = CreateFileW(Utf8ToWide(bk).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    const std::vector<uint8_t> ones(1 << 20, 0xFF);
    DWORD written = 0;
    for (int i = 0; i < 46; ++i) WriteFile(file, ones.data(), 1 << 20, &written, nullptr);
    WriteFile(file, ones.data(), 48777216 - 46 * (1 << 20), &written, nullptr);
    CloseHandle(file);
  }
  App app(folder, Quoted(bk));
  const HWND box = WaitForBox(app, bk);
  const std::string text = MessageBoxText(box);
  CHECK_EQ(text.substr(0, std::strlen(kTextSkippedHeading)), std::string(kTextSkippedHeading));
  CHECK(text.find("BK_000.BMP: ") != std::string::npos);
  char more[64];
  std::snprintf(more, sizeof more, kTextSkippedMore, 65535 - 12);
  CHECK(text.find(more) != std::string::npos);
  // The entries past the table were told at once: the last step counted is the table's last.
  CHECK_EQ(CounterText(app.ProgressDialog()), std::string("(0510/65535)"));
  PressOk(box);
  app.WaitForIdle();
  CHECK(FilesIn(folder, "*.BMP").empty());
}
