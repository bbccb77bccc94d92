#include "app/qt_platform_choice.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace tamsel {

std::string preferred_qt_platform(const PlatformSetting& setting) {
  if (setting.chosen) return std::string();
  return setting.x11_reachable ? std::string("xcb") : std::string();
}

PlatformSetting current_platform_setting() {
  PlatformSetting setting;
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen) setting.chosen = chosen;  // Qt takes an empty one as none
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    // A connection is the one sure sign: DISPLAY may name a server that is gone.
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    setting.x11_reachable = connection && xcb_connection_has_error(connection) == 0;
    if (connection) xcb_disconnect(connection);
  }
  return setting;
}

}  // namespace tamsel
