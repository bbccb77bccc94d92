/*
 * Uses the clock and tick sources set in program() when present, and otherwise the platform's
 * local clock and steady clock.
 */
#include "base/clock.h"

#include <chrono>

#include "base/program.h"

namespace tamsel {

LocalTime local_now() {
  const ClockSource source = program().clock;
  return source ? source() : system_local_now();
}

std::int64_t steady_milliseconds() {
  if (const TickSource source = program().ticks) return source();
  // Only differences between readings matter, because steady_clock's epoch is unspecified.
  const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
}

}  // namespace tamsel
