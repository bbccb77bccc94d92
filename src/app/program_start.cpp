// The program's start-up sequence, the same for every front end.
#include "base/events.h"
#include "app/frontend.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "base/program_folder.h"

namespace tamsel {

namespace {
// The front end's UI session for as long as program_start runs.
class UiSession {
 public:
  UiSession() { frontend::begin_ui_session(); }
  ~UiSession() { frontend::end_ui_session(); }
  UiSession(const UiSession&) = delete;
  UiSession& operator=(const UiSession&) = delete;
};
}  // namespace

int program_start() {
  UiSession session;
  frontend::set_working_folder(program_folder());
  if (!frontend::create_main_window()) {
    frontend::show_fatal_error(kMainWindowCaption, "无法创建程序窗口。");
    return 1;
  }
  main_window_created();
  frontend::show_main_window();
  frontend::run_message_loop();
  return 0;
}

void main_window_created() {
  if (!frontend::main_window_exists()) return;
  frontend::register_main_drop_target();
  if (auto& created = main_window_events().created) created();
}

}  // namespace tamsel
