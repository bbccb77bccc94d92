// What only the Qt MainWindow has: its window flags, palette and font, its
// texts whole in their controls, its drop target for file URLs, its closing,
// and the program on X11.
#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAccessible>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>
#include <map>

#include <string>
#include <vector>

#include "app/frontend.h"
#include "app/label_qt.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/main_window_qt.h"
#include "app/program_end_qt.h"
#include "base/controls.h"
#include "base/events.h"
#include "base/program.h"

namespace tamsel {
namespace {

// Each test gets a fresh program context and window, and every drop is recorded twice: as the
// DropList text build_drop_list makes and as the raw path vector, so names holding CR LF can still
// be told apart.
class MainWindowQtTest : public ::testing::Test {
 protected:
  // The dropped handler is installed before the window is created, so any drop the window delivers
  // is recorded from the start.
  void SetUp() override {
    MainWindowEvents& events = program().events;
    events.dropped = [this](const std::vector<Text>& paths) {
      drops.push_back(build_drop_list(paths));
      dropped_paths.push_back(paths);
    };
    // ASSERT_NE aborts only SetUp; the test body still runs, so tests rely on window being valid
    // here.
    window = create_main_window();
    ASSERT_NE(window.data(), nullptr);
  }

  // QPointer becomes null once the window has deleted itself, for example after Escape, and
  // deleting a null pointer does nothing, so TearDown is correct either way.
  void TearDown() override { delete window.data(); }

  QWidget* control(Control id) { return window->control(id); }

  ProgramScope scope;  // first made, last gone: a context of this test's own
  QPointer<MainWindowQt> window;
  std::vector<Text> drops;  // as DropList texts
  // The path lists exactly as the handler received them, one entry per drop.
  std::vector<std::vector<Text>> dropped_paths;
};

// The window must have the client size, fixed limits, the Tool type and no minimise or maximise
// buttons, and it must start hidden, filled with the button colour and using a 12-pixel font.
TEST_F(MainWindowQtTest, FrameIsAFixedToolWindowOnTop) {
  EXPECT_EQ(window->size(), QSize(kClientWidth, kClientHeight));
  // Equal minimum and maximum sizes are what keep the frame from being resized.
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
  Qt::WindowFlags flags = window->windowFlags();
  // Masking with WindowType_Mask compares only the window type, so the extra hint flags do not
  // affect this check.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "no taskbar entry";
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window->isVisible()) << "created hidden";
  // With autoFillBackground the window paints its Window role, which must equal the Button colour
  // so the face looks like a dialog's.
  EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
  EXPECT_TRUE(window->autoFillBackground());
  QFontInfo font(window->font());
  EXPECT_EQ(font.pixelSize(), 12);
}

TEST_F(MainWindowQtTest, ControlsAreWidgetsOfTheirKind) {
  EXPECT_NE(dynamic_cast<QRadioButton*>(control(Control::单选框2)), nullptr);
  EXPECT_NE(dynamic_cast<QPushButton*>(control(Control::按钮1)), nullptr);
  EXPECT_NE(dynamic_cast<QGroupBox*>(control(Control::分组框1)), nullptr);
}

// The lowest row and rightmost column, in the widget's own pixels, of the red
// the widget draws; -1 where it draws none.
QPoint red_ink_extent(QWidget* widget) {
  // The grab is converted to RGB32 so pixelColor reads each pixel the same way, whatever format
  // the style paints in.
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The grab is in device pixels; the ratio turns the extent back into the widget's logical
  // pixels.
  const qreal ratio = image.devicePixelRatio();
  int bottom = -1, right = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts as red only when red exceeds both green and blue by more than 60, so grey
      // frames and antialiased black text are not counted.
      if (c.red() - c.green() > 60 && c.red() - c.blue() > 60) {
        bottom = std::max(bottom, y);
        right = std::max(right, x);
      }
    }
  }
  // No red pixel at all gives (-1, -1), which callers check against zero.
  if (bottom < 0) return {-1, -1};
  // Example: at ratio 2, red ink reaching device column 181 reports logical column 90 after
  // integer truncation.
  return {static_cast<int>(right / ratio), static_cast<int>(bottom / ratio)};
}

