// A drag source for end-to-end tests: a small window that, when the left
// button goes down on it, drags the file URLs of its arguments the way a
// file manager does, and like a file manager that follows Qt's documented
// pattern it deletes the files when the drop answers with a move.
// Usage: tamsel-drag-source X Y [--move-only] PATH...
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class DragSource : public QWidget {
 public:
  DragSource(QList<QUrl> urls, Qt::DropActions offered) : urls_(std::move(urls)), offered_(offered) {
    setWindowTitle("tamsel-drag-source");
    setFixedSize(120, 80);
    // Above the file manager windows that the backups before opened (Wine's
    // explorer comes up whenever a loaded machine gets to it), so the
    // pointer presses on the source and not on one of them.
    setWindowFlag(Qt::WindowStaysOnTopHint);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* data = new QMimeData;
    data->setUrls(urls_);
    // The drag (and its data) must outlive exec(): the target asks for the
    // data only after the drop, when exec() has already returned.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction fallback = offered_.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::MoveAction;
    // What the target answers while the pointer is over it, so that the test
    // releases the button only once the target has said it takes the drop.
    QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction answered) {
      std::printf("target action %d\n", static_cast<int>(answered));
      std::fflush(stdout);
    });
    Qt::DropAction action = drag->exec(offered_, fallback);
    std::printf("drop action %d\n", static_cast<int>(action));
    if (action == Qt::MoveAction) {
      for (const QUrl& url : urls_) {
        if (QFile::remove(url.toLocalFile())) std::printf("deleted %s\n", qPrintable(url.toLocalFile()));
      }
    }
    std::fflush(stdout);
    // The target fetches the data after the drop: stay a while to serve it.
    QTimer::singleShot(5000, qApp, &QApplication::quit);
  }

 private:
  QList<QUrl> urls_;
  Qt::DropActions offered_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int first = 3;
  Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  if (argc > 3 && std::strcmp(argv[3], "--move-only") == 0) {
    offered = Qt::MoveAction;
    ++first;
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: tamsel-drag-source X Y [--move-only] PATH...\n");
    return 2;
  }
  QList<QUrl> urls;
  for (int i = first; i < argc; ++i) urls.append(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
  DragSource source(urls, offered);
  source.move(std::atoi(argv[1]), std::atoi(argv[2]));
  source.show();
  return app.exec();
}
