#include "platform/Shell/Gdi.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Resource.h"
#include "platform/Shell/ShellInternal.h"
#include "platform/Shell/Window.h"
#include "platform/Shell/WindowSystem.h"

namespace Platform {

namespace {

struct BitmapObject {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

struct DeviceContext {
  HWND window = nullptr;  // the window painted, or null for a memory context
  HGDIOBJ selected = nullptr;
};

struct GdiState {
  std::mutex mutex;
  std::set<BitmapObject*> bitmaps;
  std::map<HDC, std::unique_ptr<DeviceContext>> contexts;
  std::map<HWND, std::vector<BlitRecord>> blits;
};

GdiState& State() {
  static GdiState* state = new GdiState;
  return *state;
}

HDC NewContext(HWND window) {
  auto context = std::make_unique<DeviceContext>();
  context->window = window;
  HDC handle = reinterpret_cast<HDC>(context.get());
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.contexts[handle] = std::move(context);
  return handle;
}

BOOL FreeContext(HDC dc) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.contexts.erase(dc) ? TRUE : FALSE;
}

HBITMAP LoadBitmapFrom(HRSRC resource) {
  if (resource == nullptr) return nullptr;
  auto* bitmap = new BitmapObject;
  bitmap->data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, resource)));
  bitmap->size = SizeofResource(nullptr, resource);
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.bitmaps.insert(bitmap);
  return reinterpret_cast<HBITMAP>(bitmap);
}

void SetInvalid(HWND window, bool invalid) {
  std::shared_ptr<ShellDetail::WindowRecord> record = ShellDetail::FindWindowRecord(window);
  if (!record) return;
  auto& system = ShellDetail::GetWindowSystem();
  {
    std::lock_guard<std::mutex> lock(system.mutex);
    record->needsPaint = invalid;
  }
  if (invalid) {
    if (auto queue = ShellDetail::QueueOfThread(record->threadId)) {
      std::lock_guard<std::mutex> lock(queue->mutex);
      ++queue->sequence;
      queue->wake.notify_all();
    }
  }
}

}  // namespace

HBITMAP LoadBitmapW(HINSTANCE instance, const char16_t* name) {
  return LoadBitmapFrom(FindResourceW(instance, name, RT_BITMAPW));
}

HBITMAP LoadBitmapA(HINSTANCE instance, const char* name) {
  return LoadBitmapFrom(FindResourceA(instance, name, RT_BITMAPA));
}

BOOL DeleteObject(HGDIOBJ object) {
  auto* bitmap = reinterpret_cast<BitmapObject*>(object);
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.bitmaps.erase(bitmap) == 0) return object != nullptr ? TRUE : FALSE;  // stock objects
  delete bitmap;
  return TRUE;
}

std::vector<unsigned char> GetBitmapBytes(HBITMAP handle) {
  auto* bitmap = reinterpret_cast<BitmapObject*>(handle);
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.bitmaps.count(bitmap) == 0 || bitmap->data == nullptr) return {};
  return std::vector<unsigned char>(bitmap->data, bitmap->data + bitmap->size);
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  if (!IsWindow(window)) return FALSE;
  SetInvalid(window, true);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
  if (!IsWindow(window)) return FALSE;
  SetInvalid(window, false);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!IsWindow(window)) return nullptr;
  SetInvalid(window, false);
  HDC dc = NewContext(window);
  if (paint != nullptr) {
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    GetClientRect(window, &paint->rcPaint);
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  return paint != nullptr && FreeContext(paint->hdc);
}

HDC GetDC(HWND window) {
  return NewContext(window);
}

int ReleaseDC(HWND, HDC dc) {
  return FreeContext(dc);
}

HDC CreateCompatibleDC(HDC) {
  return NewContext(nullptr);
}

BOOL DeleteDC(HDC dc) {
  return FreeContext(dc);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.contexts.find(dc);
  if (it == state.contexts.end()) return nullptr;
  return std::exchange(it->second->selected, object);
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int, int, DWORD operation) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto target = state.contexts.find(destination);
  if (target == state.contexts.end()) return FALSE;
  BlitRecord record;
  auto from = state.contexts.find(source);
  if (from != state.contexts.end()) record.bitmap = reinterpret_cast<HBITMAP>(from->second->selected);
  record.x = x;
  record.y = y;
  record.width = width;
  record.height = height;
  record.operation = operation;
  if (target->second->window != nullptr) state.blits[target->second->window].push_back(record);
  return TRUE;
}

std::vector<BlitRecord> GetRecordedBlits(HWND window) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.blits.find(window);
  return it == state.blits.end() ? std::vector<BlitRecord>{} : it->second;
}

void ClearRecordedBlits() {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.blits.clear();
}

}  // namespace Platform
