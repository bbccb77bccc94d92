/*
 * Builds the Win32 MainWindow and its child controls from the layout table, and lets the rest of
 * the program read and set those controls through a ControlHost. create_main_window registers the
 * two window classes, creates the topmost window, stores a new MainWindowState in the front end's
 * state, creates each control under its table parent, then installs the state's WindowControls as
 * program().controls and links the drop highlight to the instruction label. main_proc sends clicks
 * to control_activated by window identifier and paints controls in the button-face colour. On
 * destruction it revokes the drop target and uninstalls the host, and it releases the state at
 * WM_NCDESTROY.
 */
#include "app/main_window_win32.h"

#include <array>
#include <memory>
#include <vector>

#include "app/front_end_state_win32.h"
#include "app/frontend.h"
#include "app/label_details_win32.h"
#include "app/label_win32.h"
#include "app/layout.h"
#include "app/program_end_win32.h"
#include "app/program_window_win32.h"
#include "app/window_font_win32.h"
#include "base/events.h"
#include "base/program.h"

namespace tamsel {

namespace {
constexpr char kMainClass[] = "TamselMainWindow";
constexpr char kOwnerClass[] = "TamselOwner";
// Child window identifiers are this plus the Control's index, so twelve controls take 1001 to
// 1012; control_clicked maps an identifier back by subtraction.
constexpr int kFirstControlId = 1001;
// Every Control's index must be below this, since index_of is used directly as an index into
// arrays of this size.
constexpr std::size_t kControlCount = 12;

std::size_t index_of(Control id) { return static_cast<std::size_t>(id); }

// The control operations over the MainWindow's child windows.
class WindowControls final : public ControlHost {
 public:
  // Keeps a reference to the controls array, not a copy, so the host must not outlive the
  // MainWindowState that holds both.
  explicit WindowControls(const std::array<HWND, kControlCount>& windows) : windows_(windows) {}

