#include "app/label_details_win32.h"

#include <commctrl.h>
#include <oleacc.h>

#include <vector>

#include "base/handles_win32.h"
#include "base/wide_win32.h"

namespace tamsel {

namespace {

// Wide enough for a line of the details; CR LF starts a new line.
constexpr int kTipWidth = 400;

TOOLINFOA tool_for(HWND label) {
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetAncestor(label, GA_ROOT);
  tool.uId = reinterpret_cast<UINT_PTR>(label);
  return tool;
}

// The description is a property annotated on the label's own accessible
// object; where the system has no annotation service it is left out.
void set_accessible_description(HWND label, const Text& text) {
  IAccPropServices* raw = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                              reinterpret_cast<void**>(&raw)))) {
    return;
  }
  const com_ptr<IAccPropServices> services(raw);
  MSAAPROPID description = PROPID_ACC_DESCRIPTION;
  if (text.empty()) {
    services->ClearHwndProps(label, OBJID_CLIENT, CHILDID_SELF, &description, 1);
  } else {
    services->SetHwndPropStr(label, OBJID_CLIENT, CHILDID_SELF, description, to_wide(text).c_str());
  }
}

}  // namespace

void set_label_details(HWND label, const Text& text, HWND& tooltip) {
  if (!tooltip || !IsWindow(tooltip)) {
    tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(label, GA_ROOT),
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    if (tooltip) SendMessageA(tooltip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
  }
  if (tooltip) {
    TOOLINFOA tool = tool_for(label);
    SendMessageA(tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    if (!text.empty()) {
      tool.lpszText = const_cast<char*>(text.c_str());
      SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  set_accessible_description(label, text);
}

Text label_tooltip_text(HWND label, HWND tooltip) {
  if (!tooltip) return Text();
  TOOLINFOA tool = tool_for(label);
  if (!SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool))) return Text();
  // TTM_GETTEXTA takes no size: the buffer holds what the details may hold.
  std::vector<char> buffer(8192, '\0');
  tool.lpszText = buffer.data();
  SendMessageA(tooltip, TTM_GETTEXTA, buffer.size(), reinterpret_cast<LPARAM>(&tool));
  return Text(buffer.data());
}

}  // namespace tamsel
