/*
 * Keeps the help window's controls in one fixed array that both front ends read as a span,
 * creating them in array order.
 */
#include "help/help_layout.h"

#include <array>

namespace tamsel {

namespace {
using K = HelpControlKind;
using C = HelpControl;

const std::array<HelpControlEntry, 3> kControls = {{
    {C::编辑框1, K::EditBox, "", -1, 0, 288, 176},
    {C::按钮1, K::PushButton, "创建桌面快捷方式", 16, 181, 104, 24},
    {C::按钮2, K::PushButton, "去我的主页看看", 152, 181, 104, 24},
}};
}  // namespace

std::span<const HelpControlEntry> help_window_controls() { return kControls; }

}  // namespace tamsel
