#pragma once
// The local wall clock, read once per use. Tests replace the source to pin it.
#include "base/local_time.h"

namespace tamsel {

using ClockSource = LocalTime (*)();

// The current local time, to the second, from the installed source.
LocalTime local_now();

// Installs another source (nullptr restores the real clock); returns the old one.
ClockSource set_clock_source(ClockSource source);

// The real local clock of the platform.
LocalTime system_local_now();

}  // namespace tamsel
