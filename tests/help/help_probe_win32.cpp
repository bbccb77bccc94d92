// The help probe over the Win32 help window: its child windows and messages.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/help_window.h"
#include "help/help_layout.h"
#include "help/help_text.h"
#include "help_probe.h"
#include "help_probe_win32.h"
#include "support/window_text_win32.h"

namespace tamsel::help_probe {

namespace {
std::function<void()> g_check;
bool g_ran = false;

HWND edit() { return FindWindowExA(help_window(), nullptr, "Edit", nullptr); }

// Fires once inside the help window's loop: runs the check, then presses Esc
// in the edit box, which must close the window.
void CALLBACK on_open(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND help = help_window();
  g_ran = true;
  ASSERT_NE(help, nullptr);
  g_check();
  PostMessageA(edit(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
}

// Last resort so that a window which ignores Esc fails the test instead of
// hanging it.
void CALLBACK on_stuck(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  ADD_FAILURE() << "the help window did not close on Esc";
  if (HWND help = help_window()) SendMessageA(help, WM_CLOSE, 0, 0);
}
}  // namespace

HWND help_window() { return FindWindowA(nullptr, kHelpCaption); }

// The buttons are the window's Button children in creation order.
HWND control_window(HelpControl id) {
  HWND help = help_window();
  if (!help) return nullptr;
  if (id == HelpControl::编辑框1) return edit();
  HWND first = FindWindowExA(help, nullptr, "Button", nullptr);
  if (id == HelpControl::按钮1 || !first) return first;
  return FindWindowExA(help, first, "Button", nullptr);
}

void open_and_check(const std::function<void()>& check) {
  g_check = check;
  g_ran = false;
  UINT_PTR open_timer = SetTimer(nullptr, 0, 50, on_open);
  UINT_PTR stuck_timer = SetTimer(nullptr, 0, 10000, on_stuck);
  open_help_window();
  KillTimer(nullptr, open_timer);
  KillTimer(nullptr, stuck_timer);
  g_check = nullptr;
  EXPECT_TRUE(g_ran);
  EXPECT_EQ(help_window(), nullptr) << "the window outlives its opening";
}

Text caption() { return test::window_text(help_window()); }

Point frame_origin() {
  RECT outer;
  GetWindowRect(help_window(), &outer);
  return {outer.left, outer.top};
}

Area primary_screen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

bool enabled() { return IsWindowEnabled(help_window()) != FALSE; }

bool has_control(HelpControl id) { return control_window(id) != nullptr; }

Area place_of(HelpControl id) {
  HWND child = control_window(id);
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Text text_of(HelpControl id) { return test::window_text(control_window(id)); }

bool has_focus(HelpControl id) { return GetFocus() == control_window(id); }

void set_edit_text(const Text& text) { SetWindowTextA(edit(), text.c_str()); }

void click(HelpControl button) { SendMessageA(control_window(button), BM_CLICK, 0, 0); }

struct OtherWindow::Parts {
  HWND window = nullptr;
};

OtherWindow::OtherWindow() : parts_(std::make_unique<Parts>()) {
  parts_->window = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
}

OtherWindow::~OtherWindow() { DestroyWindow(parts_->window); }

bool OtherWindow::shown() const { return IsWindowVisible(parts_->window) != FALSE; }

void OtherWindow::activate() { SetForegroundWindow(parts_->window); }

// Activation under Wine follows the X server's focus: let its messages in.
bool OtherWindow::active() {
  for (int i = 0; i < 100 && GetForegroundWindow() != parts_->window; ++i) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(20);
  }
  return GetForegroundWindow() == parts_->window;
}
void OtherWindow::disable() { EnableWindow(parts_->window, FALSE); }

// A disabled top-level window gets neither mouse nor keyboard input.
bool OtherWindow::takes_input() { return IsWindowEnabled(parts_->window) != FALSE; }

}  // namespace tamsel::help_probe
