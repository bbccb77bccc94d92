#pragma once
// The MainWindow's OLE drop target: takes the shell's file list (CF_HDROP)
// and nothing else, and hands each drop's paths to a callback. The callback
// runs inside Drop, and the backup it starts dispatches messages while it
// goes (its progress window): drags that come meanwhile are refused.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <functional>
#include <map>
#include <vector>

#include "app/drop.h"
#include "base/text.h"

namespace tamsel {

class DropTarget final : public IDropTarget {
 public:
  using DropHandler = std::function<void(const std::vector<Text>& paths)>;
  // Told whether the drag over the window would be taken: as it enters and
  // moves, and false when it leaves or drops.
  using DragOverHandler = std::function<void(bool taken)>;

  // Starts with one reference, owned by the caller.
  explicit DropTarget(DropHandler on_drop);
  void on_drag_over(DragOverHandler handler) { on_drag_over_ = std::move(handler); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;

  // True while a drop has answered its source and its callback waits for
  // the message loop.
  static bool drops_waiting() { return !waiting_targets().empty(); }

 private:
  ~DropTarget() = default;
  DWORD chosen_effect(DWORD keys, DWORD allowed) const;
  // The drop's callback, run once Drop has answered the source.
  void run_drop();
  static void CALLBACK run_pending_drop(HWND, UINT, UINT_PTR timer, DWORD);
  static std::map<UINT_PTR, DropTarget*>& waiting_targets();
  void tell_drag_over(bool taken) const {
    if (on_drag_over_) on_drag_over_(taken);
  }

  LONG references_ = 1;
  bool acceptable_ = false;
  bool busy_ = false;          // from a drop until its callback has ended
  std::vector<Text> pending_;  // the paths of a drop whose callback is still to run
  DropHandler on_drop_;
  DragOverHandler on_drag_over_;
};

// The drop component 拖放对象1: one drop target for at most one window.
class DropComponent {
 public:
  explicit DropComponent(DropTarget::DropHandler on_drop);
  ~DropComponent();
  DropComponent(const DropComponent&) = delete;
  DropComponent& operator=(const DropComponent&) = delete;

  IDropTarget* target() const { return target_; }
  void on_drag_over(DropTarget::DragOverHandler handler) { target_->on_drag_over(std::move(handler)); }
  HWND window() const { return window_; }
  // Takes the registration back; call while the window still exists.
  void revoke();

 private:
  friend bool register_drop_target(DropComponent& component, HWND window);
  DropTarget* target_;
  HWND window_ = nullptr;
  bool registered_ = false;
};

// Registers the component's drop target on window; false when the component
// already has a window or RegisterDragDrop fails.
bool register_drop_target(DropComponent& component, HWND window);

// The file list of an HDROP, in the list's order, through DragQueryFileA.
std::vector<Text> read_file_list(HDROP list);

}  // namespace tamsel
