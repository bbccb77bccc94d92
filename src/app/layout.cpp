/*
 * Holds the MainWindow's twelve controls in a fixed table and looks entries up in it. A control
 * with a parent comes after that parent, because front ends create controls in table order and
 * look up the parent's widget.
 */
#include "app/layout.h"

#include <array>

namespace tamsel {

namespace {
using K = ControlKind;
using C = Control;

const std::array<ControlEntry, 12> kControls = {{
    {C::标签4, K::Label, kCreditLine, 6, 226, 184, 16, std::nullopt},
    {C::标签3, K::Label, "\r\n   拖放“文件”，或“文件夹”到“窗体”，即可完成备份。\r\n", -1, 0, 186, 56, std::nullopt},
    {C::标签2, K::Label, "自定义备份目录:", 8, 106, 112, 16, std::nullopt},
    {C::标签1, K::Label, "", 8, 130, 168, 16, std::nullopt},
    {C::分组框2, K::GroupBox, "备份目录", 0, 67, 186, 37, std::nullopt},
    {C::单选框3, K::RadioButton, "默认", 6, 15, 77, 17, C::分组框2},
    {C::单选框4, K::RadioButton, "自定义", 97, 15, 77, 17, C::分组框2},
    {C::按钮2, K::PushButton, "帮助", 106, 195, 54, 24, std::nullopt},
    {C::按钮1, K::PushButton, "设置", 18, 195, 54, 24, std::nullopt},
    {C::分组框1, K::GroupBox, "压缩选项", 0, 154, 186, 37, std::nullopt},
    {C::单选框1, K::RadioButton, "no", 108, 16, 43, 12, C::分组框1},
    {C::单选框2, K::RadioButton, "yes", 10, 16, 43, 12, C::分组框1},
}};
}  // namespace

std::span<const ControlEntry> main_window_controls() { return kControls; }

const ControlEntry& control_entry(Control id) {
  for (const ControlEntry& entry : kControls) {
    if (entry.id == id) return entry;
  }
  // An id not in the table yields the first entry, 标签4, rather than failing.
  return kControls.front();
}

Control radio_partner(Control radio) {
  switch (radio) {
    case C::单选框1: return C::单选框2;
    case C::单选框2: return C::单选框1;
    case C::单选框3: return C::单选框4;
    case C::单选框4: return C::单选框3;
    // Any control that is not one of the four radio buttons is its own partner.
    default: return radio;
  }
}

Point centred_in(const Area& area, int width, int height) {
  // For a 1920 by 1080 area at 0,0 and a window of 192 by 283: x = (1920 − 192) / 2 = 864, y = 797
  // / 2 = 398.
  return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2};
}

}  // namespace tamsel
