#pragma once
// Window manager states that Qt does not set itself, on X11 only.
#include <QtWidgets/QWidget>

namespace tamsel {

// Marks a created but unmapped window so that taskbars and pagers leave it
// out. Qt keeps the states already on the X window when it maps it. Does
// nothing off X11.
void skip_taskbar_and_pager(QWidget& window);

}  // namespace tamsel
