// What only the Win32 MainWindow has: its window styles and owner, its texts
// whole in their controls, its OLE drop target, and, as a child process, the
// program's end.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/drop_target_win32.h"
#include "app/frontend.h"
#include "app/label_win32.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/main_window_win32.h"
#include "base/controls.h"
#include "base/events.h"
#include "base/program_folder.h"
#include "data_object_win32.h"

namespace tamsel {
namespace {

using testing::DataObject;
using testing::finish_drops;

// Drains this thread's queue without blocking. PeekMessageA with PM_REMOVE returns nonzero while
// messages remain, so posted and sent work from window calls is handled before the checks that
// follow.
void pump_messages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

class MainWindowWin32Test : public ::testing::Test {
 protected:
  // OLE is initialised first because registering a drop target needs it. The main window is then
  // created owned by a separate owner window.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    owner = create_owner_window();
    ASSERT_NE(owner, nullptr);
    window = create_main_window(owner);
    ASSERT_NE(window, nullptr);
  }

  // Destroying the owner also destroys the windows it owns, so the main window is not destroyed
  // separately. The pump handles the messages the destruction leaves before OLE is uninitialised.
  void TearDown() override {
    if (owner) DestroyWindow(owner);
    pump_messages();
    OleUninitialize();
  }

  // Shorthand for control_window, the HWND of a control of the window made in SetUp.
  HWND control(Control id) { return control_window(id); }

