#include "platform/Shell/Subclass.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"

namespace Platform {

namespace {

struct SubclassEntry {
  SUBCLASSPROC procedure = nullptr;
  UINT_PTR id = 0;
  std::uintptr_t referenceData = 0;
};

struct SubclassChain {
  WNDPROC original = nullptr;
  // Oldest first; the newest sees messages first.
  std::vector<SubclassEntry> entries;
};

// The chain being walked on this thread: which window and how far down.
struct SubclassFrame {
  HWND window = nullptr;
  std::size_t next = 0;  // entries [0, next) are still to come
  const SubclassFrame* outer = nullptr;
};

struct SubclassRegistry {
  std::mutex mutex;
  std::map<HWND, SubclassChain> chains;
};

SubclassRegistry& SubclassChains() {
  static SubclassRegistry registry;
  return registry;
}

thread_local const SubclassFrame* tCurrentFrame = nullptr;

LRESULT CallFrom(HWND window, std::size_t next, UINT message, WPARAM wParam, LPARAM lParam) {
  SubclassEntry entry;
  WNDPROC original = nullptr;
  bool haveEntry = false;
  {
    SubclassRegistry& registry = SubclassChains();
    std::lock_guard guard(registry.mutex);
    auto it = registry.chains.find(window);
    if (it == registry.chains.end()) return 0;
    original = it->second.original;
    if (next > it->second.entries.size()) next = it->second.entries.size();
    if (next > 0) {
      entry = it->second.entries[next - 1];
      haveEntry = true;
    }
  }
  if (!haveEntry) return CallWindowProcA(original, window, message, wParam, lParam);
  SubclassFrame frame{window, next - 1, tCurrentFrame};
  tCurrentFrame = &frame;
  const LRESULT result = entry.procedure(window, message, wParam, lParam, entry.id, entry.referenceData);
  tCurrentFrame = frame.outer;
  return result;
}

LRESULT SubclassDispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::size_t count = 0;
  {
    SubclassRegistry& registry = SubclassChains();
    std::lock_guard guard(registry.mutex);
    auto it = registry.chains.find(window);
    if (it == registry.chains.end()) return DefWindowProcA(window, message, wParam, lParam);
    count = it->second.entries.size();
  }
  return CallFrom(window, count, message, wParam, lParam);
}

// Cursor position in screen coordinates, shared by every thread.
struct CursorPosition {
  std::mutex mutex;
  POINT point;
};

CursorPosition& Cursor() {
  static CursorPosition cursor;
  return cursor;
}

}  // namespace

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, std::uintptr_t referenceData) {
  if (procedure == nullptr || !IsWindow(window)) return FALSE;
  SubclassRegistry& registry = SubclassChains();
  bool install = false;
  {
    std::lock_guard guard(registry.mutex);
    auto [it, created] = registry.chains.try_emplace(window);
    for (SubclassEntry& entry : it->second.entries)
      if (entry.procedure == procedure && entry.id == id) {
        entry.referenceData = referenceData;
        return TRUE;
      }
    it->second.entries.push_back({procedure, id, referenceData});
    install = created;
  }
  if (install) {
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassDispatch)));
    std::lock_guard guard(registry.mutex);
    registry.chains[window].original = previous;
  }
  return TRUE;
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) {
  SubclassRegistry& registry = SubclassChains();
  std::lock_guard guard(registry.mutex);
  auto it = registry.chains.find(window);
  if (it == registry.chains.end()) return FALSE;
  auto& entries = it->second.entries;
  std::size_t i = 0;
  while (i < entries.size() && !(entries[i].procedure == procedure && entries[i].id == id)) ++i;
  if (i == entries.size()) return FALSE;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
  if (!entries.empty()) return TRUE;
  if (!IsWindow(window)) {
    registry.chains.erase(it);
    return TRUE;
  }
  // The saved procedure goes back only while the dispatcher is the window's
  // procedure. When another procedure was put in front of it meanwhile, that
  // one still calls the dispatcher, so the chain stays (empty, passing
  // everything to the saved procedure) and a later subclass joins it.
  if (GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SubclassDispatch)) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
    registry.chains.erase(it);
  }
  return TRUE;
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const SubclassFrame* frame = tCurrentFrame;
  while (frame != nullptr && frame->window != window) frame = frame->outer;
  if (frame == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return CallFrom(window, frame->next, message, wParam, lParam);
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  CursorPosition& cursor = Cursor();
  std::lock_guard guard(cursor.mutex);
  *point = cursor.point;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  CursorPosition& cursor = Cursor();
  std::lock_guard guard(cursor.mutex);
  cursor.point.x = x;
  cursor.point.y = y;
  return TRUE;
}

}  // namespace Platform
