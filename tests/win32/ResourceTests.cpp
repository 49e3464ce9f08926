// The resources inside V4Conv.exe, read from the file: the two dialog templates as they are stored
// (styles, positions, ids, texts, fonts), the icon's images, the manifests of both programs, and
// every resource's language.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Driver.h"
#include "cli/WidePath.h"

namespace {

constexpr WORD kJapanese = 0x0411;  // LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN: 1041
// Class ordinals follow a 0xFFFF word in a stored item. Dialog() keeps the ordinal and drops that
// marker.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

struct ItemTemplate {
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  WORD id;
  WORD classOrdinal;
  std::wstring text;

  bool operator==(const ItemTemplate&) const = default;
};

// A template after decoding. The tests fill it by position, so the order of the fields here must
// match the order of their initialisers.
struct DialogTemplate {
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  std::wstring caption;
  WORD pointSize;
  std::wstring face;
  std::vector<ItemTemplate> items;
};

// Reads a DLGTEMPLATE (the form DIALOG statements produce) and its items.
class TemplateReader {
 public:
  // Only the pointer is kept, so the module the bytes lie in must stay loaded until Dialog() has
  // returned. One reader reads one template, because at_ only moves forward.
  explicit TemplateReader(const BYTE* bytes) : bytes_(bytes) {}

  // Every read advances at_, so the order of these statements is the stored layout itself. Moving
  // or dropping one shifts everything read after it.
  DialogTemplate Dialog() {
    DialogTemplate dialog{};
    dialog.style = Dword();
    dialog.exStyle = Dword();
    const WORD count = Word();
    dialog.x = Short(), dialog.y = Short(), dialog.cx = Short(), dialog.cy = Short();
    SkipStringOrOrdinal();  // menu
    SkipStringOrOrdinal();  // class
    dialog.caption = String();
    // Size and face are stored only when this style bit is set. Reading them without it would eat
    // into the first item; when it is clear they stay 0 and empty.
    if (dialog.style & DS_SETFONT) {
      dialog.pointSize = Word();
      dialog.face = String();
    }
    for (WORD i = 0; i < count; ++i) {
      // Each item starts at a multiple of four bytes, while the strings and creation data before
      // it may end two bytes short of one.
      Align();
      ItemTemplate item{};
      item.style = Dword();
      item.exStyle = Dword();
      item.x = Short(), item.y = Short(), item.cx = Short(), item.cy = Short();
      item.id = Word();
      // Peek leaves at_ where it is, so if this is not the marker, String() still gets the word as
      // the first character of a class name.
      if (Peek() == 0xFFFF) {
        Word();
        item.classOrdinal = Word();
      } else {
        String();  // a class by name: none is expected, so the ordinal stays 0
      }
      item.text = String();
      // Word() has already moved at_ past the count when the sum is taken, as the right side of +=
      // is evaluated first. With at_ at 100 and a count of 0, at_ becomes 102.
      at_ += Word();  // creation data
      dialog.items.push_back(item);
    }
    return dialog;
  }

