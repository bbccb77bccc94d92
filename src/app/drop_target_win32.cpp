#include "app/drop_target_win32.h"

#include <shellapi.h>

#include <utility>
#include <vector>

#include "base/handles_win32.h"
#include "base/wide_win32.h"

namespace tamsel {

namespace {
FORMATETC file_list_format() {
  FORMATETC format = {};
  format.cfFormat = CF_HDROP;
  format.ptd = nullptr;
  format.dwAspect = DVASPECT_CONTENT;
  format.lindex = -1;
  format.tymed = TYMED_HGLOBAL;
  return format;
}

DWORD to_dword(DropEffect effect) {
  switch (effect) {
    case DropEffect::Copy: return DROPEFFECT_COPY;
    case DropEffect::Link: return DROPEFFECT_LINK;
    case DropEffect::None: break;
  }
  return DROPEFFECT_NONE;
}

}  // namespace

// The names are read in UTF-16 and given in the ANSI code page exactly; a
// name the code page cannot hold keeps a '?' where the ANSI function would
// have put a look-alike, and no Windows name holds a '?': that item fails.
std::vector<Text> read_file_list(HDROP list) {
  std::vector<Text> paths;
  UINT count = DragQueryFileW(list, 0xFFFFFFFF, nullptr, 0);
  paths.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    UINT length = DragQueryFileW(list, i, nullptr, 0);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    DragQueryFileW(list, i, buffer.data(), length + 1);
    Text path;
    to_ansi_exactly(buffer.data(), path);
    paths.push_back(std::move(path));
  }
  return paths;
}

DropTarget::DropTarget(DropHandler on_drop) : on_drop_(std::move(on_drop)) {}

HRESULT STDMETHODCALLTYPE DropTarget::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG STDMETHODCALLTYPE DropTarget::Release() {
  LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

DWORD DropTarget::chosen_effect(DWORD keys, DWORD allowed) const {
  DragKeys held;
  held.ctrl = (keys & MK_CONTROL) != 0;
  held.shift = (keys & MK_SHIFT) != 0;
  AllowedEffects offered;
  offered.copy = (allowed & DROPEFFECT_COPY) != 0;
  offered.move = (allowed & DROPEFFECT_MOVE) != 0;
  offered.link = (allowed & DROPEFFECT_LINK) != 0;
  return to_dword(choose_drop_effect(acceptable_ && !busy_, held, offered));
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL, DWORD* effect) {
  FORMATETC format = file_list_format();
  // While a drop's backup runs, no other drop is taken.
  acceptable_ = !busy_ && data && data->QueryGetData(&format) == S_OK;
  if (effect) *effect = chosen_effect(keys, *effect);
  tell_drag_over(effect && *effect != DROPEFFECT_NONE);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD keys, POINTL, DWORD* effect) {
  if (effect) *effect = chosen_effect(keys, *effect);
  tell_drag_over(effect && *effect != DROPEFFECT_NONE);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() {
  acceptable_ = false;
  tell_drag_over(false);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD keys, POINTL, DWORD* effect) {
  DWORD allowed = effect ? *effect : DROPEFFECT_NONE;
  DWORD chosen = chosen_effect(keys, allowed);
  acceptable_ = false;
  tell_drag_over(false);
  if (effect) *effect = chosen;
  if (chosen == DROPEFFECT_NONE || !data) return E_FAIL;

  FORMATETC format = file_list_format();
  STGMEDIUM received{};
  if (data->GetData(&format, &received) != S_OK) return E_FAIL;
  unique_medium medium(&received);
  if (received.tymed != TYMED_HGLOBAL || !received.hGlobal) return E_FAIL;
  std::vector<Text> paths = read_file_list(static_cast<HDROP>(received.hGlobal));
  medium.reset();

  if (on_drop_) {
    // The source (Explorer) is answered first and freed at once; the
    // backup runs from the message loop right after, on a timer of this
    // thread. Until it has ended no other drop is taken. The target lives
    // on until then, even if its window goes.
    AddRef();
    busy_ = true;
    pending_ = std::move(paths);
    const UINT_PTR timer = SetTimer(nullptr, 0, 0, &DropTarget::run_pending_drop);
    if (timer != 0) {
      waiting_targets()[timer] = this;
    } else {
      run_drop();  // no timer to spare: run here, as before
    }
  }
  return E_FAIL;
}

std::map<UINT_PTR, DropTarget*>& DropTarget::waiting_targets() {
  static std::map<UINT_PTR, DropTarget*> targets;
  return targets;
}

void CALLBACK DropTarget::run_pending_drop(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  auto& targets = waiting_targets();
  const auto found = targets.find(timer);
  if (found == targets.end()) return;
  DropTarget* target = found->second;
  targets.erase(found);
  target->run_drop();
}

void DropTarget::run_drop() {
  const std::vector<Text> paths = std::move(pending_);
  pending_.clear();
  on_drop_(paths);
  busy_ = false;
  Release();
}

DropComponent::DropComponent(DropTarget::DropHandler on_drop) : target_(new DropTarget(std::move(on_drop))) {}

DropComponent::~DropComponent() {
  revoke();
  target_->Release();
}

void DropComponent::revoke() {
  if (registered_ && IsWindow(window_)) RevokeDragDrop(window_);
  registered_ = false;
}

bool register_drop_target(DropComponent& component, HWND window) {
  if (component.window_) return false;
  component.window_ = window;
  component.registered_ = RegisterDragDrop(window, component.target_) == S_OK;
  return component.registered_;
}

}  // namespace tamsel
