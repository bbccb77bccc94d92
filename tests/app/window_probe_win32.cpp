// The window probe over the Win32 MainWindow: its child windows and messages.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "app/drop_target_win32.h"
#include "app/label_details_win32.h"
#include "app/main_window_win32.h"
#include "support/window_text_win32.h"
#include "window_probe.h"

namespace tamsel::test {

namespace {
// Hidden owner of the main window, kept so close_main_window can destroy both: Win32 destroys
// owned windows along with their owner.
HWND g_owner = nullptr;

HWND window() { return main_window(); }
HWND control(Control id) { return control_window(id); }

RECT rect_in_parent(HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  // GetWindowRect gives screen coordinates; the RECT's two corners, read as two POINTs, are mapped
  // into the parent's client coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Maps a dialog control id back to its Control by a linear search of the registry; ids of child
// windows outside the registry give nullopt.
std::optional<Control> control_of(int id) {
  for (const ControlEntry& entry : main_window_controls()) {
    if (control_id(entry.id) == id) return entry.id;
  }
  return std::nullopt;
}
}  // namespace

void open_main_window() {
  // OLE is started before any window exists and stopped in close_main_window only after the
  // windows are gone and their messages handled.
  OleInitialize(nullptr);
  g_owner = create_owner_window();
  create_main_window(g_owner);
}

void close_main_window() {
  if (g_owner) DestroyWindow(g_owner);
  g_owner = nullptr;
  pump();
  OleUninitialize();
}

void pump() {
  MSG message;
  // Removes and dispatches every message already queued for this thread, then returns instead of
  // waiting for more.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

Text window_caption() { return window_text(window()); }
bool window_visible() { return IsWindowVisible(window()) != FALSE; }

bool window_fixed() {
  LONG style = GetWindowLongA(window(), GWL_STYLE);
  // Fixed means a caption with a system menu, and so a close box, but no sizing border and no
  // minimize or maximize box.
  return (style & WS_CAPTION) && (style & WS_SYSMENU) && !(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

bool window_on_top() { return (GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

bool window_off_taskbar() {
  // An owned window without WS_EX_APPWINDOW gets no taskbar button; its
  // owner is never shown.
  HWND owner = GetWindow(window(), GW_OWNER);
  return owner && !IsWindowVisible(owner) && !(GetWindowLongA(window(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

Point frame_origin() {
  RECT outer;
  // GetWindowRect includes the non-client frame and is in screen coordinates.
  GetWindowRect(window(), &outer);
  return {outer.left, outer.top};
}

// The primary monitor's top-left corner is always the origin of screen coordinates, so only its
// size is queried.
Area primary_screen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

bool has_control(Control id) { return control(id) != nullptr; }

bool parent_is(Control id, std::optional<Control> parent) {
  return GetParent(control(id)) == (parent ? control(*parent) : window());
}

Area place_of(Control id) {
  RECT r = rect_in_parent(control(id));
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Text text_of(Control id) { return window_text(control(id)); }

std::vector<Control> children_of(std::optional<Control> parent) {
  // Child windows keep the order of their creation among their siblings.
  std::vector<Control> list;
  HWND owner = parent ? control(*parent) : window();
  // Only direct children are walked; those whose control id names no Control are left out.
  for (HWND c = GetWindow(owner, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (auto id = control_of(GetDlgCtrlID(c))) list.push_back(*id);
  }
  return list;
}

// An indeterminate check state reads as unchecked.
bool checked(Control radio) { return SendMessageA(control(radio), BM_GETCHECK, 0, 0) == BST_CHECKED; }

namespace {
struct TooltipSearch {
  HWND owner;
  HWND found = nullptr;
};

// Returns TRUE to go on and FALSE to stop at the first tooltip window owned by the searched
// window; class names compare without regard to case.
BOOL CALLBACK find_tooltip(HWND candidate, LPARAM data) {
  auto* search = reinterpret_cast<TooltipSearch*>(data);
  char name[64] = {};
  GetClassNameA(candidate, name, sizeof name);
  if (lstrcmpiA(name, TOOLTIPS_CLASSA) != 0 || GetWindow(candidate, GW_OWNER) != search->owner) return TRUE;
  search->found = candidate;
  return FALSE;
}
}  // namespace

// The MainWindow's tooltip control is a top-level window of this thread that
// the MainWindow owns.
Text tooltip_of(Control label) {
  TooltipSearch search{window()};
  // EnumThreadWindows visits only top-level windows of the thread, which is why the tooltip is
  // searched this way; found stays null when nothing matches.
  EnumThreadWindows(GetCurrentThreadId(), find_tooltip, reinterpret_cast<LPARAM>(&search));
  return label_tooltip_text(control(label), search.found);
}

// Sent messages are handled before SendMessageA returns, so each input has taken effect on return;
// the mouse messages go straight to the control at client point (3, 3), bypassing the input queue.
void click(Control button) { SendMessageA(control(button), BM_CLICK, 0, 0); }
void press_left(Control id) { SendMessageA(control(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3)); }
void release_left(Control id) { SendMessageA(control(id), WM_LBUTTONUP, 0, MAKELPARAM(3, 3)); }
void click_right(Control id) {
  SendMessageA(control(id), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
  SendMessageA(control(id), WM_RBUTTONUP, 0, MAKELPARAM(3, 3));
}

bool drop_target_registered() {
  // A second registration on the same window is refused once ours holds.
  IDropTarget* other = main_drop_component()->target();
  return RegisterDragDrop(window(), other) == DRAGDROP_E_ALREADYREGISTERED;
}

bool drop_target_registers_again() { return register_drop_target(*main_drop_component(), window()); }

Text awkward_folder() { return "D:\\R&D \xB1\xB8\xB7\xDD"; }  // an ampersand and GBK bytes

}  // namespace tamsel::test