TEST_F(MainWindowQtTest, EveryTextIsWhole) {
  // The instruction drawn with room to spare below stays inside the real
  // label's frames (five pixels of them on each side), so none of it is cut.
  const ControlEntry& instruction = control_entry(Control::标签3);
  // A stand-alone label with the instruction's text and look, four times as tall as the real
  // control, so nothing it draws can be clipped at the bottom.
  LabelQt roomy(window, instruction.text, LabelQt::Look::FramedRed);
  roomy.resize(instruction.width, 4 * instruction.height);
  const QPoint ink = red_ink_extent(&roomy);
  ASSERT_GE(ink.y(), 0) << "no text drawn";
  // The ink must end more than five pixels before the control's bounds, which leaves room for the
  // frame on that side.
  EXPECT_LT(ink.y(), instruction.height - 5);
  EXPECT_LT(ink.x(), instruction.width - 5);
  // The real control must draw its red ink to the same extent as the roomy copy; a shorter extent
  // would mean the real control cuts the text.
  EXPECT_EQ(red_ink_extent(control(Control::标签3)), ink);

  // Every other text within its control, in the control's own font.
  for (const ControlEntry& entry : main_window_controls()) {
    const QString text = QString::fromUtf8(entry.text);
    // The instruction was checked above, and a control with no text has nothing to measure.
    if (entry.id == Control::标签3 || text.isEmpty()) continue;
    QWidget* widget = control(entry.id);
    EXPECT_EQ(QFontInfo(widget->font()).family(), QFontInfo(window->font()).family()) << entry.text;
    const QFontMetrics metrics(widget->font());
    // The room for text is the control's width less whatever the widget draws beside it. Example:
    // a 100-pixel radio button whose style reports a 13-pixel indicator and 4 pixels of spacing
    // leaves 83.
    int room = entry.width;
    if (entry.kind == ControlKind::RadioButton) {
      room -= widget->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) +
              widget->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
    } else if (entry.kind != ControlKind::Label) {
      room -= 8;  // a button's or group box frame's edges
    }
    // horizontalAdvance in the widget's own font is the width the text takes on one line.
    EXPECT_LE(metrics.horizontalAdvance(text), room) << entry.text;
    // Group boxes are checked only for width; every other kind must also fit one line's height in
    // its entry's height.
    if (entry.kind != ControlKind::GroupBox) {
      EXPECT_LE(metrics.height(), entry.height) << entry.text;
    }
  }
}

// Relative luminance and the contrast of two colours, as WCAG 2 measures them.
double luminance(const QColor& c) {
  // Converts one 0–255 sRGB channel to linear light; the 0.04045 knee separates the linear toe
  // from the 2.4 power curve.
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // The result runs from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05) =
  // 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text as painted: its background is the commonest pixel,
// its colour the pixel that stands out most from it (the core of a stroke).
double painted_contrast(const QImage& painted) {
  // RGB32 drops alpha so equal-looking pixels share one key in the count.
  const QImage image = painted.convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> count;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y)];
  }
  // The colour that covers most of the label area is taken as the background, which holds when the
  // text is a small part of the area.
  const QColor background(
      std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
  // Starting at 1 means an area of a single colour reports contrast 1 and fails any readability
  // check.
  double most = 1;
  for (const auto& [rgb, n] : count) most = std::max(most, contrast(QColor(rgb), background));
  return most;
}

// The palettes a desktop gives: the style's own (light) and a dark one as
// Adwaita-dark and Fusion's dark schemes have it.
QPalette dark_palette() {
  // Only the roles set here differ from the default palette; everything else keeps the defaults.
  QPalette p;
  const QColor face(0x37, 0x37, 0x37), text(0xee, 0xee, 0xec);
  for (auto role : {QPalette::Window, QPalette::Button}) p.setColor(role, face);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) p.setColor(role, text);
  p.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
  p.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
  p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
  p.setColor(QPalette::Mid, QColor(0x45, 0x45, 0x45));
  p.setColor(QPalette::Shadow, Qt::black);
  return p;
}

// Each theme is applied as the application palette before the program context and window are made,
// so the window takes its colours from that theme.
TEST(MainWindowQtThemes, EveryLabelIsReadableInALightAndADarkThemeAndTheInstructionStaysRed) {
  // The application palette is global; it is saved here and restored at the end so later tests see
  // the original colours.
  const QPalette before = QApplication::palette();
  const struct {
    const char* name;
    QPalette palette;
  } themes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", dark_palette()}};
  for (const auto& theme : themes) {
    SCOPED_TRACE(theme.name);
    QApplication::setPalette(theme.palette);
    // A scope inside the loop gives each theme its own program context, ended before the next
    // theme starts.
    ProgramScope scope;
    QPointer<MainWindowQt> window = create_main_window();
    ASSERT_NE(window.data(), nullptr);
    for (const ControlEntry& entry : main_window_controls()) {
      if (entry.kind != ControlKind::Label) continue;
      auto* label = static_cast<LabelQt*>(window->control(entry.id));
      if (entry.id == Control::标签3) {
        EXPECT_GE(red_ink_extent(label).y(), 0) << "the instruction is drawn in red";
        continue;
      }
      // An empty label draws nothing to measure, so it gets a sample text first.
      if (label->text().empty()) label->set_text("备份：失败！");
      // The label's area is mapped into window coordinates and grabbed from the window, so the
      // window's own filled background is part of the image.
      const QRect area(label->mapTo(window.data(), QPoint(0, 0)), label->size());
      // 4.5 is the contrast WCAG 2 asks of normal-sized text.
      EXPECT_GE(painted_contrast(window->grab(area).toImage()), 4.5) << label->text();
    }
    delete window.data();
  }
  // Restores the palette saved before the loop; an assertion failure inside the loop returns
  // before this line.
  QApplication::setPalette(before);
}

