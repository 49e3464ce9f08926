// The resources inside V4Conv.exe, read from the file: the two dialog templates as they are stored
// (styles, positions, ids, texts, fonts), the icon's two images, and every resource's language.
#include <string>
#include <utility>
#include <vector>

#include "Driver.h"

namespace {

constexpr WORD kJapanese = 0x0411;  // LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN: 1041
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

// Positions and sizes are in dialog units, not pixels. pointSize and face stay 0 and empty when
// the style lacks DS_SETFONT.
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
  // Keeps only the pointer: the bytes must outlive the reader, and nothing checks their length.
  // The item count and the string terminators alone decide where reading stops.
  explicit TemplateReader(const BYTE* bytes) : bytes_(bytes) {}

  // Reads strictly front to back through at_, so the fields must be taken in their stored order
  // and a reader serves for one call.
  DialogTemplate Dialog() {
    DialogTemplate dialog{};
    dialog.style = Dword();
    dialog.exStyle = Dword();
    const WORD count = Word();
    // The comma operators fix the order of these reads, each of which moves at_.
    dialog.x = Short(), dialog.y = Short(), dialog.cx = Short(), dialog.cy = Short();
    SkipStringOrOrdinal();  // menu
    SkipStringOrOrdinal();  // class
    dialog.caption = String();
    // The two font fields exist only under this style bit; reading them without it would swallow
    // the start of the first item.
    if (dialog.style & DS_SETFONT) {
      dialog.pointSize = Word();
      dialog.face = String();
    }
    for (WORD i = 0; i < count; ++i) {
      // Every item starts on a 4-byte boundary, counted from the template's start, while the
      // strings before it may end on any even offset.
      Align();
      ItemTemplate item{};
      item.style = Dword();
      item.exStyle = Dword();
      item.x = Short(), item.y = Short(), item.cx = Short(), item.cy = Short();
      item.id = Word();
      // 0xFFFF announces a class given by number in the next word; any other value is already the
      // first character of a class name.
      if (Peek() == 0xFFFF) {
        Word();
        item.classOrdinal = Word();
      } else {
        String();  // a class by name: none is expected, so the ordinal stays 0
      }
      item.text = String();
      // The right side is evaluated first, so Word has already moved at_ past the length when the
      // length is added.
      at_ += Word();  // creation data
      dialog.items.push_back(item);
    }
    return dialog;
  }

 private:
  // Puts the word together from single bytes, low byte first, so the address needs no alignment:
  // C0 00 gives 0x00C0.
  WORD Peek() const { return static_cast<WORD>(bytes_[at_] | bytes_[at_ + 1] << 8); }
  WORD Word() {
    const WORD value = Peek();
    at_ += 2;
    return value;
  }
  short Short() { return static_cast<short>(Word()); }
  DWORD Dword() {
    // Read in a statement of its own, because the operands of | have no fixed order and the low
    // word comes first.
    const DWORD low = Word();
    return low | static_cast<DWORD>(Word()) << 16;
  }
  // Takes the terminating zero too, so an empty string still moves at_ by 2.
  std::wstring String() {
    std::wstring text;
    for (WORD c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
    return text;
  }
  void SkipStringOrOrdinal() {
    if (Peek() == 0xFFFF) {
      // The marker word and the ordinal, 2 bytes each. A missing menu or class is a single zero
      // word, which String reads as an empty text.
      at_ += 4;
    } else {
      String();
    }
  }
  // Rounds up to a multiple of 4: 18 becomes 20, and 20 stays.
  void Align() { at_ = (at_ + 3) & ~std::size_t{3}; }

  const BYTE* bytes_;
  std::size_t at_ = 0;
};

// Maps the program as data, without running any of its code, for as long as the object lives.
// Pointers from Find point into that mapping, so they must not be used after the object is gone.
class ProgramResources {
 public:
  ProgramResources()
      : module_(LoadLibraryExA(paths.program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~ProgramResources() { FreeLibrary(module_); }
  HMODULE module() const { return module_; }

  // Gives null when the resource is not found, and then leaves size untouched. The result is not
  // to be freed.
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

// Adds one pair for each language of the resource, so a name stored in two languages appears
// twice. A numeric name becomes text such as "#1". The enumeration calls back before it returns,
// which is why the address of the local found can serve as its context.
BOOL CALLBACK CollectName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR context) {
  auto* languages = reinterpret_cast<std::vector<std::pair<std::string, WORD>>*>(context);
  std::vector<WORD> found;
  EnumResourceLanguagesA(module, type, name, CollectLanguage, reinterpret_cast<LONG_PTR>(&found));
  const std::string label =
      IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name;
  for (WORD language : found) languages->push_back({label, language});
  return TRUE;
}

// The middle step from types to names to languages: context, the caller's list, is passed on
// unchanged. TRUE keeps the enumeration going.
BOOL CALLBACK CollectType(HMODULE module, LPSTR type, LONG_PTR context) {
  EnumResourceNamesA(module, type, CollectName, context);
  return TRUE;
}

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
  // Must come before the loop, which indexes actual.items by the expected count.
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
          {0x50000000, 0, 64, 14, 108, 8, 0xFFFF, kStaticClass, L"Version0.10"},
          {0x50030001, 0, 116, 26, 50, 14, IDOK, kButtonClass, L"OK"},
      }};
  CheckDialog(TemplateReader(bytes).Dialog(), expected);
}

WIN32_TEST(IconHasTwoSixteenColourImages) {
  const ProgramResources resources;
  DWORD size = 0;
  const BYTE* group = resources.Find(RT_GROUP_ICON, "MYAPP", &size);
  REQUIRE(group != nullptr);
  // A 6-byte header and two entries of 14 bytes, 34 in all: enough for every read below. The
  // entries start at 6 and 20.
  REQUIRE(size >= 6 + 2 * 14);
  CHECK_EQ(group[4] | group[5] << 8, 2);  // images in the group
  const int expectedSizes[2] = {32, 16};
  for (int i = 0; i < 2; ++i) {
    const BYTE* entry = group + 6 + 14 * i;
    CHECK_EQ(static_cast<int>(entry[0]), expectedSizes[i]);  // width
    CHECK_EQ(static_cast<int>(entry[1]), expectedSizes[i]);  // height
    CHECK_EQ(static_cast<int>(entry[2]), 16);                // colours
    CHECK_EQ(entry[6] | entry[7] << 8, 4);                   // bits per pixel
  }
}

WIN32_TEST(EveryResourceIsJapanese) {
  const ProgramResources resources;
  std::vector<std::pair<std::string, WORD>> languages;
  EnumResourceTypesA(resources.module(), CollectType, reinterpret_cast<LONG_PTR>(&languages));
  std::string names;
  for (const auto& [name, language] : languages) {
    // The space closes each name, so that the search below does not accept a longer name that
    // merely begins with the wanted one.
    names += name + " ";
    if (language != kJapanese)
      RecordFailure(__FILE__, __LINE__, name + " has language " + std::to_string(language));
  }
  // Without this an enumeration that found nothing would pass, since the loop above would have
  // nothing to object to.
  for (const char* wanted : {"MYAPP", "INFOBOX", "ABOUTBOX"}) {
    CHECK(names.find(std::string(wanted) + " ") != std::string::npos);
  }
}
