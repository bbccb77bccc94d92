// The progress window of the Qt front end, for copies and archives alike. The
// work runs on the UI thread, so the window lets the event loop run between
// its steps: windows keep repainting, and a copy's "取消" works. Meanwhile the
// program's other windows take no input: the archive window is application
// modal and shown at once; the copy dialog appears only after half a second,
// so an event filter refuses all input outside it (no clicks, keys, drops or
// closing) from the start of the copy to its end, whether the dialog has
// appeared yet or not: nothing can start a second backup inside this one.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/progress_window.h"

namespace tamsel {

namespace {

constexpr qint64 kShowCopyAfterMs = 500;
constexpr qint64 kCopyEventsEveryMs = 25;
constexpr int kArchiveWidth = 320;
constexpr int kCopyLabelWidth = 420;
constexpr int kCopyBarSteps = 1000;

QString size_text(std::uint64_t bytes) {
  return QLocale::system().formattedDataSize(static_cast<qint64>(bytes), 1,
                                             QLocale::DataSizeTraditionalFormat);
}

QString amount_text(std::uint64_t items, std::uint64_t bytes) {
  return QStringLiteral("%1 项（%2）").arg(items).arg(size_text(bytes));
}

QString from_text(const Text& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A file name may hold any byte; shown on one line, undecodable bytes as
// replacement characters, control characters as well.
QString shown_path(const Text& path) {
  QString text = from_text(path);
  for (QChar& c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar::ReplacementCharacter;
  }
  return text;
}

bool is_input(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Swallows input meant for any widget outside one window, while it lives.
class InputBlocker final : public QObject {
 public:
  explicit InputBlocker(QWidget* allowed) : allowed_(allowed) { qApp->installEventFilter(this); }
  ~InputBlocker() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!is_input(event->type()) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == allowed_ || allowed_->isAncestorOf(widget)) return false;
    event->ignore();  // a refused drop, a window that stays open
    return true;
  }

 private:
  QWidget* allowed_;
};

// The window itself. Without a way to cancel, neither Esc nor the window
// system closes it.
class ProgressDialog final : public QDialog {
 public:
  ProgressDialog(QWidget* owner, Qt::WindowFlags flags, bool can_cancel)
      : QDialog(owner, flags), can_cancel_(can_cancel) {}

  void reject() override {
    if (can_cancel_) QDialog::reject();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (can_cancel_) {
      QDialog::closeEvent(event);
    } else {
      event->ignore();
    }
  }

 private:
  const bool can_cancel_;
};

class ProgressWindowQt final : public Progress {
 public:
  ProgressWindowQt(ProgressKind kind, const Text& item_name)
      : kind_(kind), former_active_(QApplication::activeWindow()) {
    if (kind_ == ProgressKind::Archive) {
      open_archive_window(item_name);
    } else {
      open_copy_dialog();
    }
  }

  ~ProgressWindowQt() override {
    blocker_.reset();
    if (kind_ == ProgressKind::Archive) window_->hide();
    window_.reset();
    if (kind_ == ProgressKind::Archive) {
      QCoreApplication::processEvents();
    } else if (shown_ && former_active_) {
      former_active_->activateWindow();
    }
  }

  ProgressWindowQt(const ProgressWindowQt&) = delete;
  ProgressWindowQt& operator=(const ProgressWindowQt&) = delete;

  bool update(const ProgressState& state) override {
    if (kind_ == ProgressKind::Archive) {
      show_archive_state(state);
      QCoreApplication::processEvents();
      return true;  // an archive cannot be stopped halfway
    }
    if (cancelled_) return false;
    const qint64 now = clock_.elapsed();
    if (now - last_events_ < kCopyEventsEveryMs) return true;
    last_events_ = now;
    if (!shown_ && now >= kShowCopyAfterMs) {
      show_copy_state(state);
      window_->show();
      shown_ = true;
    } else if (shown_) {
      show_copy_state(state);
    }
    QCoreApplication::processEvents();
    return !cancelled_;
  }

