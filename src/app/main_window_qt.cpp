#include "app/main_window_qt.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "app/front_end_state_qt.h"
#include "app/frontend.h"
#include "app/keep_restored_qt.h"
#include "app/label_qt.h"
#include "app/layout.h"
#include "app/program_end_qt.h"
#include "app/x11_window_state_qt.h"
#include "base/events.h"
#include "base/program.h"

namespace tamsel {

namespace {
std::size_t index_of(Control id) { return static_cast<std::size_t>(id); }

QString qtext(const char* text) { return QString::fromUtf8(text); }

// A radio button whose click selects it and clears its partner; selecting it
// from code leaves the partner alone. With its partner it is one Tab stop (the
// selected one, or both while neither is), and the arrow keys move to the
// partner and click it, as a dialog's radio group does on Windows.
class RadioQt final : public QRadioButton {
 public:
  RadioQt(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAutoExclusive(false);
    QObject::connect(this, &QAbstractButton::toggled, this, [this] { update_tab_stops(); });
  }
  void set_partner(RadioQt* partner) {
    partner_ = partner;
    update_tab_stops();
  }

 protected:
  void nextCheckState() override {
    setChecked(true);
    if (partner_) partner_->setChecked(false);
  }

  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (partner_ && partner_->isEnabled()) {
          partner_->setFocus(Qt::TabFocusReason);
          partner_->click();
        }
        return;
      default: QRadioButton::keyPressEvent(event);
    }
  }

 private:
  void update_tab_stops() {
    if (!partner_) return;
    const bool neither = !isChecked() && !partner_->isChecked();
    setFocusPolicy(isChecked() || neither ? Qt::StrongFocus : Qt::ClickFocus);
    partner_->setFocusPolicy(partner_->isChecked() || neither ? Qt::StrongFocus : Qt::ClickFocus);
  }

  RadioQt* partner_ = nullptr;
};

class WidgetControls final : public ControlHost {
 public:
  explicit WidgetControls(const MainWindowQt& window) : window_(window) {}

  Text caption(Control label) const override {
    auto* widget = dynamic_cast<LabelQt*>(window_.control(label));
    return widget ? widget->text() : Text();
  }
  void set_caption(Control label, const Text& text) override {
    auto* widget = dynamic_cast<LabelQt*>(window_.control(label));
    if (!widget) return;
    widget->set_text(text);
    // The custom folder is cut off at the label's edge: the whole path on hover.
    if (label == Control::标签1) widget->setToolTip(QString::fromUtf8(text));
  }
  Text details(Control label) const override {
    auto* widget = dynamic_cast<LabelQt*>(window_.control(label));
    return widget ? widget->accessibleDescription().toStdString() : Text();
  }
  void set_details(Control label, const Text& text) override {
    auto* widget = dynamic_cast<LabelQt*>(window_.control(label));
    if (!widget) return;
    widget->setToolTip(QString::fromUtf8(text));
    widget->setAccessibleDescription(QString::fromUtf8(text));
  }
  bool selected(Control radio) const override {
    auto* widget = dynamic_cast<RadioQt*>(window_.control(radio));
    return widget && widget->isChecked();
  }
  void set_selected(Control radio, bool on) override {
    if (auto* widget = dynamic_cast<RadioQt*>(window_.control(radio))) widget->setChecked(on);
  }

 private:
  const MainWindowQt& window_;
};

}  // namespace

QFont main_window_font() {
  QFont font;
  // AR PL UMing has SimSun's metrics at 12 pixels (ideographs and the curly
  // quotes 12 wide, Latin 6, lines 12 apart), which the fixed layout is made
  // for; the others are wider or taller and only stand in.
  font.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")});
  font.setPixelSize(12);
  return font;
}

MainWindowQt::MainWindowQt()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      drop_([](const std::vector<Text>& paths) {
        if (auto& dropped = program().events.dropped) dropped(paths);
      }) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qtext(kMainWindowCaption));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(main_window_font());
  // The face of a button, with the text a theme draws on it (light or dark).
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  face.setColor(QPalette::WindowText, face.color(QPalette::ButtonText));
  setPalette(face);
  setAutoFillBackground(true);

  for (const ControlEntry& entry : main_window_controls()) {
    controls_[index_of(entry.id)] = create_control(entry.id);
  }
  for (Control radio : {Control::单选框1, Control::单选框2, Control::单选框3, Control::单选框4}) {
    static_cast<RadioQt*>(control(radio))->set_partner(static_cast<RadioQt*>(control(radio_partner(radio))));
  }
  // Tab in reading order: where backups go and its 设置, then compression, then 帮助.
  const Control tab_order[] = {Control::单选框3, Control::单选框4, Control::按钮1,
                               Control::单选框2, Control::单选框1, Control::按钮2};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) setTabOrder(control(tab_order[i - 1]), control(tab_order[i]));
  host_ = new WidgetControls(*this);
  program().controls = host_;
  keep_restored(*this);
}

