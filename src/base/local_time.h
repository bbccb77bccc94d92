#pragma once
// A broken-down local time, to the second: what the clock reads and what a
// file's times are shown as.

namespace tamsel {

struct LocalTime {
  int year = 1980;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
};

}  // namespace tamsel
