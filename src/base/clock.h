#pragma once
// The local wall clock, read once per use. Tests pin it through the program's
// context (program().clock).
#include <cstdint>

#include "base/local_time.h"

namespace tamsel {

using ClockSource = LocalTime (*)();

// The current local time, to the second, from the program's clock source.
LocalTime local_now();

// The real local clock of the platform.
LocalTime system_local_now();

// A steady clock in milliseconds, for what waits on time (the progress
// windows), from the program's tick source: tests advance their own.
using TickSource = std::int64_t (*)();
std::int64_t steady_milliseconds();

}  // namespace tamsel