  HWND owner = nullptr;
  HWND window = nullptr;
};

TEST_F(MainWindowWin32Test, FrameIsFixedTopmostOwnedAndCentred) {
  RECT outer;
  GetWindowRect(window, &outer);
  // The outer rectangle is 192 by 283 and centred on the primary screen: with SM_CXSCREEN 1366 the
  // left edge is (1366-192)/2 = 587.
  EXPECT_EQ(outer.right - outer.left, 192);
  EXPECT_EQ(outer.bottom - outer.top, 283);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 192) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 283) / 2);

  LONG style = GetWindowLongA(window, GWL_STYLE);
  LONG ex_style = GetWindowLongA(window, GWL_EXSTYLE);
  // The style has a caption with a system menu, but no sizing border, no minimise or maximise box
  // and no WS_CHILD. The window is topmost and lacks WS_EX_APPWINDOW, so being owned keeps it off
  // the taskbar.
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
  EXPECT_FALSE(ex_style & WS_EX_APPWINDOW);
  EXPECT_FALSE(IsWindowVisible(window)) << "created hidden";

  // The owner is a top-level window that stays hidden, even after the main window is shown.
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owner), nullptr);
  EXPECT_FALSE(IsWindowVisible(owner));

  frontend::show_main_window();
  pump_messages();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(IsWindowVisible(owner));
  RECT shown;
  GetWindowRect(window, &shown);
  // Showing the window does not move it from where it was created.
  EXPECT_EQ(shown.left, outer.left);
  EXPECT_EQ(shown.top, outer.top);
  // The background is the button face.
  EXPECT_EQ(GetClassLongPtrA(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
}

TEST_F(MainWindowWin32Test, TheInstructionAloneIsFramed) {
  // The instruction label carries both a client edge and a dialog-modal frame. The status line 标签4
  // has no client edge.
  LONG frame = GetWindowLongA(control(Control::标签3), GWL_EXSTYLE);
  EXPECT_TRUE(frame & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(frame & WS_EX_DLGMODALFRAME);
  EXPECT_FALSE(GetWindowLongA(control(Control::标签4), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

// Minimised anyway (as "minimise all" or another program would do it), the
// window comes back: it has no taskbar button to come back from.
TEST_F(MainWindowWin32Test, AMinimisedWindowIsRestoredAtOnce) {
  frontend::show_main_window();
  pump_messages();
  // Minimising is tried two ways, by ShowWindow and by WM_SYSCOMMAND. After each, the window is
  // back to normal, with the same width and centred position.
  ShowWindow(window, SW_MINIMIZE);
  pump_messages();
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  pump_messages();
  EXPECT_FALSE(IsIconic(window));
  RECT place;
  GetWindowRect(window, &place);
  EXPECT_EQ(place.right - place.left, 192);
  EXPECT_EQ(place.left, (GetSystemMetrics(SM_CXSCREEN) - 192) / 2);
}

// While a drag that would be taken is over the window, the instruction's
// outer frame is drawn in the highlight colour; a refused drag, leaving and
// the drop take it away.
TEST_F(MainWindowWin32Test, ADragThatWouldBeTakenHighlightsTheInstructionsFrame) {
  frontend::show_main_window();
  // In this fixture the window comes from create_main_window, so the main drop component is
  // registered on it here.
  register_drop_target(*main_drop_component(), window);
  pump_messages();
  HWND instruction = control(Control::标签3);
  // The pump first lets pending paints happen. GetWindowDC covers the non-client area too, so
  // pixel (1,1) lies in the label's outer frame rather than its text.
  auto frame = [instruction] {
    pump_messages();
    HDC dc = GetWindowDC(instruction);
    COLORREF colour = GetPixel(dc, 1, 1);
    ReleaseDC(instruction, dc);
    return colour;
  };
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF plain = frame();
  // If the plain frame already had the highlight colour, the checks below could not tell the
  // states apart.
  ASSERT_NE(plain, highlight);
  IDropTarget* target = main_drop_component()->target();
  // Made with new and released at the end: one source offers a file list, the other only text.
  auto* files = new DataObject(DataObject::Offer::FileList, {"C:\\a.txt"});
  auto* text = new DataObject(DataObject::Offer::TextOnly, {});
  POINTL pt = {10, 10};
  // effect is reset before each call because the target writes its chosen effect back into it.
  DWORD effect = DROPEFFECT_COPY;

  target->DragEnter(files, MK_LBUTTON, pt, &effect);
  EXPECT_EQ(frame(), highlight) << "entered";
  effect = DROPEFFECT_COPY;
  // Holding Ctrl and Shift makes the drag unacceptable, so the highlight goes even though the drag
  // stays over the window.
  target->DragOver(MK_LBUTTON | MK_CONTROL | MK_SHIFT, pt, &effect);
  EXPECT_EQ(frame(), plain) << "Ctrl and Shift: no drop";
  effect = DROPEFFECT_COPY;
  target->DragOver(MK_LBUTTON, pt, &effect);
  EXPECT_EQ(frame(), highlight) << "keys let go";
  target->DragLeave();
  EXPECT_EQ(frame(), plain) << "left";

  effect = DROPEFFECT_COPY;
  target->DragEnter(text, MK_LBUTTON, pt, &effect);
  EXPECT_EQ(frame(), plain) << "text is refused";
  target->DragLeave();

  effect = DROPEFFECT_COPY;
  target->DragEnter(files, MK_LBUTTON, pt, &effect);
  EXPECT_EQ(frame(), highlight);
  effect = DROPEFFECT_COPY;
  target->Drop(files, 0, pt, &effect);
  // finish_drops lets the drop's delivery complete before the frame is read.
  finish_drops();
  EXPECT_EQ(frame(), plain) << "dropped";
  files->Release();
  text->Release();
}

// The control's font selected into a DC of its own for as long as it lives.
class ControlDc {
 public:
  // Members are initialised in declaration order, control_, dc_, old_. So dc_ already holds the DC
  // when the font from WM_GETFONT is selected into it, and the previous object is kept in old_.
  explicit ControlDc(HWND control)
      : control_(control),
        dc_(GetDC(control)),
        old_(SelectObject(dc_, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)))) {}
  // The original object goes back into the DC before the DC is released.
  ~ControlDc() {
    SelectObject(dc_, old_);
    ReleaseDC(control_, dc_);
  }
  // A copy would restore and release the same DC twice.
  ControlDc(const ControlDc&) = delete;
  ControlDc& operator=(const ControlDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_;
};

// The lowest row of red that a label like the given one draws in a client
// area of the same width and four times the height; -1 for none.
int red_ink_bottom(const ControlEntry& entry, const RECT& inside) {
  // GetClientRect puts left and top at zero, so right and bottom are the size. A 170 by 36 client
  // area gives a 170 by 144 label in a 190 by 164 holder.
  const int width = inside.right, height = 4 * inside.bottom;
  // A visible topmost popup keeps the label on screen so it really paints. The 20-pixel margin
  // keeps the label clear of the holder's edge.
  HWND holder = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, width + 20,
                                height + 20, nullptr, nullptr, nullptr, nullptr);
  // The label is created with kLabelWrapRed and the same text as the real one. The scan below
  // looks for its red ink.
  HWND label = create_label(holder, 1, entry.text, 0, 0, width, height, 0, kLabelWrapRed);
  // The real control's font is used so the text wraps at the same places.
  SendMessageA(label, WM_SETFONT, SendMessageA(control_window(entry.id), WM_GETFONT, 0, 0), FALSE);
  // RDW_UPDATENOW paints at once, before the pixels are read.
  RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(label);
  int bottom = -1;
  // Every pixel is read row by row. The last row holding a clearly red pixel (red above 128, green
  // and blue below 100) wins, and -1 stays if none is found.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (GetRValue(c) > 128 && GetGValue(c) < 100 && GetBValue(c) < 100) bottom = y;
    }
  }
  ReleaseDC(label, dc);
  // Destroying the holder also destroys its child label.
  DestroyWindow(holder);
  return bottom;
}

TEST_F(MainWindowWin32Test, EveryTextIsWhole) {
  HDC screen = GetDC(nullptr);
  // The screen's horizontal DPI scales the radio button's circle below.
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  for (const ControlEntry& entry : main_window_controls()) {
    HWND w = control(entry.id);
    // The control ends above the bottom of its parent's client area, which a
    // caption bar grown with the DPI must not have eaten into.
    RECT parent_area, place;
    GetClientRect(GetParent(w), &parent_area);
    GetWindowRect(w, &place);
    // MapWindowPoints treats the RECT as two POINTs and moves them from screen into the parent's
    // client coordinates.
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_LE(place.bottom, parent_area.bottom) << entry.text;

    const std::string text = entry.text;
    // Controls without text only get the bound check above.
    if (text.empty()) continue;
    ControlDc dc(w);
    TEXTMETRICA metrics;
    ASSERT_TRUE(GetTextMetricsA(dc.get(), &metrics));
    // The font's line height must be 12 pixels whatever the screen DPI.
    EXPECT_EQ(metrics.tmHeight, 12) << "12-pixel lines at any DPI";
    RECT inside;
    GetClientRect(w, &inside);
    // The instruction wraps over several lines, so one-line extent means nothing for it. Instead
    // it is measured by drawing a copy.
    if (entry.id == Control::标签3) {
      // The same label with room to spare below draws all of its red inside
      // the real label's client area: the empty first line and two of text.
      const int ink = red_ink_bottom(entry, inside);
      // With 12-pixel lines the red must end below row 12, under the empty first line, at or above
      // row 36, within three lines, and inside the real client height.
      EXPECT_GT(ink, metrics.tmHeight);
      EXPECT_LT(ink, inside.bottom);
      EXPECT_LE(ink, 3 * metrics.tmHeight);
      continue;
    }
    SIZE size;
    // The extent is the text's width on one line in the control's own font.
    ASSERT_TRUE(GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size));
    // The credit line reaches past the window's right edge; its text must not.
    int room = std::min<int>(inside.right, parent_area.right - place.left);
    // A radio button's circle and the gap after it; a button's or group
    // box's edges.
    if (entry.kind == ControlKind::RadioButton) room -= MulDiv(16, dpi, 96);
    // The radio allowance is 16 pixels at 96 DPI and 24 at 144. Buttons and group boxes lose a
    // fixed 8 pixels for their edges.
    if (entry.kind == ControlKind::PushButton || entry.kind == ControlKind::GroupBox) room -= 8;
    EXPECT_LE(size.cx, room) << entry.text;
    // The characters stand in the font's em; the internal leading above it
    // only holds accents.
    if (entry.kind != ControlKind::GroupBox) {
      // Only the em height, the line height less internal leading, must fit the client height.
      // Group boxes are skipped.
      EXPECT_LE(metrics.tmHeight - metrics.tmInternalLeading, inside.bottom) << entry.text;
    }
  }
}