// A keyboard user's keys in the active window: Tab in reading order with one
// stop per radio group (its selected button), Shift+Tab back, and the arrow
// keys choosing inside a group.
TEST_F(MainWindowQtTest, TabGoesInReadingOrderWithOneStopPerRadioGroupAndArrowsChooseInside) {
  // Records each radio button the program is told about, to show that choosing with an arrow key
  // counts as a click.
  std::vector<Control> activated;
  program().events.radio_clicked = [&](Control radio) { activated.push_back(radio); };
  // One button is selected in each group before showing, so each group's single Tab stop is known.
  set_selected(Control::单选框3, true);  // 默认
  set_selected(Control::单选框1, true);  // no
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // Maps the focus widget back to its control id. Labels do not take keyboard focus, so a label id
  // returned here shows up as a mismatch in the expected lists.
  auto focused = [this] {
    for (const ControlEntry& entry : main_window_controls()) {
      if (control(entry.id) == QApplication::focusWidget()) return entry.id;
    }
    return Control::标签4;  // none of the controls
  };
  // Puts the focus on one control, then presses Tab five times with the given modifiers, noting
  // where the focus lands after each press.
  auto walk = [&](Control from, Qt::KeyboardModifiers modifiers) {
    control(from)->setFocus(Qt::OtherFocusReason);
    std::vector<Control> visited;
    // Five presses cover the four stops and the wrap back to the first.
    for (int i = 0; i < 5; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      visited.push_back(focused());
    }
    return visited;
  };
  using C = Control;
  // Forward from the second group's selected button: 按钮1, then the first group's selected button,
  // 按钮2, back to 单选框3, and round to 按钮1; the unselected buttons 单选框2 and 单选框4 are never stops.
  EXPECT_EQ(walk(C::单选框3, Qt::NoModifier), (std::vector<C>{C::按钮1, C::单选框1, C::按钮2, C::单选框3, C::按钮1}));
  // Shift+Tab visits the same stops in reverse and also wraps around.
  EXPECT_EQ(walk(C::按钮1, Qt::ShiftModifier),
            (std::vector<C>{C::单选框3, C::按钮2, C::单选框1, C::按钮1, C::单选框3}));

  // An arrow key moves to the other button of the group and chooses it, as a click does.
  control(C::单选框3)->setFocus(Qt::OtherFocusReason);
  // Right moves focus within the group to 单选框4 and selects it, so 单选框3 is no longer selected.
  QTest::keyClick(control(C::单选框3), Qt::Key_Right);
  EXPECT_EQ(focused(), C::单选框4);
  EXPECT_TRUE(selected(C::单选框4));
  EXPECT_FALSE(selected(C::单选框3));
  EXPECT_EQ(activated, std::vector<C>{C::单选框4}) << "the choice is raised as a click";
  EXPECT_EQ(walk(C::按钮2, Qt::NoModifier).front(), C::单选框4) << "the group's stop follows its choice";
  control(C::单选框1)->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(control(C::单选框1), Qt::Key_Left);
  EXPECT_EQ(focused(), C::单选框2);
  EXPECT_TRUE(selected(C::单选框2));
  EXPECT_TRUE(selected(C::单选框4)) << "the other group keeps its choice";
}

TEST_F(MainWindowQtTest, TheStatusLinesDetailsAreItsAccessibleDescription) {
  // The details text is exposed as the accessible description while the caption stays the
  // accessible name.
  set_details(Control::标签4, "gone.txt：找不到该项目");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control(Control::标签4));
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(), "gone.txt：找不到该项目");
  EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), caption(Control::标签4)) << "the name stays the caption";
}

TEST_F(MainWindowQtTest, TheCustomFolderShowsItsWholePathOnHover) {
  const Text folder = "/home/用户/一个很长很长的文件夹名字/还有一层/备份";
  // The tooltip carries the whole folder path, which can be wider than the label; an empty caption
  // clears it again.
  set_caption(Control::标签1, folder);
  EXPECT_EQ(control(Control::标签1)->toolTip().toStdString(), folder);
  set_caption(Control::标签1, "");
  EXPECT_TRUE(control(Control::标签1)->toolTip().isEmpty());
}

