/*
 * Reads the platform's local wall clock and drops the milliseconds.
 */
#include <windows.h>

#include "base/clock.h"

namespace tamsel {

LocalTime system_local_now() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

}  // namespace tamsel
