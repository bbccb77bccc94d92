// Where the handlers of the other subsystems attach to the MainWindow's
// events (program().events). An event without a handler does nothing.
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/main_window_run_host.h"
#include "backup/run_backup.h"
#include "base/events.h"
#include "base/program.h"
#include "settings/settings_handlers.h"

namespace tamsel {

namespace {

void attach_backup_run() {
  program().events.dropped = [](const std::vector<Text>& paths) {
    MainWindowRunHost host;
    run_backup(paths, host);
  };
}

}  // namespace

void attach_handlers() {
  attach_settings_handlers();
  attach_backup_run();
  attach_help_handlers();
}

}  // namespace tamsel
