/*
 * Creates the Qt front end's state on first use and keeps it in the program's context.
 */
#include "app/front_end_state_qt.h"

namespace tamsel {

FrontEndState& front_end() {
  std::shared_ptr<FrontEndState>& state = program().front_end;
  if (!state) state = std::make_shared<FrontEndState>();
  return *state;
}

}  // namespace tamsel
