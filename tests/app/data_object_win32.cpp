#include "data_object_win32.h"

#include <shlobj.h>

#include "app/drop_target_win32.h"

#include <cstring>
#include <utility>

namespace tamsel::testing {

namespace {
HGLOBAL make_file_list(const std::vector<Text>& paths) {
  // The layout is the DROPFILES header, then each path with its own null, then one more null to
  // end the list. For paths "a" and "bc" that is sizeof(DROPFILES)+2+3+1 bytes. GMEM_ZEROINIT
  // supplies every null.
  SIZE_T bytes = sizeof(DROPFILES) + 1;
  for (const Text& path : paths) bytes += path.size() + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes + 1);
  if (!memory) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  char* out = reinterpret_cast<char*>(header) + sizeof(DROPFILES);
  for (const Text& path : paths) {
    std::memcpy(out, path.data(), path.size());
    // Skipping one byte leaves a zeroed byte behind as the path's terminator.
    out += path.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}
}  // namespace

void finish_drops() {
  MSG message;
  while (DropTarget::drops_waiting()) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else {
      // This sleeps up to 10 ms or until input arrives, so the loop does not spin while a drop's
      // callback is pending.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
}

HGLOBAL make_wide_file_list(const std::vector<std::wstring>& paths) {
  // This has the same layout as make_file_list, counted in wchar_t units.
  SIZE_T bytes = sizeof(DROPFILES) + sizeof(wchar_t);
  for (const std::wstring& path : paths) bytes += (path.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!memory) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const std::wstring& path : paths) {
    std::memcpy(out, path.data(), path.size() * sizeof(wchar_t));
    out += path.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

DataObject::DataObject(Offer offer, std::vector<Text> paths) : offer_(offer), paths_(std::move(paths)) {}

HRESULT STDMETHODCALLTYPE DataObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DataObject::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG STDMETHODCALLTYPE DataObject::Release() {
  LONG left = InterlockedDecrement(&references_);
  // The destructor is private, so only the last Release frees the object.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

bool DataObject::offers(const FORMATETC& format) const {
  // There is one format per offer. Both file-list offers use CF_HDROP, so FileListThatFailsToFetch
  // passes QueryGetData but fails in GetData.
  CLIPFORMAT wanted = offer_ == Offer::TextOnly ? CF_TEXT : CF_HDROP;
  return format.cfFormat == wanted && format.dwAspect == DVASPECT_CONTENT && format.lindex == -1 &&
         (format.tymed & TYMED_HGLOBAL) != 0;
}

HRESULT STDMETHODCALLTYPE DataObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  return offers(*format) ? S_OK : DV_E_FORMATETC;
}

HRESULT STDMETHODCALLTYPE DataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  // The count is taken before the checks, so rejected calls count too.
  ++get_data_calls_;
  if (!format || !medium) return E_INVALIDARG;
  if (!offers(*format)) return DV_E_FORMATETC;
  if (offer_ == Offer::FileListThatFailsToFetch) return E_OUTOFMEMORY;
  HGLOBAL memory = nullptr;
  if (offer_ == Offer::TextOnly) {
    // Sixteen zeroed bytes make an empty text.
    memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  } else {
    memory = make_file_list(paths_);
  }
  if (!memory) return E_OUTOFMEMORY;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  // With no release object, the receiver frees hGlobal itself.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out) out->ptd = nullptr;
  return E_NOTIMPL;
}

}  // namespace tamsel::testing
