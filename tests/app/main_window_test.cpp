// The MainWindow of either front end as the user meets it: its frame,
// controls, radio groups and events, read through the window probe.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "app/frontend.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "base/controls.h"
#include "base/events.h"
#include "base/program.h"
#include "window_probe.h"

namespace tamsel {
namespace {

namespace probe = test;

// Formats a radio event as "radio " plus the control's underlying integer, so a Control whose
// value is 7 gives "radio 7". The handlers and the expected lists both use it, so they always
// agree.
std::string radio_event(Control radio) { return "radio " + std::to_string(static_cast<int>(radio)); }

// Each test gets its own program context, handlers that record every MainWindow event into seen in
// firing order, and a hidden window opened through the probe. Tests then compare seen with an
// exact expected sequence.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handlers are set before the window is opened, so any event raised during creation or
    // afterwards already lands in seen.
    MainWindowEvents& events = program().events;
    events.radio_clicked = [this](Control radio) { seen.push_back(radio_event(radio)); };
    events.button1_clicked = [this] { seen.push_back("button1"); };
    events.button2_clicked = [this] { seen.push_back("button2"); };
    events.label1_pressed = [this] { seen.push_back("label1"); };
    events.label4_pressed = [this] { seen.push_back("label4"); };
    probe::open_main_window();
    // An ASSERT in SetUp keeps the test body from running on a window that was never created.
    ASSERT_TRUE(frontend::main_window_exists());
  }

  // gtest runs TearDown before the fixture's members are destroyed, so the window is closed while
  // scope's program context still exists.
  void TearDown() override { probe::close_main_window(); }

  // Pumping after the show lets the platform handle the change before a test reads visibility or
  // position.
  void show() {
    frontend::show_main_window();
    probe::pump();
  }

  ProgramScope scope;  // first made, last gone: a context of this test's own
  // Holds "button1", "button2", "label1", "label4" or a radio_event string per event, appended by
  // the handlers set in SetUp.
  std::vector<std::string> seen;
};

TEST_F(MainWindowTest, FrameIsFixedOnTopOffTheTaskbarAndCentred) {
  EXPECT_EQ(probe::window_caption(), "Tamselv1.0");
  EXPECT_TRUE(probe::window_fixed());
  EXPECT_TRUE(probe::window_on_top());
  EXPECT_TRUE(probe::window_off_taskbar());
  EXPECT_FALSE(probe::window_visible()) << "created hidden";

  show();
  EXPECT_TRUE(probe::window_visible());
  EXPECT_TRUE(probe::window_off_taskbar());
  const Area screen = probe::primary_screen();
  // The frame is 192 by 283, centred with integer division: on a 1920 by 1080 screen at 0,0 the
  // corner is (864, 398).
  const Point centre{screen.x + (screen.width - 192) / 2, screen.y + (screen.height - 283) / 2};
  // Under X the window manager frames and places the shown window on its own
  // time (meanwhile the frame may read as at 0,0): asked again until it is at
  // the centre or five seconds have gone.
  Point origin = probe::frame_origin();
  // 500 rounds of 10 ms make the five seconds. If the frame never reaches the centre, the EXPECTs
  // below report the last origin read.
  for (int i = 0; i < 500 && (origin.x != centre.x || origin.y != centre.y); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    probe::pump();
    origin = probe::frame_origin();
  }
  EXPECT_EQ(origin.x, centre.x);
  EXPECT_EQ(origin.y, centre.y);
}

