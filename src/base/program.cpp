/*
 * Keeps one context, made on first use; ProgramScope swaps in a fresh one and restores the old.
 */
#include "base/program.h"

#include <utility>

namespace tamsel {

Program& program() {
  static Program the_program;
  return the_program;
}

ProgramScope::ProgramScope() : saved_(std::exchange(program(), Program{})) {}

ProgramScope::~ProgramScope() { program() = std::move(saved_); }

}  // namespace tamsel
