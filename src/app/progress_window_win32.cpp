// The progress window on Windows, for archives: an always-on-top popup
// titled "备份" with a close box, the item's name, a common progress bar and
// "取消". It is made hidden at the opening and appears at the first update
// half a second later. From its opening to its end the program's other
// top-level windows are disabled (as during the shell's copy), and every
// update dispatches the waiting messages, so that all windows keep repainting
// and this one can be moved. A copy gets no window here: the shell shows its
// own dialog.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <memory>

#include "app/layout.h"
#include "app/program_window_win32.h"
#include "app/progress_window.h"
#include "app/window_font_win32.h"
#include "base/clock.h"
#include "shell/modal_guard_win32.h"

namespace tamsel {

namespace {

const char kClassName[] = "TamselArchiveProgress";
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 104;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
constexpr std::int64_t kShowAfterMs = 500;

// The window's cancel: "取消" (and Esc, through IsDialogMessage) sends
// IDCANCEL, the close box WM_CLOSE. The window goes at once; the work stops
// behind it.
LRESULT CALLBACK progress_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (refuse_minimising(window, message, w)) return 0;
  const bool cancels = (message == WM_COMMAND && LOWORD(w) == IDCANCEL) || message == WM_CLOSE;
  if (!cancels) return DefWindowProcA(window, message, w, l);
  if (auto* cancelled = reinterpret_cast<bool*>(GetWindowLongPtrA(window, GWLP_USERDATA))) *cancelled = true;
  ShowWindow(window, SW_HIDE);
  return 0;
}

bool register_class() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    WNDCLASSA cls{};
    cls.lpfnWndProc = progress_procedure;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.hIcon = program_icon(false);
    cls.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = kClassName;
    return RegisterClassA(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

// Dispatches what is waiting; keys for the window go through its dialog
// keys (Esc). A quit message is put back for the main loop.
void pump_messages(HWND dialog) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (dialog && IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Paints the whole window now. A change repaints everything, not only the
// bar: a window shown inside a drop may not yet be on screen when it first
// paints (Wine maps it later), and what was drawn before would be lost.
void repaint(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Centred on the owner's monitor work area, or on the primary screen.
POINT centred_position(HWND owner, int width, int height) {
  Area area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &info)) {
      const RECT& work = info.rcWork;
      area = Area{work.left, work.top, work.right - work.left, work.bottom - work.top};
    }
  }
  const Point at = centred_in(area, width, height);
  return POINT{at.x, at.y};
}

HWND make_child(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int width, int height,
                int id) {
  HWND child = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (child) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(window_font()), FALSE);
  return child;
}

int shown_percent(const ProgressState& state) { return static_cast<int>(part_done(state) * 100); }

class ArchiveWindow final : public Progress {
 public:
  explicit ArchiveWindow(const Text& item_name) {
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const POINT at = centred_position(owner_, width, height);
    window_ = CreateWindowExA(kExStyle, kClassName, "备份", kStyle, at.x, at.y, width, height, owner_, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (!window_) return;
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&cancelled_));
    const int inner = kClientWidth - 2 * kMargin;
    make_child(window_, "STATIC", item_name.c_str(), SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kMargin, kMargin, inner,
               18, 0);
    bar_ = make_child(window_, PROGRESS_CLASSA, nullptr, 0, kMargin, 38, inner, 20, 0);
    if (bar_) SendMessageA(bar_, PBM_SETRANGE32, 0, 100);
    cancel_ = make_child(window_, "BUTTON", "取消", WS_TABSTOP | BS_PUSHBUTTON, kClientWidth - kMargin - kButtonWidth,
                         kClientHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, IDCANCEL);
  }

  ~ArchiveWindow() override {
    // The window goes first, then the other windows are enabled again.
    if (window_) DestroyWindow(window_);
    guard_.reset();
  }

  ArchiveWindow(const ArchiveWindow&) = delete;
  ArchiveWindow& operator=(const ArchiveWindow&) = delete;

  bool created() const { return window_ != nullptr; }

  bool update(const ProgressState& state) override {
    if (!cancelled_) {
      const int percent = shown_percent(state);
      if (!shown_ && steady_milliseconds() - opened_at_ >= kShowAfterMs) {
        shown_ = true;
        show_percent(percent);
        ShowWindow(window_, SW_SHOWNORMAL);
        if (cancel_) SetFocus(cancel_);
        repaint(window_);
      } else if (shown_ && percent != percent_) {
        show_percent(percent);
        repaint(window_);
      }
    }
    pump_messages(window_);
    return !cancelled_;
  }

 private:
  void show_percent(int percent) {
    percent_ = percent;
    if (bar_) SendMessageA(bar_, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  }

  HWND owner_ = GetActiveWindow();
  // Made before the window, so that the window itself stays enabled.
  std::unique_ptr<ModalGuard> guard_ = std::make_unique<ModalGuard>();
  const std::int64_t opened_at_ = steady_milliseconds();
  HWND window_ = nullptr;
  HWND bar_ = nullptr;
  HWND cancel_ = nullptr;
  int percent_ = -1;
  bool shown_ = false;
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Progress> open_progress_window(ProgressKind kind, const Text& item_name) {
  if (kind != ProgressKind::Archive || !register_class()) return nullptr;
  auto window = std::make_unique<ArchiveWindow>(item_name);
  if (!window->created()) return nullptr;
  return window;
}

struct DropProgressWindows::Kept {};

DropProgressWindows::DropProgressWindows() = default;
DropProgressWindows::~DropProgressWindows() = default;

std::unique_ptr<Progress> DropProgressWindows::open(ProgressKind kind, const Text& item_name) {
  return open_progress_window(kind, item_name);
}

}  // namespace tamsel
