#pragma once
// The open help window itself, for the tests of what only the Qt one has.
#include <QtWidgets/QWidget>

namespace tamsel::help_probe {

// The visible help window; nullptr when none is open.
QWidget* help_window();

}  // namespace tamsel::help_probe