TEST_F(MainWindowQtTest, DropsAreTakenOnlyOnceRegistered) {
  // Drops stay off until main_window_created runs, so DropQtTest calls it in its SetUp.
  EXPECT_FALSE(window->acceptDrops());
  main_window_created();
  EXPECT_TRUE(window->acceptDrops());
}

TEST_F(MainWindowQtTest, EscapeClosesTheWindowAndEndsTheLoop) {
  // Uses the same path the program uses to show the window, so Escape is handled as it is when the
  // program runs.
  frontend::show_main_window();
  QPointer<QWidget> button = control(Control::按钮1);
  button->setFocus();
  // A zero-interval timer fires only once exec has started, so the Escape arrives inside the
  // running loop.
  QTimer::singleShot(0, button, [button] { QTest::keyClick(button, Qt::Key_Escape); });
  bool timed_out = false;
  // If Escape does not end the loop, this timer quits it after ten seconds and flags the failure
  // instead of hanging the test run.
  QTimer::singleShot(10000, qApp, [&] {
    timed_out = true;
    QCoreApplication::quit();
  });
  // Tells the program that its loop is running; Escape is expected to end the program only while
  // this is set, and it is cleared again after exec returns.
  program_loop_begun(true);
  QApplication::exec();
  program_loop_begun(false);
  EXPECT_FALSE(timed_out);
  // Delivers pending deferred deletions so a window removed with deleteLater is gone before the
  // QPointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()) << "closed and gone";
  EXPECT_EQ(main_window(), nullptr);
  // Closing within the loop also clears the program's main window and its controls.
  EXPECT_EQ(program().controls, nullptr);
}