// A component registers at most one window. A window takes at most one component, and a component
// refused once goes on refusing.
TEST(DropComponent, RegistersOneWindowOnly) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  HWND a = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  {
    DropComponent component([](const std::vector<Text>&) {});
    EXPECT_TRUE(register_drop_target(component, a));
    EXPECT_FALSE(register_drop_target(component, b));
    EXPECT_EQ(component.window(), a);
    DropComponent failing([](const std::vector<Text>&) {});
    // failing's refused attempt on a also leaves it refusing b, which has no target.
    EXPECT_FALSE(register_drop_target(failing, a)) << "the window has a drop target already";
    EXPECT_FALSE(register_drop_target(failing, b)) << "still remembered as used";
  }
  // The component took its registration back when it went away.
  DropComponent again([](const std::vector<Text>&) {});
  EXPECT_TRUE(register_drop_target(again, a));
  // The registration is revoked before the window is destroyed and OLE is uninitialised.
  again.revoke();
  DestroyWindow(a);
  DestroyWindow(b);
  OleUninitialize();
}

// The drop target as OLE drives it, with data objects made here.
class DropTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    // Each delivered path list becomes one drop list through build_drop_list, appended to drops.
    component = new DropComponent([this](const std::vector<Text>& paths) { drops.push_back(build_drop_list(paths)); });
    target = component->target();
  }
  void TearDown() override {
    // The component is deleted while OLE is still initialised.
    delete component;
    OleUninitialize();
  }

  // Enter, move and drop with the same keys; returns the drop's answer.
  HRESULT drag(IDataObject* data, DWORD keys, DWORD allowed, DWORD* enter_effect, DWORD* drop_effect) {
    // Enter, over and drop all use the same keys. effect is reset to allowed before each call
    // because the target overwrites it.
    POINTL pt = {10, 10};
    DWORD effect = allowed;
    EXPECT_EQ(target->DragEnter(data, keys, pt, &effect), S_OK);
    *enter_effect = effect;
    effect = allowed;
    EXPECT_EQ(target->DragOver(keys, pt, &effect), S_OK);
    // Moving without changing keys must give the same effect that entering did.
    EXPECT_EQ(effect, *enter_effect);
    effect = allowed;
    HRESULT hr = target->Drop(data, keys, pt, &effect);
    *drop_effect = effect;
    // finish_drops completes delivery, so drops is filled when drag returns.
    finish_drops();
    return hr;
  }

  DropComponent* component = nullptr;
  IDropTarget* target = nullptr;
  std::vector<Text> drops;
};

