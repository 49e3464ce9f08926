// The program's own texts, in UTF-8, as the rest of the program keeps its strings: each is turned
// into UTF-16 at the wide call that shows it (ShowMessageBox, Utf8ToWide), so that they read the
// same on a Windows of any ANSI code page.
#pragma once

inline constexpr char kProgramTitle[] = "Vornelle4 Converter";
inline constexpr wchar_t kWindowClassName[] = L"MyApp";

// The open-file dialog's filter: one description and its patterns, then the closing empty string.
inline constexpr wchar_t kInputFilter[] =
    L"Vornelle4の画像ファイル\0BK.AFS;BU.BIN;FC.BIN;PR.BIN;TB.BIN\0";

inline constexpr wchar_t kCounterBeforeProgress[] = L"(----/----)";
inline constexpr wchar_t kCounterFormat[] = L"(%04d/%04d)";

// An input that cannot be opened (captioned with its path).
inline constexpr char kTextCannotRead[] = "ファイルが読めません.";

// An output file that cannot be created or completed.
inline constexpr char kTextCannotWrite[] = "ファイルが書けません。";
inline constexpr char kCaptionFileStatus[] = "File Status";

// An input of no known size (captioned with its path); the first takes its size in bytes.
inline constexpr char kTextUnknownSize[] =
    "このファイルは変換できません。\n"
    "大きさ (%lld バイト) が BK.AFS, BU.BIN, FC.BIN, PR.BIN, TB.BIN のどれとも違います。";
inline constexpr char kTextSizeUnreadable[] = "ファイルの大きさが読めないため、変換できません。";

// The summary of the pictures a job skipped (captioned with the input's path): the heading, one
// line per picture ("TB_003.BMP: reason"), and the number of pictures beyond those listed.
inline constexpr char kTextSkippedHeading[] = "データが壊れているため、次の画像を飛ばしました。";
inline constexpr char kTextSkippedMore[] = "ほか %d 枚";

// Paths that do not fit the program's fixed buffers: refused, never cut.
inline constexpr char kTextQueuedPathTooLong[] =
    "パスが長すぎるため、このファイルは開けません (247 バイトまで)。";
inline constexpr char kTextChosenPathTooLong[] =
    "選んだファイルのパスが長すぎるため、開けません (255 バイトまで)。";
inline constexpr char kTextProgramDirectoryTooLong[] =
    "プログラムのフォルダのパスが長すぎるため、BMP ファイルを書けません。"
    "表示 (View) だけができます。";
// The program's folder refuses new files (a folder of the system, a read-only medium): Convert is
// refused before anything is read, with the folder named, rather than a box for every picture.
inline constexpr char kTextProgramDirectoryNotWritable[] =
    "プログラムのフォルダに書き込めないため、BMP ファイルを書けません。\n%s\n\n"
    "書き込めるフォルダにプログラムを移してください。表示 (View) だけはできます。";

// Files named on the command line or dropped on the window that did not fit the queue; the number
// of them is filled in.
inline constexpr char kTextQueueFull[] = "ファイルが多すぎるため、%d 個のファイルは処理しません。";
