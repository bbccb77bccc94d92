#pragma once
// Which Qt platform the Linux program asks for. Under a Wayland session Qt
// would take its Wayland platform, where a window can neither stay above
// others nor keep off the taskbar; X11 (XWayland there) has both. The user's
// own choice (QT_QPA_PLATFORM) always stands.
#include <optional>
#include <string>

namespace tamsel {

struct PlatformSetting {
  std::optional<std::string> chosen;  // QT_QPA_PLATFORM, when set
  bool x11_reachable = false;         // an X server answers on DISPLAY
};

// "xcb" when the program should ask for X11, else empty: Qt chooses.
std::string preferred_qt_platform(const PlatformSetting& setting);

// The setting of this process: its environment and its X display.
PlatformSetting current_platform_setting();

}  // namespace tamsel