TEST_F(DropTargetTest, DeliversTheFileListAsOneDropListPerDrop) {
  const Text gbk = "D:\\\xB1\xB8\xB7\xDD\\\xB1\xA8\xB8\xE6.txt";  // D:\备份\报告.txt
  // The path is 3 + 400 + 1 + 400 = 804 characters, well past MAX_PATH's 260.
  const Text long_path = "D:\\" + Text(400, 'a') + "\\" + Text(400, 'b');
  struct Case {
    const char* name;
    std::vector<Text> paths;
    Text expected;
  };
  // A single path comes back as it is. Several paths each end with "\r\n", the last included. An
  // empty list gives an empty drop list, yet still one delivery.
  const Case cases[] = {
      {"one file", {"D:\\a.txt"}, "D:\\a.txt"},
      {"three in the source's order", {"D:\\z.txt", gbk, "D:\\docs"}, "D:\\z.txt\r\n" + gbk + "\r\nD:\\docs\r\n"},
      {"a drive root", {"C:\\"}, "C:\\"},
      {"a path longer than MAX_PATH", {long_path}, long_path},
      {"a list without entries", {}, ""},
  };
  for (const Case& c : cases) {
    drops.clear();
    auto* data = new DataObject(DataObject::Offer::FileList, c.paths);
    DWORD entered = 0, dropped = 0;
    HRESULT hr = drag(data, MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &entered, &dropped);
    // These tests expect E_FAIL from Drop even for a delivered drop, while the effect reported is
    // still copy.
    EXPECT_EQ(hr, E_FAIL) << c.name;
    EXPECT_EQ(entered, DWORD{DROPEFFECT_COPY}) << c.name;
    EXPECT_EQ(dropped, DWORD{DROPEFFECT_COPY}) << c.name;
    ASSERT_EQ(drops.size(), 1u) << c.name;
    EXPECT_EQ(drops[0], c.expected) << c.name;
    // Each drop fetches the file list from the source exactly once.
    EXPECT_EQ(data->get_data_calls(), 1) << c.name;
    data->Release();
  }
}

