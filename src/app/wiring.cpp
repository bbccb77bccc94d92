// Where the handlers of the other subsystems attach to the MainWindow's
// events (main_window_events()). An event without a handler does nothing.
// The backup run's host is here too: it answers the run's questions from the
// MainWindow's controls at the moment they are asked, shows the run's
// StatusLine text in 标签4 and opens the front end's progress windows.
#include "app/controls.h"
#include "app/events.h"
#include "app/main_window.h"
#include "app/progress_window.h"
#include "backup/run_backup.h"
#include "help/help_actions.h"
#include "settings/settings_handlers.h"

namespace tamsel {

namespace {

class MainWindowRunHost final : public BackupRunHost {
 public:
  // 单选框3 "默认" (beside the item) or 单选框4 "自定义" (the custom folder).
  Location location() const override { return selected(Control::单选框3) ? Location::Default : Location::Custom; }
  // 单选框1 "no" (a plain copy) or 单选框2 "yes" (a ZIP archive).
  Compression compression() const override {
    return selected(Control::单选框1) ? Compression::PlainCopy : Compression::Archive;
  }
  Text custom_folder() const override { return caption(Control::标签1); }
  void show_status(const Text& line) override { set_caption(Control::标签4, line); }
  std::unique_ptr<Progress> open_progress(ProgressKind kind, const Text& item_name) override {
    return open_progress_window(kind, item_name);
  }
};

void attach_backup_run() {
  main_window_events().dropped = [](const std::vector<Text>& paths) {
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
