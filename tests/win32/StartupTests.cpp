// The main window as it starts, its menu, and how the program ends.
#include "Driver.h"
#include "shell/ShellTexts.h"
#include "shell/resources/resource.h"

WIN32_TEST(MainWindowStartsBlackAt640By448WithoutMaximizeBox) {
  App app(TestFolder(), "");
  // Waits until the main thread has taken its earlier messages, so that the checks do not catch
  // the window halfway through its start.
  app.Sync();
  CHECK_EQ(WindowText(app.window()), std::string("Vornelle4 Converter"));
  CHECK_EQ(ClassOf(app.window()), std::string("MyApp"));
  const LONG style = GetWindowLongA(app.window(), GWL_STYLE);
  // WS_CAPTION is made of two bits, so testing for non-zero would also accept a window with only a
  // border.
  CHECK((style & WS_CAPTION) == WS_CAPTION);
  CHECK((style & WS_SYSMENU) != 0);
  CHECK((style & WS_MINIMIZEBOX) != 0);
  CHECK((style & WS_MAXIMIZEBOX) == 0);  // cleared after the first ShowWindow
  CHECK((style & WS_THICKFRAME) == 0);   // no sizing border
  CHECK((style & WS_VISIBLE) != 0);
  CHECK(!IsZoomed(app.window()));  // restored from the maximized creation
  // Created with no extended style; the system adds the edge of a captioned window, and
  // DragAcceptFiles the dropping of files.
  CHECK_EQ(GetWindowLongA(app.window(), GWL_EXSTYLE) & ~(WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES), 0);
  CHECK((GetWindowLongA(app.window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0);
  RECT client;
  GetClientRect(app.window(), &client);
  CHECK_EQ(client.right, 640);
  CHECK_EQ(client.bottom, 448);
  CHECK(app.ProgressDialog() == nullptr);
  // Zero in all three bytes of a pixel is black.
  CheckClientShows(app, std::vector<uint8_t>(640 * 448 * 3, 0), "black at start-up");
  Screenshot(app.window(), "main-window-at-start");
}

WIN32_TEST(MenuHasTheFiveCommandsWithTheirIds) {
  App app(TestFolder(), "");
  const ProbeShared& menu = app.Menu();
  // Has to hold before popups[0] and popups[1] are read, as entries past popupCount are not part
  // of the snapshot.
  REQUIRE(menu.popupCount == 2);
  CHECK_EQ(std::string(menu.popups[0].text), std::string("&File"));
  CHECK_EQ(std::string(menu.popups[1].text), std::string("&Option"));
  struct Item {
    int popup;
    int position;
    uint32_t id;
    const char* text;
  };
  // Position 2 of the first popup is missing here because it is the separator, checked on its own
  // below; Exit therefore stands at 3.
  const Item items[] = {
      {0, 0, IDM_CONVERT, "&Convert"}, {0, 1, IDM_VIEW, "&View"},       {0, 3, IDM_EXIT, "E&xit"},
      {1, 0, IDM_BGCOLOR, "&Bgcolor"}, {1, 1, IDM_VERSION, "&Version"},
  };
  CHECK_EQ(menu.popups[0].itemCount, 4);
  CHECK_EQ(menu.popups[1].itemCount, 2);
  CHECK((menu.popups[0].items[2].type & MFT_SEPARATOR) != 0);
  for (const Item& item : items) {
    const ProbeMenuItem& actual = menu.popups[item.popup].items[item.position];
    CHECK_EQ(actual.id, item.id);
    CHECK_EQ(std::string(actual.text), std::string(item.text));
    CHECK_EQ(actual.state & MFS_GRAYED, 0u);
  }
}

WIN32_TEST(UnknownCommandDoesNothing) {
  App app(TestFolder(), "");
  // Sent rather than posted: the call returns after the window procedure has dealt with the
  // command, so the checks that follow see its effect, if there were one.
  CHECK_EQ(SendMessageA(app.window(), WM_COMMAND, 555, 0), 0);
  CHECK(app.Running());
  CHECK(app.ProgressDialog() == nullptr);
  CHECK(!app.Grayed(IDM_CONVERT));
}

WIN32_TEST(ExitAndTheCloseBoxEndTheProgramWithCodeZero) {
  const struct {
    const char* how;
    UINT message;
    WPARAM wParam;
  } ways[] = {
      {"Exit", WM_COMMAND, IDM_EXIT},
      {"the close box", WM_SYSCOMMAND, SC_CLOSE},
  };
  for (const auto& way : ways) {
    // Each way ends the program, so each needs a fresh one. The message is posted so that the test
    // does not wait inside a window that is being destroyed.
    App app(TestFolder(), "");
    PostMessageA(app.window(), way.message, way.wParam, 0);
    CHECK_EQ(app.WaitForExit(), 0ul);
  }
}