TEST_F(DropTargetTest, EffectFollowsCtrlShiftAndWhatTheSourceAllows) {
  constexpr DWORD kAll = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  struct Case {
    const char* name;
    DWORD keys;
    DWORD allowed;
    DWORD expected;
  };
  // The table shows the rule: copy when the source allows it, unless Ctrl and Shift are both held.
  // Otherwise link if allowed. Move is never chosen. Alt and the right button change nothing.
  const Case cases[] = {
      {"no keys", MK_LBUTTON, kAll, DROPEFFECT_COPY},
      {"no keys, move or link: never a move", MK_LBUTTON, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_LINK},
      {"no keys, move only: refused", MK_LBUTTON, DROPEFFECT_MOVE, DROPEFFECT_NONE},
      {"no keys, link only", MK_LBUTTON, DROPEFFECT_LINK, DROPEFFECT_LINK},
      {"ctrl", MK_LBUTTON | MK_CONTROL, kAll, DROPEFFECT_COPY},
      {"ctrl, move only", MK_LBUTTON | MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_NONE},
      {"shift asks for a move and gets a copy", MK_LBUTTON | MK_SHIFT, kAll, DROPEFFECT_COPY},
      {"shift, copy only", MK_LBUTTON | MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {"shift, move only: refused", MK_LBUTTON | MK_SHIFT, DROPEFFECT_MOVE, DROPEFFECT_NONE},
      {"ctrl and shift", MK_LBUTTON | MK_CONTROL | MK_SHIFT, kAll, DROPEFFECT_NONE},
      {"alt and right button ignored", MK_RBUTTON | MK_ALT, kAll, DROPEFFECT_COPY},
      {"nothing allowed", MK_LBUTTON, DROPEFFECT_NONE, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    drops.clear();
    auto* data = new DataObject(DataObject::Offer::FileList, {"D:\\a.txt"});
    DWORD entered = 0, dropped = 0;
    EXPECT_EQ(drag(data, c.keys, c.allowed, &entered, &dropped), E_FAIL) << c.name;
    EXPECT_EQ(entered, c.expected) << c.name;
    EXPECT_EQ(dropped, c.expected) << c.name;
    // A refused drag delivers nothing and never fetches the data.
    EXPECT_EQ(drops.size(), c.expected == DROPEFFECT_NONE ? 0u : 1u) << c.name;
    if (c.expected == DROPEFFECT_NONE) {
      EXPECT_EQ(data->get_data_calls(), 0) << c.name;
    }
    data->Release();
  }
}

TEST_F(DropTargetTest, KeysAreReadAgainWhileMovingAndAtTheDrop) {
  auto* data = new DataObject(DataObject::Offer::FileList, {"D:\\a.txt"});
  POINTL pt = {1, 1};
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // Keys are read on every call: none gives copy, Ctrl with Shift gives none, Shift alone gives
  // copy again.
  target->DragEnter(data, 0, pt, &effect);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_COPY});
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target->DragOver(MK_CONTROL | MK_SHIFT, pt, &effect);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target->DragOver(MK_SHIFT, pt, &effect);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_COPY});
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // Releasing with Ctrl and Shift refuses the drop, though the last DragOver had accepted it.
  EXPECT_EQ(target->Drop(data, MK_CONTROL | MK_SHIFT, pt, &effect), E_FAIL);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  EXPECT_TRUE(drops.empty()) << "released with Ctrl and Shift held";
  data->Release();
}

