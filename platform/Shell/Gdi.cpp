#include "platform/Shell/Gdi.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Shell/EmbeddedResource.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/ShellInternal.h"
#include "platform/Shell/ShellWindowSystem.h"
#include "platform/Shell/Window.h"

namespace Platform {

namespace {

struct BitmapObject {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

struct DeviceContext {
  HWND window = nullptr;       // the window painted, or null for a memory context
  HGDIOBJ selected = nullptr;  // the bitmap (or any object of no other slot)
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  POINT position;
};

struct PenObject {
  PenInfo info;
};

struct FontObject {
  LOGFONTA info;
};

// Stock objects are tokens 0x7E0000nn: brushes 0-5, pens 6-8, fonts 10-17.
constexpr std::uintptr_t kStockBase = 0x7E000000u;
constexpr std::uintptr_t kStockMask = 0xFF;
constexpr std::uintptr_t kLastStockBrush = 5;
constexpr std::uintptr_t kLastStockPen = 8;
constexpr std::uintptr_t kFirstStockFont = 10;
constexpr std::uintptr_t kLastStockFont = 17;
constexpr LONG kDefaultTextHeight = 16;
constexpr int kWhiteBrush = 0;
constexpr int kBlackPen = 7;
constexpr int kSystemFont = 13;

struct GdiState {
  std::mutex mutex;
  std::set<BitmapObject*> bitmaps;
  std::map<HDC, std::unique_ptr<DeviceContext>> contexts;
  std::map<HWND, std::vector<BlitRecord>> blits;
  std::set<PenObject*> pens;
  std::set<FontObject*> fonts;
  std::map<HDC, std::vector<DrawRecord>> drawings;
};

GdiState& State() {
  static GdiState* state = new GdiState;
  return *state;
}

HDC NewContext(HWND window) {
  auto context = std::make_unique<DeviceContext>();
  context->window = window;
  // A new context holds the stock black pen, white brush and system font.
  context->pen = GetStockObject(kBlackPen);
  context->brush = GetStockObject(kWhiteBrush);
  context->font = GetStockObject(kSystemFont);
  HDC handle = reinterpret_cast<HDC>(context.get());
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.contexts[handle] = std::move(context);
  return handle;
}

BOOL FreeContext(HDC dc) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.drawings.erase(dc);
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
  if (state.pens.erase(reinterpret_cast<PenObject*>(object)) != 0) {
    delete reinterpret_cast<PenObject*>(object);
    return TRUE;
  }
  if (state.fonts.erase(reinterpret_cast<FontObject*>(object)) != 0) {
    delete reinterpret_cast<FontObject*>(object);
    return TRUE;
  }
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
  DeviceContext& context = *it->second;
  const auto token = reinterpret_cast<std::uintptr_t>(object);
  const bool stock = (token & ~kStockMask) == kStockBase;
  const std::uintptr_t index = token & kStockMask;
  if (state.pens.count(reinterpret_cast<PenObject*>(object)) != 0 ||
      (stock && index > kLastStockBrush && index <= kLastStockPen)) {
    return std::exchange(context.pen, object);
  }
  if (state.fonts.count(reinterpret_cast<FontObject*>(object)) != 0 ||
      (stock && index >= kFirstStockFont && index <= kLastStockFont)) {
    return std::exchange(context.font, object);
  }
  if (stock && index <= kLastStockBrush) return std::exchange(context.brush, object);
  return std::exchange(context.selected, object);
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

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* pen = new PenObject{PenInfo{style, width, color}};
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.pens.insert(pen);
  return reinterpret_cast<HPEN>(pen);
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  auto* object = new FontObject{*font};
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.fonts.insert(object);
  return reinterpret_cast<HFONT>(object);
}

namespace {
// Adds a drawing record with the context's pen and font; false for an
// unknown context.
bool Record(HDC dc, DrawRecord record, POINT* newPosition = nullptr) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.contexts.find(dc);
  if (it == state.contexts.end()) return false;
  record.pen = it->second->pen;
  record.font = it->second->font;
  auto* pen = reinterpret_cast<PenObject*>(record.pen);
  if (state.pens.count(pen) != 0) record.penInfo = pen->info;
  if (newPosition != nullptr) it->second->position = *newPosition;
  state.drawings[dc].push_back(std::move(record));
  return true;
}
}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.contexts.find(dc);
  if (it == state.contexts.end()) return FALSE;
  if (previous != nullptr) *previous = it->second->position;
  it->second->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  POINT from;
  {
    GdiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.contexts.find(dc);
    if (it == state.contexts.end()) return FALSE;
    from = it->second->position;
  }
  DrawRecord record;
  record.kind = DrawRecord::Kind::kLine;
  record.x0 = from.x;
  record.y0 = from.y;
  record.x1 = x;
  record.y1 = y;
  POINT to{x, y};
  return Record(dc, std::move(record), &to) ? TRUE : FALSE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  DrawRecord record;
  record.kind = DrawRecord::Kind::kEllipse;
  record.x0 = left;
  record.y0 = top;
  record.x1 = right;
  record.y1 = bottom;
  return Record(dc, std::move(record)) ? TRUE : FALSE;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  if (text == nullptr || length < 0) return FALSE;
  DrawRecord record;
  record.kind = DrawRecord::Kind::kText;
  record.x0 = x;
  record.y0 = y;
  record.text.assign(text, static_cast<std::size_t>(length));
  return Record(dc, std::move(record)) ? TRUE : FALSE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size) {
  if (text == nullptr || length < 0 || size == nullptr) return FALSE;
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.contexts.find(dc);
  if (it == state.contexts.end()) return FALSE;
  LONG height = kDefaultTextHeight;
  auto* font = reinterpret_cast<FontObject*>(it->second->font);
  if (state.fonts.count(font) != 0 && font->info.lfHeight != 0) {
    height = font->info.lfHeight < 0 ? -font->info.lfHeight : font->info.lfHeight;
  }
  size->cx = length * (height / 2);
  size->cy = height;
  return TRUE;
}

bool GetPenInfo(HGDIOBJ pen, PenInfo* info) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto* object = reinterpret_cast<PenObject*>(pen);
  if (info == nullptr || state.pens.count(object) == 0) return false;
  *info = object->info;
  return true;
}

bool GetFontInfo(HGDIOBJ font, LOGFONTA* info) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto* object = reinterpret_cast<FontObject*>(font);
  if (info == nullptr || state.fonts.count(object) == 0) return false;
  *info = object->info;
  return true;
}

int GetLiveDrawingObjectCount() {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return static_cast<int>(state.pens.size() + state.fonts.size());
}

std::vector<DrawRecord> GetRecordedDrawing(HDC dc) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.drawings.find(dc);
  return it == state.drawings.end() ? std::vector<DrawRecord>{} : it->second;
}

SelectedObjects GetSelectedObjects(HDC dc) {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.contexts.find(dc);
  if (it == state.contexts.end()) return {};
  return {it->second->pen, it->second->brush, it->second->font};
}

void ClearRecordedDrawing() {
  GdiState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.drawings.clear();
}

}  // namespace Platform
