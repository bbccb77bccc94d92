/*
 * Pure drop rules with no platform calls: each front end turns its key state and offered effects
 * into these inputs and maps the result back.
 */
#include "app/drop.h"

namespace tamsel {

DropEffect choose_drop_effect(bool acceptable, DragKeys keys, AllowedEffects allowed) {
  if (!acceptable) return DropEffect::None;
  if (keys.ctrl && keys.shift) return DropEffect::None;
  if (keys.ctrl) return allowed.copy ? DropEffect::Copy : DropEffect::None;
  if (allowed.copy) return DropEffect::Copy;
  if (allowed.link) return DropEffect::Link;
  return DropEffect::None;
}

Text build_drop_list(const std::vector<Text>& paths) {
  // A single path comes back as it is, with no CR LF; two paths a and b give "a\r\nb\r\n".
  if (paths.size() == 1) return paths.front();
  Text list;
  for (const Text& path : paths) {
    list += path;
    list += "\r\n";
  }
  return list;
}

}  // namespace tamsel
