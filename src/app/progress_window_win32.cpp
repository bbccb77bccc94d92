// The progress window on Windows, for archives: an owned, always-on-top popup
// with a caption and no close box, a static text with the item's name and a
// common progress bar. While it is shown the program's other top-level
// windows are disabled (as during the shell's copy), and every step
// dispatches the waiting messages so that all windows keep repainting. A copy
// gets no window here: the shell shows its own dialog.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "app/layout.h"
#include "app/progress_window.h"
#include "shell/modal_guard_win32.h"

namespace tamsel {

namespace {

const char kClassName[] = "TamselArchiveProgress";
constexpr int kWidth = 340;
constexpr int kHeight = 120;

LRESULT CALLBACK progress_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  // The archive cannot be stopped halfway; the window closes when it is done.
  if (message == WM_CLOSE) return 0;
  return DefWindowProcA(window, message, w, l);
}

bool register_class() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    WNDCLASSA cls{};
    cls.lpfnWndProc = progress_procedure;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = kClassName;
    return RegisterClassA(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

// Dispatches what is waiting; a quit message is put back for the main loop.
void pump_messages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Paints the whole window now. A step repaints everything, not only the bar:
// a window shown inside a drop may not yet be on screen when it first paints
// (Wine maps it later), and what was drawn before would be lost.
void repaint(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Centred on the owner's monitor work area, or on the primary screen.
POINT centred_position(HWND owner) {
  Area area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &info)) {
      const RECT& work = info.rcWork;
      area = Area{work.left, work.top, work.right - work.left, work.bottom - work.top};
    }
  }
  const Point at = centred_in(area, kWidth, kHeight);
  return POINT{at.x, at.y};
}

class ArchiveWindow final : public Progress {
 public:
  explicit ArchiveWindow(const Text& item_name) {
    HWND owner = GetActiveWindow();
    POINT at = centred_position(owner);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kClassName, "备份", WS_POPUP | WS_CAPTION, at.x,
                              at.y, kWidth, kHeight, owner, nullptr, instance, nullptr);
    if (!window_) return;
    RECT client;
    GetClientRect(window_, &client);
    const int inner = client.right - 24;
    HWND name = CreateWindowExA(0, "STATIC", item_name.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX |
                                SS_ENDELLIPSIS, 12, 12, inner, 18, window_, nullptr, instance, nullptr);
    bar_ = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE, 12, 40, inner, 20, window_, nullptr,
                           instance, nullptr);
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    if (name) SendMessageA(name, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (bar_) SendMessageA(bar_, PBM_SETRANGE32, 0, 100);
    ShowWindow(window_, SW_SHOWNORMAL);
    repaint(window_);
    pump_messages();
  }

  ~ArchiveWindow() override {
    // The window goes first, then the other windows are enabled again.
    if (window_) DestroyWindow(window_);
    guard_.reset();
    pump_messages();
  }

  ArchiveWindow(const ArchiveWindow&) = delete;
  ArchiveWindow& operator=(const ArchiveWindow&) = delete;

  bool created() const { return window_ != nullptr; }

  // The percentage is done of total items (an archive reports hundredths).
  bool update(const ProgressState& state) override {
    const std::uint64_t total = std::max<std::uint64_t>(state.total.items, 1);
    const int shown = static_cast<int>(std::min<std::uint64_t>(state.done.items * 100 / total, 100));
    if (shown != shown_) {
      shown_ = shown;
      if (bar_) SendMessageA(bar_, PBM_SETPOS, shown, 0);
      repaint(window_);
    }
    pump_messages();
    return true;  // an archive cannot be stopped halfway
  }

 private:
  // Made before the window, so that the window itself stays enabled.
  std::unique_ptr<ModalGuard> guard_ = std::make_unique<ModalGuard>();
  HWND window_ = nullptr;
  HWND bar_ = nullptr;
  int shown_ = -1;
};

}  // namespace

std::unique_ptr<Progress> open_progress_window(ProgressKind kind, const Text& item_name) {
  if (kind != ProgressKind::Archive || !register_class()) return nullptr;
  auto window = std::make_unique<ArchiveWindow>(item_name);
  if (!window->created()) return nullptr;
  return window;
}

}  // namespace tamsel