 private:
  // Joins two bytes with the low one first, so C0 00 gives 0x00C0. Going byte by byte puts no
  // alignment demand on the address.
  WORD Peek() const { return static_cast<WORD>(bytes_[at_] | bytes_[at_ + 1] << 8); }
  WORD Word() {
    const WORD value = Peek();
    at_ += 2;
    return value;
  }
  short Short() { return static_cast<short>(Word()); }
  // The low word is read in a statement of its own because the operands of | have no fixed order;
  // two Word() calls in one expression could swap the halves. Words 0x00C0 and 0x10C0 give
  // 0x10C000C0.
  DWORD Dword() {
    const DWORD low = Word();
    return low | static_cast<DWORD>(Word()) << 16;
  }
  // Consumes the closing zero without storing it, so an empty string still takes two bytes.
  std::wstring String() {
    std::wstring text;
    for (WORD c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
    return text;
  }
  // Steps over a field in any of its three forms: a lone zero word (2 bytes), 0xFFFF with an
  // ordinal (4 bytes), or a zero-terminated name.
  void SkipStringOrOrdinal() {
    if (Peek() == 0xFFFF) {
      at_ += 4;
    } else {
      String();
    }
  }
  // Rounds the offset up to a multiple of four: 70 becomes 72, and 72 stays 72. It counts from the
  // start of the template, not from address zero.
  void Align() { at_ = (at_ + 3) & ~std::size_t{3}; }

  const BYTE* bytes_;
  std::size_t at_ = 0;
};

// Maps the program as data, so none of its code runs, and unmaps it at the end of the scope.
// Pointers from Find() are valid only while this object lives.
class ProgramResources {
 public:
  ProgramResources()
      : module_(LoadLibraryExA(paths.program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~ProgramResources() { FreeLibrary(module_); }
  HMODULE module() const { return module_; }

  // Returns null and leaves *size alone when nothing is found, so callers set size beforehand. The
  // bytes belong to the module and must not be freed.
  const BYTE* Find(LPCSTR type, LPCSTR name, DWORD* size = nullptr) const {
    const HRSRC found = FindResourceExA(module_, type, name, kJapanese);
    if (found == nullptr) return nullptr;
    if (size != nullptr) *size = SizeofResource(module_, found);
    return static_cast<const BYTE*>(LockResource(LoadResource(module_, found)));
  }

 private:
  HMODULE module_;
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR context) {
  reinterpret_cast<std::vector<WORD>*>(context)->push_back(language);
  return TRUE;
}

// The context is a vector of pairs here, but CollectLanguage takes a vector of WORD, so the
// languages go through a local vector first. A resource with two languages yields two pairs.
BOOL CALLBACK CollectName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR context) {
  auto* languages = reinterpret_cast<std::vector<std::pair<std::string, WORD>>*>(context);
  std::vector<WORD> found;
  EnumResourceLanguagesA(module, type, name, CollectLanguage, reinterpret_cast<LONG_PTR>(&found));
  // A name may be a small integer in place of a pointer, and reading it as text would access a bad
  // address. Integer 1 becomes "#1".
  const std::string label =
      IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name;
  for (WORD language : found) languages->push_back({label, language});
  return TRUE;
}

// Hands the context on unchanged, so the names of all types end up in one vector, without their
// type.
BOOL CALLBACK CollectType(HMODULE module, LPSTR type, LONG_PTR context) {
  EnumResourceNamesA(module, type, CollectName, context);
  return TRUE;
}

// Compares field by field, so that a failure points at the field that differs.
void CheckDialog(const DialogTemplate& actual, const DialogTemplate& expected) {
  CHECK_EQ(actual.style, expected.style);
  CHECK_EQ(actual.exStyle, expected.exStyle);
  CHECK_EQ(actual.x, expected.x);
  CHECK_EQ(actual.y, expected.y);
  CHECK_EQ(actual.cx, expected.cx);
  CHECK_EQ(actual.cy, expected.cy);
  CHECK(actual.caption == expected.caption);
  CHECK_EQ(actual.pointSize, expected.pointSize);
  CHECK(actual.face == expected.face);
  // The loop indexes both lists by the expected size, so the sizes must agree first.
  REQUIRE(actual.items.size() == expected.items.size());
  for (std::size_t i = 0; i < expected.items.size(); ++i) {
    const ItemTemplate& a = actual.items[i];
    const ItemTemplate& e = expected.items[i];
    CHECK_EQ(a.style, e.style);
    CHECK_EQ(a.exStyle, e.exStyle);
    CHECK_EQ(a.x, e.x);
    CHECK_EQ(a.y, e.y);
    CHECK_EQ(a.cx, e.cx);
    CHECK_EQ(a.cy, e.cy);
    CHECK_EQ(a.id, e.id);
    CHECK_EQ(a.classOrdinal, e.classOrdinal);
    CHECK(a.text == e.text);
  }
}

// The Latin letters are full-width characters; plain ASCII "MS" would not compare equal.
const wchar_t kDialogFace[] = L"ＭＳ ゴシック";

}  // namespace

WIN32_TEST(ProgressDialogTemplateIsExactlyAsSpecified) {
  const ProgramResources resources;
  const BYTE* bytes = resources.Find(RT_DIALOG, "INFOBOX");
  REQUIRE(bytes != nullptr);
  const DialogTemplate expected{
      0x10C000C0,
      WS_EX_DLGMODALFRAME,
      20,
      6,
      87,
      43,
      L"Process...",
      9,
      kDialogFace,
      {
          {0x50020000, 0, 24, 8, 50, 14, 450, kStaticClass, L"(----/----)"},
          {0x50030001, 0, 20, 24, 50, 14, IDCANCEL, kButtonClass, L"処理中断"},
      }};
  CheckDialog(TemplateReader(bytes).Dialog(), expected);
}

WIN32_TEST(AboutBoxTemplateIsExactlyAsSpecified) {
  const ProgramResources resources;
  const BYTE* bytes = resources.Find(RT_DIALOG, "ABOUTBOX");
  REQUIRE(bytes != nullptr);
  // The id 0xFFFF is -1 in a WORD and has nothing to do with the class marker of the same value.
  // The version text is joined from V4_VERSION at compile time, so it follows the project's
  // version.
  const DialogTemplate expected{
      0x00C800C0,
      WS_EX_DLGMODALFRAME,
      20,
      6,
      184,
      46,
      L"ﾊﾞｰｼﾞｮﾝ情報",
      9,
      kDialogFace,
      {
          {0x50000003, 0, 3, 2, 16, 16, 0xFFFF, kStaticClass, L"MyApp"},
          {0x50020000, 0, 28, 4, 148, 8, 0xFFFF, kStaticClass,
           L"Vornelle\xFF14 \xFF5ELumerath\xFF5E BMP Converter"},
          {0x50000000, 0, 64, 14, 108, 8, 0xFFFF, kStaticClass, L"Version" V4_VERSION},
          {0x50030001, 0, 116, 26, 50, 14, IDOK, kButtonClass, L"OK"},
      }};
  CheckDialog(TemplateReader(bytes).Dialog(), expected);
}

// Walks the group's directory, follows each 32-bit entry to its own RT_ICON resource, then loads
// the icon through Windows as well.
WIN32_TEST(IconHasItsDrawingInEverySizeWindowsShowsWithAlphaAndInSixteenColours) {
  const ProgramResources resources;
  DWORD size = 0;
  const BYTE* group = resources.Find(RT_GROUP_ICON, "MYAPP", &size);
  REQUIRE(group != nullptr);
  REQUIRE(size >= 6);
  const int count = group[4] | group[5] << 8;
  // A 6-byte header and 14 bytes per entry: six images need 90 bytes.
  REQUIRE(size >= 6 + 14 * static_cast<DWORD>(count));
  // Width (0 for 256), colours in the directory and bits per pixel of each image, in order.
  const std::vector<std::vector<int>> expected = {{0, 0, 32},  {48, 0, 32}, {32, 0, 32},
                                                  {16, 0, 32}, {32, 16, 4}, {16, 16, 4}};
  std::vector<std::vector<int>> images;
  for (int i = 0; i < count; ++i) {
    const BYTE* entry = group + 6 + 14 * i;
    const int width = entry[0];
    CHECK_EQ(static_cast<int>(entry[1]), width);  // square
    const int bits = entry[6] | entry[7] << 8;
    images.push_back({width, entry[2], bits});
    if (bits != 32) continue;

    // The image itself: 256 pixels as PNG (RGBA), the others as 32-bit bitmaps whose alpha is
    // clear at the corner, whole inside the drawing and in between at its smoothed edges.
    const int id = entry[12] | entry[13] << 8;
    DWORD imageSize = 0;
    const BYTE* image = resources.Find(RT_ICON, MAKEINTRESOURCEA(id), &imageSize);
    REQUIRE(image != nullptr);
    const std::string label = "the " + std::to_string(width == 0 ? 256 : width) + "-pixel image";
    if (width == 0) {
      // The 8-byte signature and the 25-byte header chunk make 33 bytes, which covers the offsets
      // read below.
      REQUIRE(imageSize > 33);
      CHECK(std::memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0);
      // PNG numbers store the high byte first, unlike those in the icon directory.
      CHECK_EQ(image[16] << 24 | image[17] << 16 | image[18] << 8 | image[19], 256);  // width
      CHECK_EQ(static_cast<int>(image[25]), 6);                                       // RGBA
      continue;
    }
    // A 40-byte header, then four bytes per pixel: 9,256 bytes for the 48-pixel image. The mask
    // comes after that and is not read.
    REQUIRE(imageSize >= 40 + 4u * static_cast<DWORD>(width * width));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image);
    CHECK_EQ(header->biWidth, width);
    CHECK_EQ(header->biHeight, 2 * width);  // the colour image and its mask
    CHECK_EQ(static_cast<int>(header->biBitCount), 32);
    int clear = 0, whole = 0, between = 0;
    for (int p = 0; p < width * width; ++p) {
      // Alpha is the last of a pixel's four bytes, after blue, green and red.
      const BYTE alpha = image[40 + 4 * p + 3];
      (alpha == 0 ? clear : alpha == 255 ? whole : between) += 1;
    }
    // The top row is stored last, so its first pixel is number width * (width - 1): 240 in the
    // 16-pixel image, with its alpha at byte 1,003.
    const BYTE topLeftAlpha = image[40 + 4 * (width * (width - 1)) + 3];  // rows bottom first
    if (topLeftAlpha != 0) RecordFailure(__FILE__, __LINE__, label + ": its corner is not clear");
    if (whole == 0 || between == 0 || clear == 0) {
      RecordFailure(__FILE__, __LINE__,
                    label + ": alpha " + std::to_string(clear) + " clear, " +
                        std::to_string(whole) + " whole, " + std::to_string(between) + " between");
    }
  }
  // Compares the number and order of the images as well as their values.
  CHECK(images == expected);