TEST_F(DropTargetTest, RefusesDragsWithoutAFileListAndFailedFetches) {
  POINTL pt = {1, 1};
  DWORD entered = 0, dropped = 0;
  auto* text = new DataObject(DataObject::Offer::TextOnly, {});
  // Text-only data is refused from the enter on and never fetched.
  EXPECT_EQ(drag(text, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE, &entered, &dropped), E_FAIL);
  EXPECT_EQ(entered, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(dropped, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(text->get_data_calls(), 0);
  text->Release();

  // A file list that fails to fetch is accepted while dragging. It is fetched once at the drop and
  // delivers nothing.
  auto* failing = new DataObject(DataObject::Offer::FileListThatFailsToFetch, {"D:\\a"});
  EXPECT_EQ(drag(failing, 0, DROPEFFECT_COPY, &entered, &dropped), E_FAIL);
  EXPECT_EQ(entered, DWORD{DROPEFFECT_COPY});
  EXPECT_EQ(failing->get_data_calls(), 1);
  failing->Release();

  // After the drag has left, a drop is no longer acceptable.
  auto* files = new DataObject(DataObject::Offer::FileList, {"D:\\a"});
  DWORD effect = DROPEFFECT_COPY;
  target->DragEnter(files, 0, pt, &effect);
  // After DragLeave, a drop without a new DragEnter is refused with no effect.
  EXPECT_EQ(target->DragLeave(), S_OK);
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->Drop(files, 0, pt, &effect), E_FAIL);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  files->Release();
  EXPECT_TRUE(drops.empty());
}

// The real program, started as a child process.
class ProgramProcess {
 public:
  // The program is started from the tests' program folder. CreateProcessA takes the command line
  // as a writable buffer, hence the zero-terminated copy.
  ProgramProcess() {
    Text exe = program_folder() + "\\tamsel.exe";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::vector<char> command(exe.begin(), exe.end());
    command.push_back('\0');
    started_ = CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info_) != 0;
  }
  ~ProgramProcess() {
    if (!started_) return;
    // A wait of zero that times out means the process is still running, so it is ended with code
    // 99. Both handles are closed either way.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 99);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool started() const { return started_; }

  // Its visible MainWindow, waiting up to the timeout for it to appear.
  HWND wait_for_window(DWORD milliseconds) {
    // The window is looked for every 100 ms, so a 30000 ms limit means up to 300 rounds. A process
    // that ends first makes the search give up at once.
    for (DWORD waited = 0; waited < milliseconds; waited += 100) {
      Search search{info_.dwProcessId, nullptr};
      EnumWindows(find, reinterpret_cast<LPARAM>(&search));
      if (search.found) return search.found;
      if (WaitForSingleObject(info_.hProcess, 100) != WAIT_TIMEOUT) return nullptr;
    }
    return nullptr;
  }

  // The exit code once it has ended, or -1 when it is still running.
  long wait_for_exit(DWORD milliseconds) {
    // Only WAIT_OBJECT_0 means the process ended. A timeout or failed wait gives -1.
    if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  struct Search {
    DWORD process;
    HWND found;
  };
  // EnumWindows callback. It stops, by returning FALSE, at the first visible window of the process
  // whose class name is TamselMainWindow, read into a zeroed 64-byte buffer.
  static BOOL CALLBACK find(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (process == search->process && IsWindowVisible(window) && std::string(name) == "TamselMainWindow") {
      search->found = window;
      return FALSE;
    }
    return TRUE;
  }

  PROCESS_INFORMATION info_ = {};
  bool started_ = false;
};

// Finds a direct child of the BUTTON class by its text.
HWND child_with_text(HWND window, const char* text) { return FindWindowExA(window, nullptr, "BUTTON", text); }

TEST(Program, ShowsItsWindowOwnedTopmostAndCentred) {
  ProgramProcess program;
  ASSERT_TRUE(program.started());
  HWND window = program.wait_for_window(30000);
  ASSERT_NE(window, nullptr);
  // The real program's window is owned by a hidden window and is topmost and centred, like the one
  // built in the fixture.
  HWND owner = GetWindow(window, GW_OWNER);
  EXPECT_NE(owner, nullptr);
  EXPECT_FALSE(IsWindowVisible(owner));
  EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 192) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 283) / 2);
  // WM_CLOSE is posted so the window closes through its own queue. The program must then end with
  // code 0.
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.wait_for_exit(30000), 0);
}

