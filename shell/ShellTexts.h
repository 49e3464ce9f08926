// The program's own texts. The shell is compiled with -fexec-charset=CP932, so these literals,
// written here in UTF-8, are code page 932 bytes in the program, as the ANSI calls expect.
#pragma once

// Built without the CP932 execution character set, the Japanese texts would be UTF-8 bytes that the
// ANSI calls show as garbage: "ファイル" is 8 bytes in code page 932 and 12 in UTF-8.
static_assert(sizeof("ファイル") == 9, "compile the shell with -fexec-charset=CP932");

inline constexpr char kProgramTitle[] = "Vornelle4 Converter";
inline constexpr char kWindowClassName[] = "MyApp";

// The open-file dialog's filter: one description and its patterns, then the closing empty string.
inline constexpr char kInputFilter[] =
    "Vornelle4の画像ファイル\0BK.AFS;BU.BIN;FC.BIN;PR.BIN;TB.BIN\0";

inline constexpr char kCounterBeforeProgress[] = "(----/----)";
inline constexpr char kCounterFormat[] = "(%04d/%04d)";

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

// Files named on the command line or dropped on the window that did not fit the queue; the number
// of them is filled in.
inline constexpr char kTextQueueFull[] = "ファイルが多すぎるため、%d 個のファイルは処理しません。";