MainWindowQt::~MainWindowQt() {
  if (program().controls == host_) program().controls = nullptr;
  delete host_;
  if (front_end().main_window == this) front_end().main_window = nullptr;
}

QWidget* MainWindowQt::create_control(Control id) {
  const ControlEntry& entry = control_entry(id);
  QWidget* parent = entry.parent ? control(*entry.parent) : this;
  QWidget* widget = nullptr;
  switch (entry.kind) {
    case ControlKind::Label: {
      bool instruction = id == Control::标签3;
      auto* label = new LabelQt(parent, entry.text, instruction ? LabelQt::Look::FramedRed : LabelQt::Look::Line);
      // Only labels with an event take the press; others leave it to the window.
      if (id == Control::标签1 || id == Control::标签4) label->on_press([id] { control_activated(id); });
      widget = label;
      break;
    }
    case ControlKind::GroupBox: {
      auto* box = new QGroupBox(qtext(entry.text), parent);
      // As on Windows: the frame's top line runs through the middle of the title.
      box->setStyleSheet(
          QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                         "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 1px; }"));
      widget = box;
      break;
    }
    case ControlKind::RadioButton: {
      auto* radio = new RadioQt(qtext(entry.text), parent);
      // The group box's style sheet keeps the window's font from reaching it.
      radio->setFont(font());
      QObject::connect(radio, &QAbstractButton::clicked, radio, [id] { control_activated(id); });
      widget = radio;
      break;
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(qtext(entry.text), parent);
      button->setAutoDefault(false);
      QObject::connect(button, &QAbstractButton::clicked, button, [id] { control_activated(id); });
      widget = button;
      break;
    }
  }
  widget->setGeometry(entry.x, entry.y, entry.width, entry.height);
  return widget;
}

void MainWindowQt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindowQt::closeEvent(QCloseEvent* event) {
  event->accept();
  program_window_closed(this);
}

void MainWindowQt::dragEnterEvent(QDragEnterEvent* event) {
  if (takes_drops()) drop_.drag_enter(event);
  show_drag_over(takes_drops() && event->isAccepted());
}

void MainWindowQt::dragMoveEvent(QDragMoveEvent* event) {
  if (takes_drops()) drop_.drag_move(event);
  show_drag_over(takes_drops() && event->isAccepted());
}

void MainWindowQt::dragLeaveEvent(QDragLeaveEvent*) {
  if (takes_drops()) drop_.drag_leave();
  show_drag_over(false);
}

void MainWindowQt::dropEvent(QDropEvent* event) {
  show_drag_over(false);
  if (takes_drops()) drop_.drop(event);
}

void MainWindowQt::show_drag_over(bool taken) {
  static_cast<LabelQt*>(control(Control::标签3))->set_highlighted(taken);
}

MainWindowQt* create_main_window() {
  FrontEndState& state = front_end();
  if (state.main_window) return nullptr;
  state.main_window = new MainWindowQt();
  return state.main_window;
}

MainWindowQt* main_window() { return front_end().main_window; }

namespace frontend {

bool create_main_window() { return tamsel::create_main_window() != nullptr; }

bool main_window_exists() { return front_end().main_window != nullptr; }

void register_main_drop_target() {
  if (front_end().main_window) register_drop_target(front_end().main_window->drop_component(), front_end().main_window);
}

void show_main_window() {
  if (!front_end().main_window) return;
  Point origin = centred_in(screen_area(), kMainWindowWidth, kMainWindowHeight);
  front_end().main_window->move(origin.x, origin.y);
  skip_taskbar_and_pager(*front_end().main_window);
  front_end().main_window->show();
  front_end().main_window->raise();
  front_end().main_window->activateWindow();
}

Area screen_area() {
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  return {screen.x(), screen.y(), screen.width(), screen.height()};
}

}  // namespace frontend

}  // namespace tamsel
