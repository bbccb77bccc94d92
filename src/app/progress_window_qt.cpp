// The progress windows of the Qt front end, for copies and archives alike.
// The work reports on the UI thread (a copy runs there; an archive's run
// waits there for the thread that writes it), so a window lets the event
// loop run at its updates: windows keep repainting and "取消" works. From its
// opening to its end an event filter refuses all input outside it (no
// clicks, keys, drops or closing), whether it has appeared yet or not:
// nothing can start a second backup inside this one. It appears at the
// first update half a second after its opening.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/former_active_window_qt.h"
#include "app/keep_restored_qt.h"
#include "app/progress_window.h"
#include "base/clock.h"

namespace tamsel {

namespace {

constexpr int kArchiveLabelWidth = 300;
constexpr int kCopyLabelWidth = 420;
constexpr int kCopyBarSteps = 1000;

QString size_text(std::uint64_t bytes) {
  return QLocale::system().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

QString amount_text(std::uint64_t items, std::uint64_t bytes) {
  return QStringLiteral("%1 项（%2）").arg(items).arg(size_text(bytes));
}

QString from_text(const Text& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A file name may hold any byte; shown on one line, undecodable bytes as
// replacement characters, control characters as well.
QString shown_path(const Text& path) {
  QString text = from_text(path);
  for (QChar& c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar::ReplacementCharacter;
  }
  return text;
}

QString elided(const QLabel* label, const QString& text, int width) {
  return QFontMetrics(label->font()).elidedText(text, Qt::ElideMiddle, width);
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
    case QEvent::Close: return true;
    default: return false;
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

// What both kinds share: the dialog, its bar and "取消", the input blocker,
// the delayed appearance and the event loop at the updates. Each kind lays
// out its lines above the bar and shows the state in them.
class ProgressWindowQt : public Progress {
 public:
  ~ProgressWindowQt() override {
    blocker_.reset();
    window_.reset();
    if (!shown_) former_active_.forget();
  }

  ProgressWindowQt(const ProgressWindowQt&) = delete;
  ProgressWindowQt& operator=(const ProgressWindowQt&) = delete;

  // The window passes to the next item of a drop: it names that one, and
  // after a cancel (which ended the item before) it is armed again and
  // appears at the next update.
  void next_item(const Text& item_name) {
    show_item(item_name);
    if (cancelled_) {
      cancelled_ = false;
      shown_ = false;
    }
  }

  bool update(const ProgressState& state) final {
    const std::int64_t now = steady_milliseconds() - opened_at_;
    const bool appears = !shown_ && !cancelled_ && now >= kShowAfterMs;
    if (!appears && now - last_events_ < kEventsEveryMs) return !cancelled_;
    last_events_ = now;
    if (appears) {
      show_state(state);
      window_->show();
      shown_ = true;
    } else if (shown_ && !cancelled_) {
      show_state(state);
    }
    // Also once cancelled: the work may take a moment to stop.
    QCoreApplication::processEvents();
    return !cancelled_;
  }

 protected:
  ProgressWindowQt(const QString& title, const QString& object_name)
      : window_(std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)),
        layout_(new QVBoxLayout(window_.get())) {
    window_->setObjectName(object_name);
    window_->setWindowTitle(title);
    window_->setWindowModality(Qt::ApplicationModal);
    keep_restored(*window_);
    // The button, Esc and the close box all end in reject.
    QObject::connect(window_.get(), &QDialog::rejected, [this] { cancelled_ = true; });
    blocker_ = std::make_unique<InputBlocker>(window_.get());
  }

  // The line naming the item, at the top.
  void add_item_line(const Text& item_name, int width) {
    item_ = add_label(width);
    item_->setObjectName(QStringLiteral("item"));
    show_item(item_name);
  }

  QLabel* add_label(int width) {
    auto* label = new QLabel(window_.get());
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(width);
    layout_->addWidget(label);
    return label;
  }

  // The bar and "取消" below the lines.
  QProgressBar* add_bar_and_cancel() {
    auto* bar = new QProgressBar(window_.get());
    layout_->addWidget(bar);
    auto* cancel = new QPushButton(QStringLiteral("取消"), window_.get());
    layout_->addWidget(cancel, 0, Qt::AlignRight);
    QObject::connect(cancel, &QPushButton::clicked, window_.get(), &QDialog::reject);
    return bar;
  }

  virtual void show_state(const ProgressState& state) = 0;

 private:
  void show_item(const Text& item_name) {
    if (item_) item_->setText(elided(item_, shown_path(item_name), item_->width()));
  }

  static constexpr std::int64_t kShowAfterMs = 500;
  static constexpr std::int64_t kEventsEveryMs = 25;

  FormerActiveWindow former_active_;  // declared first: activated once the window is gone
  std::unique_ptr<QDialog> window_;
  QVBoxLayout* layout_;
  std::unique_ptr<InputBlocker> blocker_;
  QLabel* item_ = nullptr;
  const std::int64_t opened_at_ = steady_milliseconds();
  std::int64_t last_events_ = 0;
  bool shown_ = false;
  bool cancelled_ = false;
};

// "备份": the item's name above a bar of the percentage, and "取消".
class ArchiveWindow final : public ProgressWindowQt {
 public:
  explicit ArchiveWindow(const Text& item_name)
      : ProgressWindowQt(QStringLiteral("备份"), QStringLiteral("archive_progress")) {
    add_item_line(item_name, kArchiveLabelWidth);
    bar_ = add_bar_and_cancel();
    bar_->setRange(0, 100);
    bar_->setValue(0);
  }

 private:
  void show_state(const ProgressState& state) override { bar_->setValue(static_cast<int>(part_done(state) * 100)); }

  QProgressBar* bar_;
};

// "正在复制...": the item (with its place in a drop of several), what is at
// work, what is done and what remains, a bar and "取消".
class CopyWindow final : public ProgressWindowQt {
 public:
  explicit CopyWindow(const Text& item_name)
      : ProgressWindowQt(QStringLiteral("正在复制..."), QStringLiteral("copy_progress")) {
    add_item_line(item_name, kCopyLabelWidth);
    name_ = add_label(kCopyLabelWidth);
    done_ = add_label(kCopyLabelWidth);
    remaining_ = add_label(kCopyLabelWidth);
    bar_ = add_bar_and_cancel();
    bar_->setRange(0, 0);
  }

 private:
  void show_state(const ProgressState& state) override {
    const QString path = shown_path(state.current);
    if (state.listing) {
      name_->setText(elided(name_, QStringLiteral("正在统计：") + path, kCopyLabelWidth));
      done_->setText(QStringLiteral("已找到：") + amount_text(state.total.items, state.total.bytes));
      remaining_->clear();
      bar_->setRange(0, 0);
      return;
    }
    name_->setText(elided(name_, QStringLiteral("正在复制：") + path, kCopyLabelWidth));
    const std::uint64_t items = std::min(state.done.items, state.total.items);
    const std::uint64_t bytes = std::min(state.done.bytes, state.total.bytes);
    done_->setText(QStringLiteral("已完成：") + amount_text(items, bytes));
    remaining_->setText(QStringLiteral("剩余：") + amount_text(state.total.items - items, state.total.bytes - bytes));
    bar_->setRange(0, kCopyBarSteps);
    bar_->setValue(static_cast<int>(part_done(state) * kCopyBarSteps));
  }

  QLabel* name_;
  QLabel* done_;
  QLabel* remaining_;
  QProgressBar* bar_;
};

}  // namespace

namespace {

std::unique_ptr<ProgressWindowQt> new_window(ProgressKind kind, const Text& item_name) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr || QThread::currentThread() != app->thread()) return nullptr;
  if (kind == ProgressKind::Archive) return std::make_unique<ArchiveWindow>(item_name);
  return std::make_unique<CopyWindow>(item_name);
}

// One item's progress in the window its drop keeps.
class KeptWindowProgress final : public Progress {
 public:
  explicit KeptWindowProgress(ProgressWindowQt& window) : window_(window) {}
  bool update(const ProgressState& state) override { return window_.update(state); }

 private:
  ProgressWindowQt& window_;
};

}  // namespace

std::unique_ptr<Progress> open_progress_window(ProgressKind kind, const Text& item_name) {
  return new_window(kind, item_name);
}

struct DropProgressWindows::Kept {
  ProgressKind kind;
  std::unique_ptr<ProgressWindowQt> window;
};

DropProgressWindows::DropProgressWindows() = default;
DropProgressWindows::~DropProgressWindows() = default;

std::unique_ptr<Progress> DropProgressWindows::open(ProgressKind kind, const Text& item_name) {
  if (kept_ && kept_->kind == kind) {
    kept_->window->next_item(item_name);
  } else {
    kept_.reset();  // the other kind's window closes first
    std::unique_ptr<ProgressWindowQt> window = new_window(kind, item_name);
    if (!window) return nullptr;
    kept_ = std::make_unique<Kept>(Kept{kind, std::move(window)});
  }
  return std::make_unique<KeptWindowProgress>(*kept_->window);
}

}  // namespace tamsel