TEST_F(MainWindowTest, ControlsHaveTheirTextsPlacesSizesAndParents) {
  // Each layout table entry must exist with its table parent, place and text. The ASSERT leaves
  // the test at the first missing control, since its place and text could not be read.
  for (const ControlEntry& entry : main_window_controls()) {
    ASSERT_TRUE(probe::has_control(entry.id)) << entry.text;
    EXPECT_TRUE(probe::parent_is(entry.id, entry.parent)) << entry.text;
    Area place = probe::place_of(entry.id);
    EXPECT_EQ(place.x, entry.x) << entry.text;
    EXPECT_EQ(place.y, entry.y) << entry.text;
    EXPECT_EQ(place.width, entry.width) << entry.text;
    EXPECT_EQ(place.height, entry.height) << entry.text;
    EXPECT_EQ(probe::text_of(entry.id), Text(entry.text));
  }
  // Texts the table entry alone does not pin down: the credit line, the instruction with its
  // leading and trailing line breaks, and 标签1, which starts empty.
  EXPECT_EQ(probe::text_of(Control::标签4), "Tamsel 文件备份 v1.0");
  EXPECT_EQ(probe::text_of(Control::标签3), "\r\n   拖放“文件”，或“文件夹”到“窗体”，即可完成备份。\r\n");
  EXPECT_EQ(probe::text_of(Control::标签1), "");
  // "yes" stands to the left of "no".
  EXPECT_LT(probe::place_of(Control::单选框2).x, probe::place_of(Control::单选框1).x);
}

TEST_F(MainWindowTest, ControlsAreCreatedInTableOrder) {
  // The table is split by parent: no parent means the MainWindow, 分组框1 its own list, and any other
  // parent is taken as 分组框2.
  std::vector<Control> top, group1, group2;
  for (const ControlEntry& entry : main_window_controls()) {
    if (!entry.parent)
      top.push_back(entry.id);
    else if (*entry.parent == Control::分组框1)
      group1.push_back(entry.id);
    else
      group2.push_back(entry.id);
  }
  // The probe lists children in creation order, so equal lists mean the controls were created in
  // the order of the table.
  EXPECT_EQ(probe::children_of(std::nullopt), top);
  EXPECT_EQ(probe::children_of(Control::分组框1), group1);
  EXPECT_EQ(probe::children_of(Control::分组框2), group2);
  // Twelve entries, with 标签4 first and 单选框2 last, pin both ends of the table.
  ASSERT_EQ(main_window_controls().size(), 12u);
  EXPECT_EQ(main_window_controls().front().id, Control::标签4);
  EXPECT_EQ(main_window_controls().back().id, Control::单选框2);
}

TEST_F(MainWindowTest, ClickSelectsWithinItsGroupAndRaisesEveryTime) {
  show();
  // No radio button starts selected, in either group.
  for (Control radio : {Control::单选框1, Control::单选框2, Control::单选框3, Control::单选框4}) {
    EXPECT_FALSE(selected(radio)) << "unselected at creation";
  }
  probe::click(Control::单选框3);
  EXPECT_TRUE(selected(Control::单选框3));
  probe::click(Control::单选框4);
  EXPECT_TRUE(selected(Control::单选框4));
  EXPECT_FALSE(selected(Control::单选框3)) << "the click clears the partner";
  probe::click(Control::单选框2);
  EXPECT_TRUE(selected(Control::单选框2));
  EXPECT_TRUE(selected(Control::单选框4)) << "the other group is independent";
  probe::click(Control::单选框2);
  EXPECT_TRUE(selected(Control::单选框2)) << "a click on the selected button keeps it";
  EXPECT_TRUE(probe::checked(Control::单选框2)) << "the control host reads the control itself";
  // Every click raises the event, including the second click on the already selected 单选框2, hence
  // four entries with 单选框2 twice.
  const std::vector<std::string> expected = {radio_event(Control::单选框3), radio_event(Control::单选框4),
                                             radio_event(Control::单选框2), radio_event(Control::单选框2)};
  EXPECT_EQ(seen, expected);
}

