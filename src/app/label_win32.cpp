/*
 * Registers one window class and makes labels whose state lives in the window itself: the text as
 * window text, and two extra window slots holding the font handle and the flag bits. label_proc
 * paints the client area itself, either one black line centred vertically or red text wrapped by
 * draw_wrapped. For the frame, it lets the system draw it first and overdraws the outer rings
 * while highlighted. set_label_highlight flips a bit beside the creation flags and repaints the
 * frame at once. A left press goes straight to the parent as WM_COMMAND.
 */
#include "app/label_win32.h"

#include <string_view>
#include <vector>

namespace tamsel {

namespace {
constexpr char kLabelClass[] = "TamselLabel";
constexpr int kFontSlot = 0;
// The flags sit one LONG_PTR after the font, and cbWndExtra reserves exactly these two slots.
constexpr int kFlagsSlot = sizeof(LONG_PTR);
// Kept clear of kLabelWrapRed (0x0001), so the creation flag and the highlight share one slot.
constexpr DWORD kHighlighted = 0x0100;

DWORD flags_of(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, kFlagsSlot)); }

// The frame as the system draws it, then, while highlighted, its outer
// dialog frame in the highlight colour.
void paint_frame(HWND window, WPARAM region) {
  // The system's frame comes first; the highlight replaces only its outer dialog frame.
  DefWindowProcA(window, WM_NCPAINT, region, 0);
  if (!(flags_of(window) & kHighlighted)) return;
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT area;
  GetWindowRect(window, &area);
  // A window DC's origin is the window's top left, so the screen rectangle is moved to start at
  // 0,0.
  OffsetRect(&area, -area.left, -area.top);
  const int thickness = GetSystemMetrics(SM_CXDLGFRAME);
  // One ring per pixel of thickness, shrinking inwards: a thickness of 3 draws the three outermost
  // rings.
  for (int i = 0; i < thickness; ++i) {
    FrameRect(dc, &area, GetSysColorBrush(COLOR_HIGHLIGHT));
    InflateRect(&area, -1, -1);
  }
  ReleaseDC(window, dc);
}

// Width in pixels of the first length bytes in the font selected into dc.
int advance(HDC dc, const char* text, std::size_t length) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(length), &size);
  return size.cx;
}

// Windows breaks double-byte text between any two characters. Wine breaks it
// by Unicode's rules, which keep the curly quotes with their neighbours and
// give the instruction a third line that the label has no room for; so the
// label breaks its lines itself, as Windows does: after a space, or on either
// side of a double-byte character, one line every font height.
void draw_wrapped(HDC dc, std::string_view text, const RECT& area) {
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  const int width = area.right - area.left;
  int y = area.top;
  for (std::size_t start = 0;;) {
    // Each CR LF ends a paragraph; an empty paragraph, as at the instruction's start, still runs
    // the do loop once and leaves a blank line.
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view rest = text.substr(start, end - start);
    do {
      std::size_t take = 0;
      for (std::size_t i = 0; i < rest.size();) {
        // A lead byte as the last byte has no trail byte and counts as a single-byte character.
        const bool wide = IsDBCSLeadByte(static_cast<BYTE>(rest[i])) && i + 1 < rest.size();
        const std::size_t next = i + (wide ? 2 : 1);
        if (advance(dc, rest.data(), next) > width) {
          if (take == 0) take = next;  // a character too wide for any line
          break;
        }
        const bool next_wide = next < rest.size() && IsDBCSLeadByte(static_cast<BYTE>(rest[next]));
        // take marks the last allowed break. For "ab cd" where only "ab " fits, take becomes 3
        // after the space; 'd' overflows, and the line is "ab " with "cd" left.
        if (wide || next_wide || rest[i] == ' ' || next == rest.size()) take = next;
        i = next;
      }
      TextOutA(dc, area.left, y, rest.data(), static_cast<int>(take));
      y += metrics.tmHeight;
      rest.remove_prefix(take);
    } while (!rest.empty());
    if (end == text.size()) break;
    start = end + 2;
  }
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT area;
  GetClientRect(window, &area);
  // The whole client area is filled here, which is why WM_ERASEBKGND can skip erasing.
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));

  int length = GetWindowTextLengthA(window);
  // One byte more than the length for the terminator GetWindowTextA writes.
  std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(window, text.data(), length + 1);

  auto font = reinterpret_cast<HFONT>(GetWindowLongPtrA(window, kFontSlot));
  // With no font set, the DC's default font is used and nothing is restored.
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  DWORD flags = flags_of(window);
  SetBkMode(dc, TRANSPARENT);
  if (flags & kLabelWrapRed) {
    SetTextColor(dc, RGB(255, 0, 0));
    draw_wrapped(dc, std::string_view(text.data(), static_cast<std::size_t>(length)), area);
  } else {
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, text.data(), length, &area, DT_NOPREFIX | DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  }
  if (old_font) SelectObject(dc, old_font);
  EndPaint(window, &ps);
}

LRESULT CALLBACK label_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: paint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCPAINT: paint_frame(window, wparam); return 0;
    case WM_SETFONT:
      SetWindowLongPtrA(window, kFontSlot, static_cast<LONG_PTR>(wparam));
      // The low word of lparam is WM_SETFONT's redraw flag.
      if (LOWORD(lparam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return GetWindowLongPtrA(window, kFontSlot);
    case WM_SETTEXT: {
      // The text is stored first, then painted at once, and accessibility clients are told the
      // name changed.
      LRESULT result = DefWindowProcA(window, message, wparam, lparam);
      InvalidateRect(window, nullptr, TRUE);
      UpdateWindow(window);
      NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
      return result;
    }
    case WM_LBUTTONDOWN:
      SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), STN_CLICKED),
                   reinterpret_cast<LPARAM>(window));
      return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
  }
}

// registered stays false after a failed registration, so the next call tries again.
void register_label_class() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA window_class = {};
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = label_proc;
  window_class.cbWndExtra = 2 * sizeof(LONG_PTR);
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window_class.lpszClassName = kLabelClass;
  registered = RegisterClassA(&window_class) != 0;
}
}  // namespace

HWND create_label(HWND parent, int id, const char* text, int x, int y, int width, int height, DWORD ex_style,
                  DWORD flags) {
  register_label_class();
  HWND label = CreateWindowExA(ex_style, kLabelClass, text, WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (label) SetWindowLongPtrA(label, kFlagsSlot, static_cast<LONG_PTR>(flags));
  return label;
}

void set_label_highlight(HWND label, bool on) {
  const DWORD flags = flags_of(label);
  // An unchanged state returns without a redraw; RDW_FRAME is what makes WM_NCPAINT, and so
  // paint_frame, run.
  const DWORD now = on ? flags | kHighlighted : flags & ~kHighlighted;
  if (now == flags) return;
  SetWindowLongPtrA(label, kFlagsSlot, static_cast<LONG_PTR>(now));
  RedrawWindow(label, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace tamsel