  // A control that is not a label gives empty text. The buffer holds the length plus the
  // terminator. If the text shrank between the two calls, only the copied characters are kept; a
  // failed copy (0) gives empty text.
  Text caption(Control label) const override {
    HWND window = labelled(label);
    if (!window) return Text();
    int length = GetWindowTextLengthA(window);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(window, buffer.data(), length + 1);
    return Text(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
  }

  void set_caption(Control label, const Text& text) override {
    if (HWND window = labelled(label)) SetWindowTextA(window, text.c_str());
  }

  // Details are kept in details_, not read back from the window.
  Text details(Control label) const override {
    HWND window = labelled(label);
    return window ? details_[index_of(label)] : Text();
  }

  void set_details(Control label, const Text& text) override {
    HWND window = labelled(label);
    if (!window) return;
    // Stored before it is shown, so that details() returns what was last set.
    details_[index_of(label)] = text;
    set_label_details(window, text, tooltip_);
  }

  // False for a control that is not a radio button; BST_INDETERMINATE also counts as not selected.
  bool selected(Control radio) const override {
    HWND window = radio_window(radio);
    return window && SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  void set_selected(Control radio, bool on) override {
    if (HWND window = radio_window(radio)) {
      SendMessageA(window, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }

 private:
  // The layout table decides each control's kind. Asking for a control as the wrong kind yields
  // nullptr, which every operation above treats as no control: empty text, no change, not
  // selected.
  HWND of_kind(Control id, ControlKind kind) const {
    return control_entry(id).kind == kind ? windows_[index_of(id)] : nullptr;
  }
  HWND labelled(Control id) const { return of_kind(id, ControlKind::Label); }
  HWND radio_window(Control id) const { return of_kind(id, ControlKind::RadioButton); }

  const std::array<HWND, kControlCount>& windows_;
  std::array<Text, kControlCount> details_;
  HWND tooltip_ = nullptr;  // owned by the MainWindow, destroyed with it
};

}  // namespace

// The MainWindow and its controls, kept in the front end's state.
struct MainWindowState {
  HWND window = nullptr;
  std::array<HWND, kControlCount> controls{};
  // Declared after controls, which it references, so that the array exists before the host is
  // built.
  WindowControls host{controls};
  DropComponent drop{[](const std::vector<Text>& paths) {
    // Dropped paths go to whatever dropped handler the program holds at the moment of the drop;
    // with none set, they are ignored.
    if (auto& dropped = program().events.dropped) dropped(paths);
  }};
};

namespace {

// A click on a control, by its window identifier.
void control_clicked(int id, WORD code) {
  // Identifiers outside 1001..1012 are ignored. For example, 1004 becomes the Control of index 3.
  if (id < kFirstControlId || id >= kFirstControlId + static_cast<int>(kControlCount)) return;
  auto control = static_cast<Control>(id - kFirstControlId);
  // Labels tell of a press by STN_CLICKED, buttons of a click by BN_CLICKED.
  WORD activated = control_entry(control).kind == ControlKind::Label ? STN_CLICKED : BN_CLICKED;
  if (code == activated) control_activated(control);
}

// Both the text background and the returned brush use the button face, matching the window class's
// background.
LRESULT button_face(HDC dc) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// Group boxes are the parents of their radio buttons: they pass the buttons'
// notifications and colour requests on to the MainWindow.
LRESULT CALLBACK group_box_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The box's own procedure, saved in its user data by create_control, handles every message not
  // listed below.
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    // Without this, a radio button's BN_CLICKED would stop at the group box, its parent, and never
    // reach control_clicked.
    case WM_CTLCOLORSTATIC: return SendMessageA(GetParent(window), message, wparam, lparam);
    case WM_ERASEBKGND: {
      RECT area;
      GetClientRect(window, &area);
      FillRect(reinterpret_cast<HDC>(wparam), &area, GetSysColorBrush(COLOR_BTNFACE));
      // Returning 1 tells the system that the background is already erased.
      return 1;
    }
    default: return CallWindowProcA(original, window, message, wparam, lparam);
  }
}

LRESULT CALLBACK main_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Checked before anything else, so that a minimise command goes no further.
  if (refuse_minimising(window, message, wparam)) return 0;
  switch (message) {
    case WM_COMMAND:
      // An lparam of 0 means that no control window sent the command.
      if (LOWORD(wparam) == IDCANCEL && lparam == 0) {
        // Esc, through the message loop's dialog keys: closes as the close box does.
        SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
      }
      control_clicked(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: return button_face(reinterpret_cast<HDC>(wparam));
    case WM_NCACTIVATE:
      // The caption bar stays drawn active while the window is enabled.
      if (IsWindowEnabled(window)) return DefWindowProcA(window, message, TRUE, lparam);
      break;
    case WM_DESTROY:
      // Only the MainWindow recorded in the front end's state tears it down, and the host is
      // uninstalled only if it is still the installed one.
      if (front_end().main_window && front_end().main_window->window == window) {
        front_end().main_window->drop.revoke();
        if (program().controls == &front_end().main_window->host) program().controls = nullptr;
      }
      // May post the quit message when no other visible window of this thread remains.
      program_window_destroyed(window);
      return 0;
    case WM_NCDESTROY:
      // Released at WM_NCDESTROY, the window's last message, so that the state outlives all of the
      // window's earlier messages.
      if (front_end().main_window && front_end().main_window->window == window) front_end().main_window.reset();
      break;
    default: break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

bool register_classes() {
  // Once both classes are registered, later calls return at once. If the main class fails, the
  // owner class is not tried, and false is returned.
  static bool registered = false;
  if (registered) return true;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA main_class = {};
  main_class.lpfnWndProc = main_proc;
  main_class.hInstance = instance;
  main_class.hIcon = program_icon(false);
  main_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // A system colour index plus one is the Win32 way of naming a system colour as a class brush.
  main_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  main_class.lpszClassName = kMainClass;

  WNDCLASSA owner_class = {};
  // The owner needs no behaviour of its own: it exists only to own the MainWindow and is never
  // shown.
  owner_class.lpfnWndProc = DefWindowProcA;
  owner_class.hInstance = instance;
  owner_class.lpszClassName = kOwnerClass;

  registered = RegisterClassA(&main_class) != 0 && RegisterClassA(&owner_class) != 0;
  return registered;
}

HWND create_control(const ControlEntry& entry, HWND parent, HFONT font) {
  // For a child window, the menu parameter carries its identifier.
  auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id(entry.id)));
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HWND window = nullptr;
  switch (entry.kind) {
    case ControlKind::Label: {
      // Only the instruction label 标签3 gets the sunken, framed edges and the kLabelWrapRed style.
      bool instruction = entry.id == Control::标签3;
      window = create_label(parent, control_id(entry.id), entry.text, entry.x, entry.y, entry.width, entry.height,
                            instruction ? WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME : 0, instruction ? kLabelWrapRed : 0);
      break;
    }
    case ControlKind::GroupBox:
      window = CreateWindowExA(WS_EX_CONTROLPARENT, "BUTTON", entry.text, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, entry.x,
                               entry.y, entry.width, entry.height, parent, menu, instance, nullptr);
      if (window) {
        // SetWindowLongPtrA returns the previous procedure, which is kept in the box's user data
        // for group_box_proc to call.
        LONG_PTR original = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(group_box_proc));
        SetWindowLongPtrA(window, GWLP_USERDATA, original);
      }
      break;
    case ControlKind::RadioButton: {
      // The first radio button of a group box starts its exclusive group.
      bool first = GetWindow(parent, GW_CHILD) == nullptr;
      DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_VCENTER;
      if (first) style |= WS_GROUP | WS_TABSTOP;
      window = CreateWindowExA(0, "BUTTON", entry.text, style, entry.x, entry.y, entry.width, entry.height, parent,
                               menu, instance, nullptr);
      break;
    }
    case ControlKind::PushButton:
      window = CreateWindowExA(0, "BUTTON", entry.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, entry.x,
                               entry.y, entry.width, entry.height, parent, menu, instance, nullptr);
      break;
  }
  // No redraw is asked for, as the MainWindow is created without WS_VISIBLE.
  if (window) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return window;
}
}  // namespace

// The inverse of control_clicked's mapping; for example, index 2 gives 1003.
int control_id(Control id) { return kFirstControlId + static_cast<int>(id); }

HWND create_owner_window() {
  if (!register_classes()) return nullptr;
  // A zero-sized, never-shown window that the MainWindow takes as its owner.
  return CreateWindowExA(0, kOwnerClass, "", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr),
                         nullptr);
}

HWND create_main_window(HWND owner) {
  // Only one MainWindow at a time: while a state exists, this returns nullptr.
  if (front_end().main_window || !register_classes()) return nullptr;
  // Centred on the full size of the primary screen, as screen_area gives it.
  Point origin = centred_in(frontend::screen_area(), kMainWindowWidth, kMainWindowHeight);
  HWND window =
      CreateWindowExA(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kMainClass, kMainWindowCaption,
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, origin.x, origin.y, kMainWindowWidth,
                      kMainWindowHeight, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!window) return nullptr;
  // Stored before the controls are made, so that a DestroyWindow on failure reaches WM_NCDESTROY
  // with this window recorded and releases the state.
  front_end().main_window = std::make_shared<MainWindowState>();
  front_end().main_window->window = window;

  HFONT font = window_font();
  for (const ControlEntry& entry : main_window_controls()) {
    // A parent is looked up among controls already created, so it must come earlier in the table;
    // otherwise its slot is still null and creation fails.
    HWND parent = entry.parent ? front_end().main_window->controls[index_of(*entry.parent)] : window;
    HWND control = parent ? create_control(entry, parent, font) : nullptr;
    if (!control) {
      // One failed control destroys the whole window and its state, and nothing half-built
      // remains.
      DestroyWindow(window);
      return nullptr;
    }
    front_end().main_window->controls[index_of(entry.id)] = control;
  }
  // Installed only once every control exists.
  program().controls = &front_end().main_window->host;
  // A drag that would be taken shows on the instruction's frame.
  front_end().main_window->drop.on_drag_over(
      [instruction = front_end().main_window->controls[index_of(Control::标签3)]](bool taken) {
        set_label_highlight(instruction, taken);
      });
  return window;
}

HWND main_window() { return front_end().main_window ? front_end().main_window->window : nullptr; }

HWND control_window(Control id) {
  return front_end().main_window ? front_end().main_window->controls[index_of(id)] : nullptr;
}

// The pointer stays valid only until WM_NCDESTROY releases the state.
DropComponent* main_drop_component() { return front_end().main_window ? &front_end().main_window->drop : nullptr; }

namespace frontend {

bool main_window_exists() { return front_end().main_window != nullptr; }

void register_main_drop_target() {
  // Needs the window handle, so this comes after creation; with no MainWindow, nothing is
  // registered.
  if (front_end().main_window) register_drop_target(front_end().main_window->drop, front_end().main_window->window);
}

void show_main_window() {
  HWND window = main_window();
  if (!window) return;
  ShowWindow(window, SW_SHOWNORMAL);
  // Paints at once rather than waiting for the message loop.
  UpdateWindow(window);
  SetForegroundWindow(window);
}

// The primary display's size, from the origin; the taskbar is not subtracted.
Area screen_area() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace frontend

}  // namespace tamsel