TEST_F(MainWindowQtTest, OtherKeysAndClosingOutsideTheLoopLeaveTheProgramAlone) {
  // Other keys, Return included, leave the window open; Escape outside the loop still closes and
  // deletes the window.
  frontend::show_main_window();
  QTest::keyClick(window, Qt::Key_A);
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  QTest::keyClick(window, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

// Drags as a file manager or another program offers them.
struct Offer {
  std::vector<QUrl> urls;
  QString text;
  QString html;
};

// Each non-empty part of an offer becomes its own MIME format. The caller owns the returned
// object, and the drag helper holds it in a unique_ptr.
QMimeData* make_data(const Offer& offer) {
  auto* data = new QMimeData;
  // setUrls takes a QList, so the vector is copied into one.
  if (!offer.urls.empty()) data->setUrls(QList<QUrl>(offer.urls.begin(), offer.urls.end()));
  if (!offer.text.isEmpty()) data->setText(offer.text);
  if (!offer.html.isEmpty()) data->setHtml(offer.html);
  return data;
}

// Every test here starts with drops registered and the window shown, as the program has them after
// start-up.
class DropQtTest : public MainWindowQtTest {
 protected:
  void SetUp() override {
    MainWindowQtTest::SetUp();
    // Without this call the window does not accept drops, and every drag would be refused.
    main_window_created();
    frontend::show_main_window();
  }

  struct Answer {
    bool enter_accepted;
    Qt::DropAction enter_action;
    bool drop_accepted;
    Qt::DropAction drop_action;
    // A non-zero count would mean the drop handler ran before the source got its answer.
    std::size_t handled_inside_drop;  // drops handled before the drop event returned
  };

  // Enter, move and drop at one point of a widget with the same keys.
  Answer drag(QWidget* over, const Offer& offer, Qt::DropActions allowed, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // The events only borrow the MIME data, so it must outlive all three events; the unique_ptr
    // frees it when drag returns.
    std::unique_ptr<QMimeData> data(make_data(offer));
    // A fixed point inside every widget used, so all three events hit the same widget.
    QPoint at(5, 5);
    Answer answer{};
    QDragEnterEvent enter(at, allowed, data.get(), Qt::LeftButton, keys);
    QApplication::sendEvent(over, &enter);
    answer.enter_accepted = enter.isAccepted();
    answer.enter_action = enter.dropAction();
    // A move with the same keys must get the same answer as the enter did.
    QDragMoveEvent move(at, allowed, data.get(), Qt::LeftButton, keys);
    QApplication::sendEvent(over, &move);
    EXPECT_EQ(move.isAccepted(), answer.enter_accepted);
    // NoButton because the mouse button has been released by the time of the drop.
    QDropEvent drop(QPointF(at), allowed, data.get(), Qt::NoButton, keys);
    const std::size_t before = drops.size();
    QApplication::sendEvent(over, &drop);
    answer.drop_accepted = drop.isAccepted();
    answer.drop_action = drop.dropAction();
    // Counts drops recorded while the drop event was being handled, before the queued work runs.
    answer.handled_inside_drop = drops.size() - before;
    // The backup itself runs next, from the event loop.
    QCoreApplication::processEvents();
    return answer;
  }
};

// Builds a file URL from a UTF-8 local path, the form a file manager offers.
QUrl file(const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }

// Every accepted drag here is answered with a copy at enter and at the drop, and yields exactly
// one DropList whose paths follow the URL order.
TEST_F(DropQtTest, LocalFilesBecomeOneDropListInTheSourcesOrder) {
  struct Case {
    const char* name;
    Offer offer;
    Text expected;
  };
  // The cases cover percent-encoded bytes that are kept as raw bytes, a trailing slash that is
  // dropped except for the root, a localhost host that reads as local, and text or HTML offered
  // beside the URLs, which is ignored.
  const Case cases[] = {
      {"one file", {{file("/home/u/a.txt")}, {}, {}}, "/home/u/a.txt"},
      {"three in order",
       {{file("/srv/z"), file("/home/u/备份/报告.txt"), file("/home/u/docs")}, {}, {}},
       "/srv/z\r\n/home/u/备份/报告.txt\r\n/home/u/docs\r\n"},
      {"a name that is not UTF-8", {{QUrl(QStringLiteral("file:///tmp/%B1%B8.txt"))}, {}, {}}, "/tmp/\xB1\xB8.txt"},
      {"a folder URL with a trailing slash", {{QUrl(QStringLiteral("file:///home/u/docs/"))}, {}, {}}, "/home/u/docs"},
      {"the root", {{QUrl(QStringLiteral("file:///"))}, {}, {}}, "/"},
      {"localhost", {{QUrl(QStringLiteral("file://localhost/etc/hosts"))}, {}, {}}, "/etc/hosts"},
      {"the text beside the file list is not used",
       {{file("/home/u/a.txt")}, QStringLiteral("/home/u/a.txt"), QStringLiteral("<b>x</b>")},
       "/home/u/a.txt"},
  };
  for (const Case& c : cases) {
    drops.clear();
    // All three actions are offered, so only the window's preference decides the answer.
    Answer a = drag(window, c.offer, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    EXPECT_TRUE(a.enter_accepted) << c.name;
    EXPECT_EQ(a.enter_action, Qt::CopyAction) << c.name;
    EXPECT_TRUE(a.drop_accepted) << c.name;
    EXPECT_EQ(a.drop_action, Qt::CopyAction) << c.name;
    ASSERT_EQ(drops.size(), 1u) << c.name;
    EXPECT_EQ(drops[0], c.expected) << c.name;
  }
}

TEST_F(DropQtTest, RefusesTextWebAddressesAndForeignFiles) {
  // Plain text, HTML, a remote URL, a list with one remote URL among local files, a file URL with
  // a host other than localhost, and an FTP URL with text: every one is refused, including the
  // mixed list, even though it holds a local file.
  const Offer offers[] = {
      {{}, QStringLiteral("some text"), {}},
      {{}, {}, QStringLiteral("<a href='https://example.org'>x</a>")},
      {{QUrl(QStringLiteral("https://example.org/a.txt"))}, {}, {}},
      {{file("/home/u/a.txt"), QUrl(QStringLiteral("https://example.org/"))}, {}, {}},
      {{QUrl(QStringLiteral("file://server/share/a.txt"))}, {}, {}},
      {{QUrl(QStringLiteral("ftp://example.org/a.txt"))}, QStringLiteral("x"), {}},
  };
  // Every offer must be refused at enter with IgnoreAction and again at the drop.
  for (const Offer& offer : offers) {
    Answer a = drag(window, offer, Qt::CopyAction | Qt::MoveAction);
    EXPECT_FALSE(a.enter_accepted);
    EXPECT_EQ(a.enter_action, Qt::IgnoreAction);
    EXPECT_FALSE(a.drop_accepted);
  }
  // Over a label or a button the window answers for them.
  EXPECT_FALSE(drag(control(Control::标签3), offers[0], Qt::CopyAction).enter_accepted);
  // A drop over a button is answered by the window, so a refused offer stays refused there too; no
  // offer reached the handler.
  EXPECT_FALSE(drag(control(Control::按钮1), offers[2], Qt::CopyAction).drop_accepted);
  EXPECT_TRUE(drops.empty());
}

// A drop over a radio button reaches the window and is taken as if dropped on the window itself.
TEST_F(DropQtTest, DropsOverControlsReachTheWindow) {
  Answer a = drag(control(Control::单选框1), {{file("/home/u/a.txt")}, {}, {}}, Qt::CopyAction);
  EXPECT_TRUE(a.drop_accepted);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], "/home/u/a.txt");
}

// The same rules as the plain choose_drop_effect table, as the source sees them: the answer at
// enter must match the answer at the drop, a move is never given back, and Alt changes nothing.
TEST_F(DropQtTest, EffectFollowsCtrlShiftAndTheSourceNeverSeesAMove) {
  const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  struct Case {
    const char* name;
    Qt::KeyboardModifiers keys;
    Qt::DropActions allowed;
    Qt::DropAction answer;  // while the drag moves and at the drop
  };
  const Case cases[] = {
      {"no keys", Qt::NoModifier, all, Qt::CopyAction},
      {"ctrl", Qt::ControlModifier, all, Qt::CopyAction},
      {"shift asks for a move and gets a copy", Qt::ShiftModifier, all, Qt::CopyAction},
      {"ctrl and shift", Qt::ControlModifier | Qt::ShiftModifier, all, Qt::IgnoreAction},
      {"shift, copy only", Qt::ShiftModifier, Qt::CopyAction, Qt::CopyAction},
      {"ctrl, move only", Qt::ControlModifier, Qt::MoveAction, Qt::IgnoreAction},
      {"move only: refused", Qt::NoModifier, Qt::MoveAction, Qt::IgnoreAction},
      {"shift, move only: refused", Qt::ShiftModifier, Qt::MoveAction, Qt::IgnoreAction},
      {"move or link: the link", Qt::ShiftModifier, Qt::MoveAction | Qt::LinkAction, Qt::LinkAction},
      {"link only", Qt::NoModifier, Qt::LinkAction, Qt::LinkAction},
      {"alt ignored", Qt::AltModifier, all, Qt::CopyAction},
  };
  for (const Case& c : cases) {
    drops.clear();
    Answer a = drag(window, {{file("/home/u/a.txt")}, {}, {}}, c.allowed, c.keys);
    // IgnoreAction in the table means a refused drag, which must leave no drop behind.
    const bool taken = c.answer != Qt::IgnoreAction;
    EXPECT_EQ(a.enter_action, c.answer) << c.name;
    EXPECT_EQ(a.enter_accepted, taken) << c.name;
    EXPECT_EQ(a.drop_accepted, taken) << c.name;
    if (taken) {
      EXPECT_EQ(a.drop_action, c.answer) << c.name;
    }
    EXPECT_EQ(drops.size(), taken ? 1u : 0u) << c.name;
  }
}

// The source is answered before the backup starts, and no second drop is
// taken until the first one's backup has ended.
TEST_F(DropQtTest, DropIsAnsweredFirstAndRefusedWhileABackupRuns) {
  // The drag made from inside the drop handler, when a backup is already running.
  std::vector<Answer> during;
  program().events.dropped = [this, &during](const std::vector<Text>& paths) {
    drops.push_back(build_drop_list(paths));
    // The nested drag runs only once; it also drives the event loop, so a second drop could run
    // here if the window took it.
    if (during.empty()) during.push_back(drag(window, {{file("/home/u/b.txt")}, {}, {}}, Qt::CopyAction));
  };
  Answer first = drag(window, {{file("/home/u/a.txt")}, {}, {}}, Qt::CopyAction);
  EXPECT_TRUE(first.drop_accepted);
  // Zero shows the source got its answer first and the handler ran afterwards, from the event
  // loop.
  EXPECT_EQ(first.handled_inside_drop, 0u);
  ASSERT_EQ(during.size(), 1u);
  // The drag made during the first backup is refused at enter and at the drop, so drops holds only
  // the first path.
  EXPECT_FALSE(during[0].enter_accepted);
  EXPECT_FALSE(during[0].drop_accepted);
  EXPECT_EQ(drops, std::vector<Text>{"/home/u/a.txt"});
  // Once it has ended, drops are taken again.
  EXPECT_TRUE(drag(window, {{file("/home/u/c.txt")}, {}, {}}, Qt::CopyAction).drop_accepted);
  // A third drag after the first backup ended is taken, bringing the count to two.
  EXPECT_EQ(drops.size(), 2u);
}

// A Linux name may hold CR LF: it reaches the handler as one path.
TEST_F(DropQtTest, ANameHoldingALineBreakStaysOnePath) {
  // Joined into a DropList text, the CR LF inside the first name would look like a separator, so
  // the check uses the raw path vector.
  Answer a = drag(window, {{file("/home/u/a\r\nb.txt"), file("/home/u/c")}, {}, {}}, Qt::CopyAction);
  EXPECT_TRUE(a.drop_accepted);
  ASSERT_EQ(dropped_paths.size(), 1u);
  EXPECT_EQ(dropped_paths[0], (std::vector<Text>{"/home/u/a\r\nb.txt", "/home/u/c"}));
}

// While a drag that would be taken is over the window, the instruction's
// frame is drawn in the highlight colour; a refused drag, leaving and the
// drop take it away.
TEST_F(DropQtTest, ADragThatWouldBeTakenHighlightsTheInstructionsFrame) {
  // The instruction label is a LabelQt, which the static_cast relies on.
  auto* instruction = static_cast<LabelQt*>(control(Control::标签3));
  const QColor highlight = instruction->palette().color(QPalette::Highlight);
  // Pixel (1, 1) lies on the frame, not the text, so its colour shows whether the frame is
  // highlighted.
  auto frame = [instruction] { return instruction->grab().toImage().pixelColor(1, 1); };
  // The plain colour must differ from the highlight colour, or every check below would pass for
  // nothing.
  const QColor plain = frame();
  ASSERT_NE(plain, highlight);
  std::unique_ptr<QMimeData> files(make_data({{file("/home/u/a.txt")}, {}, {}}));
  std::unique_ptr<QMimeData> text(make_data({{}, QStringLiteral("some text"), {}}));
  const QPoint at(5, 5);
  // The enter events offer copy and move, so a drag with no keys would be taken as a copy.
  auto send_enter = [&](QMimeData* data, QWidget* over) {
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(over, &enter);
  };
  // Move events always carry the file list; only the keys change between calls.
  auto send_move = [&](Qt::KeyboardModifiers keys) {
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, files.get(), Qt::LeftButton, keys);
    QApplication::sendEvent(window, &move);
  };
  auto send_leave = [&] {
    QDragLeaveEvent leave;
    QApplication::sendEvent(window, &leave);
  };

  // An enter over a button still highlights the instruction's frame, because the window answers
  // for the drag.
  send_enter(files.get(), control(Control::按钮1));  // over a control, too
  EXPECT_EQ(frame(), highlight) << "entered";
  // Ctrl with Shift turns the drag into one that would be refused, so the highlight goes while the
  // drag stays over the window.
  send_move(Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(frame(), plain) << "Ctrl and Shift: no drop";
  send_move(Qt::NoModifier);
  EXPECT_EQ(frame(), highlight) << "keys let go";
  send_leave();
  EXPECT_EQ(frame(), plain) << "left";

  // A text drag is refused at enter and never highlights; the leave after it keeps the state clean
  // for the next enter.
  send_enter(text.get(), window);
  EXPECT_EQ(frame(), plain) << "text is refused";
  send_leave();

  send_enter(files.get(), window);
  EXPECT_EQ(frame(), highlight);
  // The drop clears the highlight at once, before the queued backup runs in processEvents.
  QDropEvent drop(QPointF(at), Qt::CopyAction, files.get(), Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  EXPECT_EQ(frame(), plain) << "dropped";
  QCoreApplication::processEvents();
  EXPECT_EQ(drops.size(), 1u);
}

// A drop that follows a leave without a fresh enter is refused and delivers nothing.
TEST_F(DropQtTest, ADropAfterTheDragLeftDoesNothing) {
  std::unique_ptr<QMimeData> data(make_data({{file("/home/u/a.txt")}, {}, {}}));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragLeaveEvent leave;
  QApplication::sendEvent(window, &leave);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_TRUE(drops.empty());
}

// The real program on the X display the tests run under.
QString run_tool(const QString& tool, const QStringList& arguments) {
  // Runs an external tool and waits up to ten seconds; a timeout gives an empty string, as a tool
  // with no output does.
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(10000)) return QString();
  // Trimming removes the trailing newline so single-line answers compare directly.
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Starts the built program under X11 and checks it through the window manager's view:
// skip-taskbar, skip-pager and above states, its title, its working folder, and a clean exit on a
// real Escape.
TEST(ProgramOnX11, StaysOffTheTaskbarOnTopAndEscapeEndsItWithZero) {
  // Without an X display there is no server to query, so the test is skipped rather than failed.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Forcing xcb makes the program use the X server even when the environment points elsewhere.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  program.setProcessEnvironment(env);
  // Started from the root folder, so the working-folder check below can only pass if the program
  // moves into its own folder.
  program.setWorkingDirectory(QStringLiteral("/"));
  program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tamsel"), QStringList());
  ASSERT_TRUE(program.waitForStarted(10000));

  QString window;
  // Polls up to 100 times, about ten seconds, for a visible window owned by the process, taking
  // the first id found.
  for (int i = 0; i < 100 && window.isEmpty(); ++i) {
    window = run_tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--pid"), QString::number(program.processId())})
                 .section(QLatin1Char('\n'), 0, 0);
    // waitForFinished serves as a 100 ms pause that returns early if the program exits.
    if (window.isEmpty()) program.waitForFinished(100);
  }
  ASSERT_FALSE(window.isEmpty()) << "the window did not show";
  // It works in its own folder, wherever it was started from.
  QString cwd = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(program.processId())).symLinkTarget();
  // /proc/<pid>/cwd is a link to the process's working folder, compared with the canonical path of
  // the folder holding the binaries.
  EXPECT_EQ(cwd, QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
  // xprop prints the window's _NET_WM_STATE atoms, which show whether the window manager keeps it
  // off the taskbar and pager and above other windows.
  QString states = run_tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
  EXPECT_TRUE(states.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR"))) << states.toStdString();
  EXPECT_TRUE(states.contains(QLatin1String("_NET_WM_STATE_SKIP_PAGER"))) << states.toStdString();
  EXPECT_TRUE(states.contains(QLatin1String("_NET_WM_STATE_ABOVE"))) << states.toStdString();
  QString name = run_tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
  EXPECT_EQ(name.toStdString(), "Tamselv1.0");

  // Esc as a real key press and release through the X server's test
  // extension, to the window once it has the focus. "key --window" would send
  // the release as a synthetic event once the program has gone, leaving Esc
  // held down on the server, where it repeats into the next test's windows.
  run_tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  // Without --window, xdotool sends the key through the XTEST extension to the window with focus,
  // which windowactivate --sync made the program's window.
  run_tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
  // Exit code 0 after a normal exit shows Escape ended the program through its loop rather than by
  // a crash.
  ASSERT_TRUE(program.waitForFinished(10000)) << "still running after Esc";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

// Under a Wayland session (a headless weston here, beside the tests' X
// server standing in for XWayland) the program asks for X11 unless the user
// chose a platform: only there can its window stay on top and off the
// taskbar.
TEST(ProgramUnderWayland, AsksForX11UnlessThePlatformWasChosen) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  // The runtime folder gets owner-only permissions, as a Wayland runtime directory is expected to
  // have.
  QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  QProcess weston;
  weston.setProcessEnvironment(env);
  weston.start(QStringLiteral("weston"), {QStringLiteral("--backend=headless-backend.so"),
                                          QStringLiteral("--socket=tamsel-wayland"), QStringLiteral("--idle-time=0")});
  ASSERT_TRUE(weston.waitForStarted(10000));
  const QString socket = runtime.path() + QStringLiteral("/tamsel-wayland");
  // Waits up to about ten seconds for weston's socket to appear before any program is started.
  for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) weston.waitForFinished(100);
  ASSERT_TRUE(QFileInfo::exists(socket)) << "weston did not start";

  // These two variables make the program see a Wayland session reachable through the named socket.
  env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("tamsel-wayland"));
  env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  struct Case {
    const char* platform;  // QT_QPA_PLATFORM, or nullptr: not set
    bool on_x11;
  };
  // Unset and empty both count as not chosen and must lead to X11; only an explicit "wayland"
  // stays on Wayland.
  const Case cases[] = {{nullptr, true}, {"", true}, {"wayland", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform ? c.platform : "(not set)");
    QProcessEnvironment program_env = env;
    // Removed first so the inherited environment cannot choose a platform for the unset case.
    program_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (c.platform) program_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromUtf8(c.platform));
    QProcess program;
    program.setProcessEnvironment(program_env);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tamsel"), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));
    // Its window on the X server, or, on Wayland, none there while it runs.
    QString window;
    // 50 polls of about 100 ms; the loop also stops early if the program exits, which the next
    // check reports.
    for (int i = 0; i < 50 && window.isEmpty() && program.state() == QProcess::Running; ++i) {
      window = run_tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--pid"), QString::number(program.processId())})
                   .section(QLatin1Char('\n'), 0, 0);
      if (window.isEmpty()) program.waitForFinished(100);
    }
    // The program must still be running in every case; if it is not, its error output goes into
    // the failure message.
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    EXPECT_EQ(!window.isEmpty(), c.on_x11);
    // The program is killed rather than closed, since on Wayland there is no X window to send
    // Escape to.
    program.kill();
    program.waitForFinished(10000);
  }
  weston.kill();
  weston.waitForFinished(10000);
}

}  // namespace
}  // namespace tamsel

// One QApplication serves every test in the binary, since widgets, palettes and the event loop
// need it.
int main(int argc, char** argv) {
  // QApplication is made before InitGoogleTest so Qt can take its own options out of the arguments
  // before Google Test parses them.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
