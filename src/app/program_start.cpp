// The program's start-up sequence, the same for every front end.
#include "app/frontend.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "base/events.h"
#include "base/program.h"
#include "base/program_folder.h"

namespace tamsel {

// The session object lives for the whole function, so the UI stays set up through the loop. The
// window is shown only after its drop target is registered and the created event has run.
int program_start() {
  const frontend::UiSession session;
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
  if (auto& created = program().events.created) created();
}

}  // namespace tamsel
