#pragma once
// The program's windows have no taskbar button to bring them back from: a
// window manager that minimises one anyway (openbox offers it on every
// window) would leave the program with nothing on screen, and while the help
// window is minimised the disabled MainWindow would look hung.
#include <QtWidgets/QWidget>

namespace tamsel {

// Restores window as soon as anything minimises it, for as long as it lives.
void keep_restored(QWidget& window);

}  // namespace tamsel
