// What only the Qt help window has: its window flags and client size, its
// texts whole, the edit box's palette and Enter key, its application
// modality, and dragging it by the background.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include "app/main_window_qt.h"

#include "app/help_window.h"
#include "help/help_layout.h"
#include "help/help_text.h"
#include "help_probe.h"
#include "help_probe_qt.h"

namespace tamsel {
namespace {

namespace probe = help_probe;

QPlainTextEdit* edit_of(QWidget* help) { return help->findChild<QPlainTextEdit*>(); }

TEST(HelpWindowQt, FrameIsAFixedToolWindowOnTop) {
  probe::open_and_check([] {
    QWidget* help = probe::help_window();
    EXPECT_EQ(help->windowTitle().toUtf8().toStdString(), "Tamsel-\xE5\xB8\xAE\xE5\x8A\xA9\xEF\xBC\x9A");
    const Qt::WindowFlags flags = help->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(help->minimumSize(), help->maximumSize());
    EXPECT_EQ(help->size(), QSize(288, 217));
  });
}

TEST(HelpWindowQt, EditBoxColoursAndEnterKey) {
  probe::open_and_check([] {
    QWidget* help = probe::help_window();
    QPlainTextEdit* edit = edit_of(help);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(edit->palette().color(QPalette::Base), help->palette().color(QPalette::Button));
    EXPECT_NE(edit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    // The text a theme draws on a button's face: black in a light theme, light in a dark one.
    EXPECT_EQ(edit->palette().color(QPalette::Text), help->palette().color(QPalette::ButtonText));

    // Enter in the edit box is a line break, not a button press.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->toPlainText().toUtf8().toStdString(), help_text() + "\n");
    EXPECT_TRUE(help->isVisible());
  });
}

TEST(HelpWindowQt, EveryTextIsWhole) {
  probe::open_and_check([] {
    QWidget* help = probe::help_window();
    QPlainTextEdit* edit = edit_of(help);
    ASSERT_NE(edit, nullptr);
    // The main window's font, and the whole help text without scrolling.
    EXPECT_EQ(QFontInfo(edit->font()).family(), QFontInfo(main_window_font()).family());
    EXPECT_EQ(QFontInfo(edit->font()).pixelSize(), 12);
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0);
    for (QPushButton* button : help->findChildren<QPushButton*>()) {
      const QFontMetrics metrics(button->font());
      EXPECT_LE(metrics.horizontalAdvance(button->text()) + 8, button->width());
      EXPECT_LE(metrics.height(), button->height());
    }
  });
}

TEST(HelpWindowQt, ApplicationModal) {
  probe::open_and_check([] {
    QWidget* help = probe::help_window();
    EXPECT_EQ(QApplication::activeModalWidget(), help);
    EXPECT_EQ(help->windowModality(), Qt::ApplicationModal);
  });
}

TEST(HelpWindowQt, DraggingTheBackgroundMovesTheWindow) {
  probe::open_and_check([] {
    QWidget* help = probe::help_window();
    const QPoint start = help->pos();
    const QPoint local(136, 195);  // between and below the buttons
    ASSERT_EQ(help->childAt(local), nullptr);
    auto send = [help, local](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent event(type, QPointF(at), QPointF(help->mapToGlobal(local) + (at - local)), button, held,
                        Qt::NoModifier);
      QApplication::sendEvent(help, &event);
    };
    send(QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, local + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, local + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(help->pos(), start + QPoint(30, 20));
  });
}

}  // namespace
}  // namespace tamsel
