/*
 * Forwards each control operation to the program's ControlHost, looked up again on every call.
 * MemoryControls keeps captions, details and radio states in arrays indexed by the enum's order.
 */
#include "base/controls.h"

#include "base/program.h"

namespace tamsel {

namespace {
// The enum's twelve members convert to indices 0 through 11, matching the twelve slots of each
// MemoryControls array.
int index_of(Control c) { return static_cast<int>(c); }
}  // namespace

Text caption(Control label) {
  ControlHost* host = program().controls;
  // Without a host, captions and details read as empty and radios read as unselected.
  return host ? host->caption(label) : Text();
}
void set_caption(Control label, const Text& text) {
  if (ControlHost* host = program().controls) host->set_caption(label, text);
}
bool selected(Control radio) {
  ControlHost* host = program().controls;
  return host && host->selected(radio);
}
void set_selected(Control radio, bool on) {
  if (ControlHost* host = program().controls) host->set_selected(radio, on);
}
Text details(Control label) {
  ControlHost* host = program().controls;
  return host ? host->details(label) : Text();
}
void set_details(Control label, const Text& text) {
  if (ControlHost* host = program().controls) host->set_details(label, text);
}

Text MemoryControls::caption(Control label) const { return captions_[index_of(label)]; }
void MemoryControls::set_caption(Control label, const Text& text) { captions_[index_of(label)] = text; }
// Every state starts as false through the array's value initialization, so no radio reads as
// selected before set_selected.
bool MemoryControls::selected(Control radio) const { return states_[index_of(radio)]; }
void MemoryControls::set_selected(Control radio, bool on) { states_[index_of(radio)] = on; }
Text MemoryControls::details(Control label) const { return details_[index_of(label)]; }
void MemoryControls::set_details(Control label, const Text& text) { details_[index_of(label)] = text; }

}  // namespace tamsel