 private:
  // Titled "备份", the item's name above a bar of the percentage; on top of
  // the active window and shown at once.
  void open_archive_window(const Text& item_name) {
    window_ = std::make_unique<ProgressDialog>(
        former_active_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint,
        false);
    window_->setWindowTitle(QString::fromUtf8("备份"));
    window_->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(window_.get());
    auto* name = new QLabel(from_text(item_name), window_.get());
    name->setTextFormat(Qt::PlainText);
    name->setObjectName("item");
    layout->addWidget(name);
    bar_ = new QProgressBar(window_.get());
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(bar_);
    window_->setFixedWidth(kArchiveWidth);
    window_->show();
    shown_ = true;
    QCoreApplication::processEvents();
  }

  // "正在复制...": what is at work, what is done and what remains, a bar and
  // "取消". Its input blocker starts now; the dialog shows later.
  void open_copy_dialog() {
    window_ = std::make_unique<ProgressDialog>(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint, true);
    window_->setObjectName(QStringLiteral("copy_progress"));
    window_->setWindowTitle(QStringLiteral("正在复制..."));
    window_->setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(window_.get());
    name_ = make_copy_label(layout);
    done_ = make_copy_label(layout);
    remaining_ = make_copy_label(layout);
    bar_ = new QProgressBar(window_.get());
    bar_->setRange(0, 0);
    layout->addWidget(bar_);
    auto* cancel = new QPushButton(QStringLiteral("取消"), window_.get());
    layout->addWidget(cancel, 0, Qt::AlignRight);
    QObject::connect(cancel, &QPushButton::clicked, window_.get(), &QDialog::reject);
    // The button, Esc and the close box all end in reject.
    QObject::connect(window_.get(), &QDialog::rejected, [this] { cancelled_ = true; });
    blocker_ = std::make_unique<InputBlocker>(window_.get());
    clock_.start();
  }

  QLabel* make_copy_label(QVBoxLayout* layout) {
    auto* label = new QLabel(window_.get());
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(kCopyLabelWidth);
    layout->addWidget(label);
    return label;
  }

  // The percentage is done of total items (an archive reports hundredths).
  void show_archive_state(const ProgressState& state) {
    const std::uint64_t total = std::max<std::uint64_t>(state.total.items, 1);
    const std::uint64_t percent = std::min<std::uint64_t>(state.done.items * 100 / total, 100);
    bar_->setValue(static_cast<int>(percent));
  }

  void show_copy_state(const ProgressState& state) {
    const QString path = shown_path(state.current);
    if (state.listing) {
      name_->setText(elided(QStringLiteral("正在统计：") + path));
      done_->setText(QStringLiteral("已找到：") + amount_text(state.total.items, state.total.bytes));
      remaining_->clear();
      bar_->setRange(0, 0);
      return;
    }
    name_->setText(elided(QStringLiteral("正在复制：") + path));
    const std::uint64_t items = std::min(state.done.items, state.total.items);
    const std::uint64_t bytes = std::min(state.done.bytes, state.total.bytes);
    done_->setText(QStringLiteral("已完成：") + amount_text(items, bytes));
    remaining_->setText(QStringLiteral("剩余：") +
                        amount_text(state.total.items - items, state.total.bytes - bytes));
    // Bytes measure the work when there are any; otherwise the entries do.
    const double part = state.total.bytes > 0
                            ? static_cast<double>(bytes) / static_cast<double>(state.total.bytes)
                            : static_cast<double>(items) / static_cast<double>(std::max<std::uint64_t>(state.total.items, 1));
    bar_->setRange(0, kCopyBarSteps);
    bar_->setValue(static_cast<int>(part * kCopyBarSteps));
  }

  QString elided(const QString& text) const {
    return QFontMetrics(name_->font()).elidedText(text, Qt::ElideMiddle, kCopyLabelWidth);
  }

  const ProgressKind kind_;
  QPointer<QWidget> former_active_;
  std::unique_ptr<ProgressDialog> window_;
  std::unique_ptr<InputBlocker> blocker_;
  QLabel* name_ = nullptr;       // the copy's three lines
  QLabel* done_ = nullptr;
  QLabel* remaining_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QElapsedTimer clock_;
  qint64 last_events_ = 0;
  bool shown_ = false;
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Progress> open_progress_window(ProgressKind kind, const Text& item_name) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr || QThread::currentThread() != app->thread()) return nullptr;
  return std::make_unique<ProgressWindowQt>(kind, item_name);
}

}  // namespace tamsel