  // The platform picks each size Windows asks for from it.
  for (const int wanted : {16, 32, 48, 256}) {
    const auto icon = static_cast<HICON>(
        LoadImageA(resources.module(), "MYAPP", IMAGE_ICON, wanted, wanted, LR_DEFAULTCOLOR));
    REQUIRE(icon != nullptr);
    ICONINFO info{};
    // GetIconInfo creates two bitmaps that the caller owns, so both are deleted below along with
    // the icon.
    REQUIRE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    CHECK_EQ(static_cast<int>(colour.bmWidth), wanted);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

WIN32_TEST(ManifestRunsAsTheInvokerOnEveryWindowsItNames) {
  for (const std::string& program : {paths.program, paths.console}) {
    if (program.empty()) {
      RecordFailure(__FILE__, __LINE__, "no console program named (console=...)");
      continue;
    }
    const HMODULE module =
        LoadLibraryExW(Utf8ToWide(program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    REQUIRE(module != nullptr);
    // Type 24 is RT_MANIFEST, and 1 is the id under which a program's own manifest is stored. This
    // call takes the name before the type, the reverse of FindResourceExA in Find().
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    if (found == nullptr) {
      RecordFailure(__FILE__, __LINE__, program + " has no manifest");
      FreeLibrary(module);
      continue;
    }
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    // The resource has no closing zero, so its size sets the length. The copy must be made before
    // FreeLibrary unmaps the bytes.
    const std::string manifest(bytes, SizeofResource(module, found));
    FreeLibrary(module);
    for (const char* wanted : {
             "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
             "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
         }) {
      // This is a plain text search, so even a change of spacing or attribute order in the
      // manifest counts as lacking.
      if (manifest.find(wanted) == std::string::npos)
        RecordFailure(__FILE__, __LINE__, program + ": the manifest lacks " + wanted);
    }
    // The loader takes it: a manifest it cannot read keeps the program from starting at all.
    const std::wstring source = Utf8ToWide(program);
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    // Points into source, which has to outlive the call. Windows opens the file by this path
    // itself, so the module freed above is not needed.
    context.lpSource = source.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE activation = CreateActCtxW(&context);
    // CreateActCtxW reports failure with this value, not with null.
    if (activation == INVALID_HANDLE_VALUE) {
      RecordFailure(__FILE__, __LINE__,
                    program + ": the manifest is refused, error " + std::to_string(GetLastError()));
    } else {
      ReleaseActCtx(activation);
    }
  }
}

// The enumeration runs from types to names to languages through the three callbacks, which all add
// to one list.
WIN32_TEST(EveryResourceIsJapanese) {
  const ProgramResources resources;
  std::vector<std::pair<std::string, WORD>> languages;
  EnumResourceTypesA(resources.module(), CollectType, reinterpret_cast<LONG_PTR>(&languages));
  std::string names;
  for (const auto& [name, language] : languages) {
    names += name + " ";
    if (language != kJapanese)
      RecordFailure(__FILE__, __LINE__, name + " has language " + std::to_string(language));
  }
  // If the enumeration found nothing, the loop above would pass without checking anything; these
  // three names show that it reached the resources.
  for (const char* wanted : {"MYAPP", "INFOBOX", "ABOUTBOX"}) {
    CHECK(names.find(std::string(wanted) + " ") != std::string::npos);
  }
}

WIN32_TEST(VersionInformationCarriesTheProjectVersionAndACopyrightLine) {
  for (const std::string& program : {paths.program, paths.console}) {
    const std::wstring path = Utf8ToWide(program);
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    REQUIRE(size > 0);
    std::vector<BYTE> block(size);
    REQUIRE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    // Looks up one string of the version block. An absent or empty one gives an empty string,
    // which then fails the comparison instead of reading through null.
    const auto value = [&](const wchar_t* name) {
      void* text = nullptr;
      UINT length = 0;
      // The key joins the language 0x0411 and the code page 0x04B0, which is 1200, Unicode.
      // Strings stored under another pair are not found.
      const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
      if (!VerQueryValueW(block.data(), key.c_str(), &text, &length) || length == 0)
        return std::string();
      // The text points into block, so it is converted to a string of its own here.
      return WideToUtf8(static_cast<const wchar_t*>(text));
    };
    CHECK_EQ(value(L"FileVersion"), std::string(V4_VERSION));
    CHECK_EQ(value(L"ProductVersion"), std::string(V4_VERSION));
    CHECK_EQ(value(L"LegalCopyright"),
             std::string("Copyright (c) 2026 Vornelle4 Converter developers"));
  }
}
