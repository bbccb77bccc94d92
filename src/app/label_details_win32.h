#pragma once
// A label's details on Windows: a tooltip over the label, and the description
// that assistive technology reads from its standard accessible object.
#include <windows.h>

#include "base/text.h"

namespace tamsel {

// Shows text as the label's details (empty: none). tooltip is the main
// window's tooltip control, made on first use and owned by that window.
void set_label_details(HWND label, const Text& text, HWND& tooltip);

// The text of the label's tooltip, as the tooltip control holds it.
Text label_tooltip_text(HWND label, HWND tooltip);

}  // namespace tamsel
