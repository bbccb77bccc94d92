// The help window of either front end, opened for real and inspected from
// inside its own modal loop through the help probe.
#include <gtest/gtest.h>

#include <vector>

#include "app/help_window.h"
#include "base/clock.h"
#include "base/program.h"
#include "help/help_actions.h"
#include "help/help_layout.h"
#include "help/help_text.h"
#include "help_probe.h"
#include "shell/shell.h"

namespace tamsel {
namespace {

namespace probe = help_probe;

struct ExpectedControl {
  HelpControl id;
  const char* text;  // none for the edit box, which holds help_text()
  Area place;
};

// Places are in the help window's client coordinates, as place_of reports them.
const ExpectedControl kExpected[] = {
    {HelpControl::编辑框1, nullptr, {-1, 0, 288, 176}},
    {HelpControl::按钮1, "创建桌面快捷方式", {16, 181, 104, 24}},
    {HelpControl::按钮2, "去我的主页看看", {152, 181, 104, 24}},
};

TEST(HelpWindow, FrameCaptionAndPlace) {
  probe::open_and_check([] {
    EXPECT_EQ(probe::caption(), "Tamsel-帮助：");
    // Centred by the outer size.
    const Area screen = probe::primary_screen();
    const Point origin = probe::frame_origin();
    // Centred by the outer size 294×242 with integer division: on a 1920×1080 screen at (0,0), x =
    // (1920−294)/2 = 813 and y = (1080−242)/2 = 419.
    EXPECT_EQ(origin.x, screen.x + (screen.width - 294) / 2);
    EXPECT_EQ(origin.y, screen.y + (screen.height - 242) / 2);
  });
}

TEST(HelpWindow, ControlsTextAndPlaces) {
  probe::open_and_check([] {
    for (const ExpectedControl& expected : kExpected) {
      const int index = static_cast<int>(expected.id);
      // The control's index is streamed with each failure to tell the three controls apart.
      ASSERT_TRUE(probe::has_control(expected.id)) << index;
      const Area place = probe::place_of(expected.id);
      EXPECT_EQ(place.x, expected.place.x) << index;
      EXPECT_EQ(place.y, expected.place.y) << index;
      EXPECT_EQ(place.width, expected.place.width) << index;
      EXPECT_EQ(place.height, expected.place.height) << index;
      // A null text means the edit box, which must hold exactly help_text().
      EXPECT_EQ(probe::text_of(expected.id), expected.text ? Text(expected.text) : help_text()) << index;
    }
    // On opening, the focus must be in the edit box.
    EXPECT_TRUE(probe::has_focus(HelpControl::编辑框1));
  });
}

// One window is disabled before opening. While the help window is modal, neither window may take
// input, yet the help window stays enabled. After it closes, each window must be back in its own
// earlier state, so re-enabling every window would fail the last check.
TEST(HelpWindow, ModalOverTheOtherWindowsWhichGetTheirStateBack) {
  probe::OtherWindow enabled;
  probe::OtherWindow disabled;
  ASSERT_TRUE(enabled.shown());
  ASSERT_TRUE(disabled.shown());
  disabled.disable();
  probe::open_and_check([&] {
    EXPECT_FALSE(enabled.takes_input()) << "the other window took input while the help window was open";
    EXPECT_FALSE(disabled.takes_input());
    EXPECT_TRUE(probe::enabled());
  });
  EXPECT_TRUE(enabled.takes_input()) << "the other window stays blocked after the help window closed";
  EXPECT_FALSE(disabled.takes_input()) << "a disabled window stays disabled";
}

// The window that was active when the help window opened is active again
// once it has closed, so Esc reaches it without a click.
TEST(HelpWindow, ClosingHandsTheActivationBack) {
  probe::OtherWindow opener;
  ASSERT_TRUE(opener.shown());
  opener.activate();
  ASSERT_TRUE(opener.active());
  // An empty check: the window is only opened and closed again.
  probe::open_and_check([] {});
  EXPECT_TRUE(opener.active());
}

// The first opening overwrites the edit text. The second opening must show help_text() again, so
// edited text is not kept between openings.
TEST(HelpWindow, EachOpeningShowsTheHelpTextAfresh) {
  probe::open_and_check([] {
    probe::set_edit_text("typed by the user");
    EXPECT_EQ(probe::text_of(HelpControl::编辑框1), "typed by the user");
  });
  probe::open_and_check([] { EXPECT_EQ(probe::text_of(HelpControl::编辑框1), help_text()); });
}

LocalTime second_seven() {
  // Only the seconds are set; every other field keeps its default.
  LocalTime t;
  t.second = 7;
  return t;
}

TEST(HelpWindow, TheHomepageButtonOpensTheHomepage) {
  std::vector<Text> opened;
  ProgramScope scope;
  // Targets are recorded through the hook instead of being opened, and the clock is fixed so the
  // outcome does not vary with the real time.
  program().open_hook = [&](const Text& target) { opened.push_back(target); };
  program().clock = second_seven;
  probe::open_and_check([] { probe::click(HelpControl::按钮2); });
  // Exactly one target must be opened, and it must be kFirstHomepage.
  EXPECT_EQ(opened, std::vector<Text>{kFirstHomepage});
}

}  // namespace
}  // namespace tamsel
