// The folder picker of the Linux port: the toolkit's folder dialog, given to
// the shell services at start.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QString>

#include "app/folder_picker_qt.h"
#include "app/former_active_window_qt.h"
#include "shell/shell.h"

namespace tamsel {

Text pick_folder_qt(const Text& title, const Text& start) {
  if (!qApp) return Text();
  FormerActiveWindow former;
  // Not the working directory, which is the program's folder.
  const QString from =
      !start.empty() && is_folder(start) ? QFile::decodeName(QByteArray::fromStdString(start)) : QDir::homePath();
  QString chosen = QFileDialog::getExistingDirectory(
      QApplication::activeWindow(), QString::fromUtf8(title.data(), static_cast<int>(title.size())), from);
  if (chosen.isEmpty()) return Text();
  const QByteArray bytes = QFile::encodeName(chosen);
  return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace tamsel
