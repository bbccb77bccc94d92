#pragma once
// The help window's fixed appearance and its controls, in the order in which
// both front ends create them. Places are relative to the client area.
#include <span>

namespace tamsel {

// The window's caption.
inline constexpr char kHelpCaption[] = "Tamsel-帮助：";

// Outer size of the window in pixels.
inline constexpr int kHelpWidth = 294;
inline constexpr int kHelpHeight = 242;

enum class HelpControl { 编辑框1, 按钮1, 按钮2 };

enum class HelpControlKind { EditBox, PushButton };

struct HelpControlEntry {
  HelpControl id;
  HelpControlKind kind;
  const char* text;  // in the platform's encoding; the edit box holds help_text()
  int x, y, width, height;
};

// The controls in creation order.
std::span<const HelpControlEntry> help_window_controls();

}  // namespace tamsel
