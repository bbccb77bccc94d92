// What only the Win32 help window has: its window styles, owner and outer
// size, dragging by the background, the controls' font and their texts whole,
// the edit box's styles and colours, and the quit message during its loop.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/help_window.h"
#include "help/help_layout.h"
#include "help/help_text.h"
#include "help_probe.h"
#include "help_probe_win32.h"
#include "support/window_text_win32.h"

namespace tamsel {
namespace {

namespace probe = help_probe;

using test::window_text;

constexpr char kCaptionBytes[] = "Tamsel-\xB0\xEF\xD6\xFA\xA3\xBA";  // Tamsel-帮助：

// It carries the program's icon, and minimised anyway it comes back.
TEST(HelpWindowWin32, CarriesTheIconAndIsNeverLeftMinimised) {
  probe::open_and_check([] {
    HWND help = probe::help_window();
    EXPECT_NE(GetClassLongPtrA(help, GCLP_HICON), 0u);
    EXPECT_NE(GetClassLongPtrA(help, GCLP_HICONSM), 0u);
    ShowWindow(help, SW_MINIMIZE);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    EXPECT_FALSE(IsIconic(help));
    EXPECT_TRUE(IsWindowVisible(help));
  });
}

TEST(HelpWindowWin32, FrameIsAFixedOwnedWindowOnTop) {
  probe::open_and_check([] {
    HWND help = probe::help_window();
    EXPECT_EQ(window_text(help), kCaptionBytes);
    RECT r;
    GetWindowRect(help, &r);
    EXPECT_EQ(r.right - r.left, 294);
    EXPECT_EQ(r.bottom - r.top, 242);

    const LONG_PTR style = GetWindowLongPtrA(help, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    const LONG_PTR ex_style = GetWindowLongPtrA(help, GWL_EXSTYLE);
    EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
    EXPECT_FALSE(ex_style & WS_EX_APPWINDOW);
    // An owned window gets no taskbar button; its owner is never shown.
    HWND owner = GetWindow(help, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_TRUE(IsWindowVisible(help));

    // The background drags the window like its caption bar.
    POINT background{136, 195};
    ClientToScreen(help, &background);
    EXPECT_EQ(SendMessageA(help, WM_NCHITTEST, 0, MAKELPARAM(background.x, background.y)), HTCAPTION);
  });
}

TEST(HelpWindowWin32, ControlsFontEditStylesAndColours) {
  probe::open_and_check([] {
    HWND help = probe::help_window();
    HWND edit = probe::control_window(HelpControl::编辑框1);
    // One font for all: SimSun at 12 pixels, as the main window has.
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(edit, WM_GETFONT, 0, 0));
    LOGFONTA face{};
    ASSERT_EQ(GetObjectA(font, sizeof face, &face), static_cast<int>(sizeof face));
    EXPECT_STREQ(face.lfFaceName, "SimSun");
    EXPECT_EQ(face.lfHeight, 12);
    EXPECT_EQ(face.lfCharSet, GB2312_CHARSET);
    for (HelpControl id : {HelpControl::按钮1, HelpControl::按钮2}) {
      HWND control = probe::control_window(id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)), font);
    }

    EXPECT_EQ(probe::text_of(HelpControl::编辑框1).size(), 258u);
    const LONG_PTR style = GetWindowLongPtrA(edit, GWL_STYLE);
    EXPECT_EQ(style & (ES_MULTILINE | ES_WANTRETURN), ES_MULTILINE | ES_WANTRETURN);
    EXPECT_FALSE(style & (WS_VSCROLL | WS_HSCROLL));
    EXPECT_TRUE(GetWindowLongPtrA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_GT(static_cast<unsigned long>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0)), 1000000ul);

    // Black text on the button face.
    HDC dc = GetDC(edit);
    LRESULT brush = SendMessageA(help, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    ReleaseDC(edit, dc);
  });
}

TEST(HelpWindowWin32, EveryTextIsWhole) {
  probe::open_and_check([] {
    HWND help = probe::help_window();
    RECT client;
    GetClientRect(help, &client);
    for (const HelpControlEntry& entry : help_window_controls()) {
      // Inside the client area, which a caption bar grown with the DPI must
      // not have eaten into.
      HWND control = probe::control_window(entry.id);
      RECT place;
      GetWindowRect(control, &place);
      MapWindowPoints(nullptr, help, reinterpret_cast<POINT*>(&place), 2);
      EXPECT_LE(place.right, client.right);
      EXPECT_LE(place.bottom, client.bottom);
    }

    // Every line of the help text within the edit box's formatting rectangle.
    HWND edit = probe::control_window(HelpControl::编辑框1);
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(edit, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics;
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    RECT format;
    SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const auto lines = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    EXPECT_LE(lines, 13) << "ten lines, three of them wrapped once";
    EXPECT_LE(lines * metrics.tmHeight, format.bottom - format.top);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  });
}

bool g_open_at_quit = false;

void CALLBACK quit_while_open(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_open_at_quit = probe::help_window() != nullptr;
  PostQuitMessage(3);
}

TEST(HelpWindowWin32, AQuitMessageEndsTheLoopAndIsPassedOn) {
  g_open_at_quit = false;
  // The quit arrives while the window is open; the window must close and the
  // quit must still reach the outer loop.
  UINT_PTR timer = SetTimer(nullptr, 0, 50, quit_while_open);
  open_help_window();
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_open_at_quit);
  EXPECT_EQ(probe::help_window(), nullptr);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
}

}  // namespace
}  // namespace tamsel
