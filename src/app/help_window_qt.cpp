// The help window in Qt: an always-on-top tool window, application modal,
// kept off taskbars and pagers.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QWindow>

#include "app/former_active_window_qt.h"
#include "app/frontend.h"
#include "app/help_window.h"
#include "app/keep_restored_qt.h"
#include "app/layout.h"
#include "app/main_window_qt.h"
#include "app/x11_window_state_qt.h"
#include "help/help_actions.h"
#include "help/help_layout.h"
#include "help/help_text.h"

namespace tamsel {

namespace {

// The window manager adds the frame; the client area is the one the Win32
// window has inside the same outer size (3-pixel border, 19-pixel title bar).
constexpr int kClientWidth = kHelpWidth - 6;
constexpr int kClientHeight = kHelpHeight - 25;

// The form names the tests find the controls by.
const char* control_name(HelpControl id) {
  switch (id) {
    case HelpControl::编辑框1: return "编辑框1";
    case HelpControl::按钮1: return "按钮1";
    case HelpControl::按钮2: return "按钮2";
  }
  return "";
}

class HelpDialog : public QDialog {
 public:
  HelpDialog()
      : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint) {
    setWindowTitle(QString::fromUtf8(kHelpCaption));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(main_window_font());

    QWidget* edit = nullptr;
    for (const HelpControlEntry& entry : help_window_controls()) {
      QWidget* control = entry.kind == HelpControlKind::EditBox ? create_edit_box() : create_button(entry);
      control->setObjectName(QString::fromUtf8(control_name(entry.id)));
      control->setGeometry(entry.x, entry.y, entry.width, entry.height);
      if (entry.kind == HelpControlKind::EditBox) edit = control;
    }
    if (edit) edit->setFocus();
  }

 private:
  QWidget* create_edit_box() {
    auto* edit = new QPlainTextEdit(this);
    edit->setPlainText(QString::fromUtf8(help_text()));
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    edit->setLineWidth(2);
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, palette().color(QPalette::Button));
    colours.setColor(QPalette::Text, palette().color(QPalette::ButtonText));
    edit->setPalette(colours);
    return edit;
  }

  QWidget* create_button(const HelpControlEntry& entry) {
    auto* button = new QPushButton(QString::fromUtf8(entry.text), this);
    button->setAutoDefault(false);
    if (entry.id == HelpControl::按钮1) {
      connect(button, &QPushButton::clicked, this, [] { create_desktop_shortcut(); });
    } else {
      connect(button, &QPushButton::clicked, this, [] { open_homepage(); });
    }
    return button;
  }

 protected:
  // Only presses on the background reach the dialog itself: the controls
  // take their own. Dragging from there moves the window, through the window
  // manager where there is one.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    drag_offset_ = event->globalPosition().toPoint() - pos();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
      move(event->globalPosition().toPoint() - drag_offset_);
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QDialog::mouseReleaseEvent(event);
  }

 private:
  bool dragging_ = false;
  QPoint drag_offset_;
};

}  // namespace

void open_help_window() {
  FormerActiveWindow former;
  HelpDialog dialog;
  keep_restored(dialog);
  const Point origin = centred_in(frontend::screen_area(), kHelpWidth, kHelpHeight);
  dialog.move(origin.x, origin.y);
  dialog.winId();
  skip_taskbar_and_pager(dialog);
  dialog.exec();
}

}  // namespace tamsel
