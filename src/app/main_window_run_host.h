#pragma once
// The backup run's host over the MainWindow: it answers the run's questions
// from the controls at the moment they are asked, shows the run's StatusLine
// text in 标签4 and opens the front end's progress windows. One host serves
// one drop.
#include <memory>

#include "app/progress_window.h"
#include "backup/run_backup.h"
#include "base/controls.h"

namespace tamsel {

class MainWindowRunHost : public BackupRunHost {
 public:
  // 单选框3 "默认" (beside the item) or 单选框4 "自定义" (the custom folder).
  Location location() const override { return selected(Control::单选框3) ? Location::Default : Location::Custom; }
  // 单选框1 "no" (a plain copy) or 单选框2 "yes" (a ZIP archive).
  Compression compression() const override {
    return selected(Control::单选框1) ? Compression::PlainCopy : Compression::Archive;
  }
  Text custom_folder() const override { return caption(Control::标签1); }
  void show_status(const Text& line) override { set_caption(Control::标签4, line); }
  void show_failures(const Text& details) override { set_details(Control::标签4, details); }
  std::unique_ptr<Progress> open_progress(ProgressKind kind, const Text& item_name) override {
    return windows_.open(kind, item_name);
  }

 private:
  DropProgressWindows windows_;  // a host serves one drop
};

}  // namespace tamsel