TEST(Program, EscapeAndTheCloseBoxEndItWithExitCodeZero) {
  struct Case {
    const char* name;
    bool to_button;
    UINT message;
    WPARAM wparam;
  };
  const Case cases[] = {
      {"Esc on the window", false, WM_KEYDOWN, VK_ESCAPE},
      {"Esc while a button has the focus", true, WM_KEYDOWN, VK_ESCAPE},
      {"the close box", false, WM_SYSCOMMAND, SC_CLOSE},
  };
  for (const Case& c : cases) {
    ProgramProcess program;
    ASSERT_TRUE(program.started()) << c.name;
    HWND window = program.wait_for_window(30000);
    ASSERT_NE(window, nullptr) << c.name;
    // One case sends Esc to the 设置 button rather than the window, so a focused child must also end
    // the program.
    HWND target = c.to_button ? child_with_text(window, "设置") : window;
    ASSERT_NE(target, nullptr) << c.name;
    // For WM_KEYDOWN an lparam of 1 is a repeat count of one. The system command needs no lparam.
    LPARAM lparam = c.message == WM_KEYDOWN ? 1 : 0;
    PostMessageA(target, c.message, c.wparam, lparam);
    EXPECT_EQ(program.wait_for_exit(30000), 0) << c.name;
  }
}

// The version record and the icon inside tamsel.exe.
TEST(Program, CarriesItsVersionRecordAndIcon) {
  Text exe = program_folder() + "\\tamsel.exe";
  DWORD ignored = 0;
  // The size is zero when the file carries no version record.
  DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> record(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, record.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // The file and product versions both read as major 1, minor 0, with zero low words.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  for (const char* key : {"FileDescription", "Comments"}) {
    std::string query = std::string("\\StringFileInfo\\080404B0\\") + key;
    char* value = nullptr;
    ASSERT_TRUE(VerQueryValueA(record.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) << key;
    EXPECT_STREQ(value, "文件备份") << key;
  }

  // Loading as a data file reads the resources without running any of the program's code.
  HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */), nullptr);
  // Resource 1 must be a group icon that loads at 32 by 32 pixels.
  HANDLE icon = LoadImageA(module, MAKEINTRESOURCEA(1), IMAGE_ICON, 32, 32, 0);
  EXPECT_NE(icon, nullptr);
  if (icon) DestroyIcon(static_cast<HICON>(icon));
  FreeLibrary(module);
}

TEST(Program, OtherKeysLeaveItRunning) {
  ProgramProcess program;
  ASSERT_TRUE(program.started());
  HWND window = program.wait_for_window(30000);
  ASSERT_NE(window, nullptr);
  PostMessageA(window, WM_KEYDOWN, 'A', 1);
  PostMessageA(window, WM_KEYDOWN, VK_RETURN, 1);
  // -1 after 1500 ms means the 'A' key and Enter left the program running. WM_CLOSE then ends it
  // normally.
  EXPECT_EQ(program.wait_for_exit(1500), -1);
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.wait_for_exit(30000), 0);
}

}  // namespace
}  // namespace tamsel