TEST_F(MainWindowTest, SelectingFromCodeLeavesThePartnerAndRaisesNothing) {
  show();
  probe::click(Control::单选框2);
  seen.clear();
  // Selecting from code touches only the named button: 单选框1 and 单选框2 can both be selected at once,
  // unlike after a click.
  set_selected(Control::单选框1, true);
  EXPECT_TRUE(selected(Control::单选框1));
  EXPECT_TRUE(selected(Control::单选框2)) << "the partner keeps its state";
  set_selected(Control::单选框2, false);
  EXPECT_FALSE(selected(Control::单选框2));
  set_selected(Control::单选框3, true);
  EXPECT_TRUE(selected(Control::单选框3));
  EXPECT_FALSE(selected(Control::单选框4));
  set_selected(Control::单选框3, false);
  set_selected(Control::单选框4, true);
  EXPECT_FALSE(selected(Control::单选框3));
  // Pumping first lets any queued notification from these changes arrive before seen is checked.
  probe::pump();
  EXPECT_TRUE(seen.empty());
}

TEST_F(MainWindowTest, CaptionsOfLabelsAreReadAndReplaced) {
  // The probe's awkward text, with an ampersand and platform-special bytes, must come back
  // unchanged through both caption and the control's own text.
  const Text folder = probe::awkward_folder();
  set_caption(Control::标签1, folder);
  EXPECT_EQ(caption(Control::标签1), folder);
  EXPECT_EQ(probe::text_of(Control::标签1), folder);
  set_caption(Control::标签4, "备份：成功！");
  EXPECT_EQ(caption(Control::标签4), "备份：成功！");
  set_caption(Control::标签1, "");
  EXPECT_EQ(caption(Control::标签1), "");
  // caption of a control that is not a label reads as empty rather than failing.
  EXPECT_EQ(caption(Control::单选框1), "") << "not a label";
  // Setting captions raises no events, even after pending messages are handled.
  probe::pump();
  EXPECT_TRUE(seen.empty());
}

// The StatusLine's details (why the items of a drop failed) show on hover.
TEST_F(MainWindowTest, TheStatusLinesDetailsShowOnHover) {
  // The details are two item lines joined by kLineBreak, one per failed item.
  const Text details = Text("gone.txt：找不到该项目") + kLineBreak + "报告.txt：已取消";
  set_caption(Control::标签4, "备份：失败！");
  set_details(Control::标签4, details);
  // The name is qualified because the local variable details hides the function of the same name.
  EXPECT_EQ(tamsel::details(Control::标签4), details);
  EXPECT_EQ(probe::tooltip_of(Control::标签4), details);
  EXPECT_EQ(caption(Control::标签4), "备份：失败！") << "the caption stays as it was";
  // Empty details leave the label with no tooltip at all.
  set_details(Control::标签4, "");
  EXPECT_EQ(probe::tooltip_of(Control::标签4), "");
  EXPECT_EQ(tamsel::details(Control::单选框1), "") << "not a label";
}

TEST_F(MainWindowTest, ButtonsAndLabelPressesRaiseTheirEvents) {
  show();
  // Two button clicks, then a press on 标签4 that fires before its release.
  probe::click(Control::按钮1);
  probe::click(Control::按钮2);
  probe::press_left(Control::标签4);
  // The ASSERT guards seen.back(), which is undefined on an empty vector.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "label4") << "fires when the button goes down";
  probe::release_left(Control::标签4);
  probe::press_left(Control::标签1);
  probe::release_left(Control::标签1);
  // A right click on 标签4 and left presses on 标签2 and 标签3 raise nothing. Only the four events
  // before them appear.
  probe::click_right(Control::标签4);
  probe::press_left(Control::标签2);
  probe::press_left(Control::标签3);
  const std::vector<std::string> expected = {"button1", "button2", "label4", "label1"};
  EXPECT_EQ(seen, expected);
}

TEST_F(MainWindowTest, CreatedEventRunsAfterTheDropTargetIsRegistered) {
  bool registered_when_created = false;
  int created = 0;
  // The handler records, at the moment it runs, whether the drop target is already registered, and
  // how often it ran.
  program().events.created = [&] {
    ++created;
    registered_when_created = probe::drop_target_registered();
  };
  // main_window_created is called directly on the window opened in SetUp.
  main_window_created();
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(registered_when_created);
  // The component has taken this window once already, so a second registration must be refused.
  EXPECT_FALSE(probe::drop_target_registers_again()) << "one window per component";
}

}  // namespace
}  // namespace tamsel
