#include "platform/Shell/Window.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/ShellInternal.h"
#include "platform/Shell/ShellWindowSystem.h"
#include "platform/Shell/WindowHost.h"

namespace Platform {

using ShellDetail::FindWindowRecord;
using ShellDetail::GetWindowSystem;
using ShellDetail::MessageQueue;
using ShellDetail::WindowClassRecord;
using ShellDetail::WindowRecord;
using ShellDetail::WindowSystem;

namespace {

inline HWND const kDesktop = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10010));

// Ends the thread's queue when the thread ends: waiting senders get 0 and the
// thread's windows are forgotten (no messages: the thread is gone).
struct QueueHolder {
  std::shared_ptr<MessageQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    std::deque<std::shared_ptr<ShellDetail::SentMessage>> pending;
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      queue->alive = false;
      pending.swap(queue->sent);
    }
    for (const auto& sent : pending) {
      std::lock_guard<std::mutex> lock(sent->senderQueue->mutex);
      sent->done = true;
      sent->result = 0;
      sent->senderQueue->wake.notify_all();
    }
    WindowSystem& system = GetWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    for (auto it = system.windows.begin(); it != system.windows.end();) {
      if (it->second->threadId == queue->threadId) {
        if (system.foreground == it->second->handle) system.foreground = nullptr;
        it = system.windows.erase(it);
      } else {
        ++it;
      }
    }
    system.queues.erase(queue->threadId);
    system.activeWindow.erase(queue->threadId);
    system.focusWindow.erase(queue->threadId);
  }
};
thread_local QueueHolder tQueue;

std::string ClassNameFrom(const char* name) {
  if (name == nullptr) return {};
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return name;
}

std::string ClassNameFrom(const char16_t* name) {
  if (name == nullptr) return {};
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return ShellDetail::Narrow(name);
}

// Finds a class by name, or by atom for "#<atom>" names. Caller holds the lock.
WindowClassRecord* FindClassLocked(WindowSystem& system, const std::string& name) {
  for (WindowClassRecord& record : system.classes) {
    if (ShellDetail::EqualsNoCase(record.name, name)) return &record;
    if (name.size() > 1 && name[0] == '#' && std::to_string(record.atom) == name.substr(1)) return &record;
  }
  return nullptr;
}

ATOM RegisterClassInternal(WindowClassRecord record) {
  if (record.name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  if (FindClassLocked(system, record.name) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  record.atom = system.nextAtom++;
  system.classes.push_back(record);
  return record.atom;
}

BOOL UnregisterClassInternal(const std::string& name) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  WindowClassRecord* record = FindClassLocked(system, name);
  if (record == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (const auto& [key, window] : system.windows) {
    if (ShellDetail::EqualsNoCase(window->className, record->name)) {
      SetLastError(ERROR_ACCESS_DENIED);  // windows of the class still exist
      return FALSE;
    }
  }
  system.classes.erase(system.classes.begin() + (record - system.classes.data()));
  return TRUE;
}

// The non-client insets of a style: left, top, right, bottom.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu) {
  RECT rect{0, 0, 0, 0};
  AdjustWindowRectEx(&rect, style, menu ? TRUE : FALSE, exStyle);
  return RECT{-rect.left, -rect.top, rect.right, rect.bottom};
}

LPARAM MakeSizeParam(int width, int height) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(height & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(width & 0xFFFF));
}

bool IsTopLevel(const WindowRecord& record) {
  return (record.style & WS_CHILD) == 0;
}

// The client area in screen coordinates: a host window's frame is the host's own.
RECT GetWindowRecordRect(const std::shared_ptr<WindowRecord>& record) {
  std::lock_guard<std::mutex> lock(GetWindowSystem().mutex);
  const RECT insets = FrameInsets(record->style, record->exStyle, false);
  const RECT& r = record->rect;
  return RECT{r.left + insets.left, r.top + insets.top,
              std::max(r.left + insets.left, r.right - insets.right),
              std::max(r.top + insets.top, r.bottom - insets.bottom)};
}

// The host's window takes the title the record now has.
BOOL TellHostTitle(HWND window, LRESULT setTextResult) {
  std::shared_ptr<WindowHost> host = GetWindowHost();
  std::shared_ptr<WindowRecord> record = host ? FindWindowRecord(window) : nullptr;
  if (record && IsTopLevel(*record)) host->Titled(window, GetWindowTitle(window));
  return setTextResult ? TRUE : FALSE;
}

HWND CreateWindowInternal(DWORD exStyle, const std::string& className, const std::string& title, DWORD style,
                          int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          void* param) {
  auto record = std::make_shared<WindowRecord>();
  WindowSystem& system = GetWindowSystem();
  std::shared_ptr<MessageQueue> queue = ShellDetail::CurrentQueue();
  {
    std::lock_guard<std::mutex> lock(system.mutex);
    WindowClassRecord* windowClass = FindClassLocked(system, className);
    if (windowClass == nullptr) {
      SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
      return nullptr;
    }
    if (parent != nullptr && system.windows.count(reinterpret_cast<std::uintptr_t>(parent)) == 0) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    record->className = windowClass->name;
    record->unicode = windowClass->unicode;
    record->procedure = windowClass->procedure;
  }
  const bool overlapped = (style & (WS_POPUP | WS_CHILD)) == 0;
  if (overlapped) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (x == CW_USEDEFAULT) {
    x = 0;
    y = 0;
  }
  if (width == CW_USEDEFAULT) {
    width = overlapped ? screenWidth * 3 / 4 : 0;
    height = overlapped ? screenHeight * 3 / 4 : 0;
  }
  record->style = style & ~WS_VISIBLE;
  record->exStyle = exStyle;
  record->rect = RECT{x, y, x + width, y + height};
  record->title = title;
  record->parent = parent;
  record->id = reinterpret_cast<LONG_PTR>(menu);
  record->instance = instance;
  record->threadId = queue->threadId;
  {
    std::lock_guard<std::mutex> lock(system.mutex);
    record->handle = reinterpret_cast<HWND>(system.nextHandle);
    system.nextHandle += 2;
    system.windows[reinterpret_cast<std::uintptr_t>(record->handle)] = record;
  }
  HWND handle = record->handle;

  CREATESTRUCTA create;
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.cx = width;
  create.cy = height;
  create.x = x;
  create.y = y;
  create.style = static_cast<LONG>(style);
  create.lpszName = record->title.c_str();
  create.lpszClass = record->className.c_str();
  create.dwExStyle = exStyle;
  if (SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
    std::lock_guard<std::mutex> lock(system.mutex);
    system.windows.erase(reinterpret_cast<std::uintptr_t>(handle));
    return nullptr;
  }
  if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (IsTopLevel(*record)) {
    if (std::shared_ptr<WindowHost> host = GetWindowHost())
      host->Created(handle, record->title, GetWindowRecordRect(record), false);
  }
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

void SetActiveInternal(HWND window, DWORD thread, bool sendMessages, HWND* previousOut) {
  WindowSystem& system = GetWindowSystem();
  HWND previous;
  bool iconic = false;
  {
    std::lock_guard<std::mutex> lock(system.mutex);
    previous = system.activeWindow[thread];
    if (previous != nullptr && system.windows.count(reinterpret_cast<std::uintptr_t>(previous)) == 0) {
      previous = nullptr;
    }
    if (previousOut) *previousOut = previous;
    if (previous == window) return;
    system.activeWindow[thread] = window;
    system.focusWindow[thread] = window;
    if (window != nullptr) {
      system.foreground = window;
      auto it = system.windows.find(reinterpret_cast<std::uintptr_t>(window));
      if (it != system.windows.end()) iconic = (it->second->style & WS_MINIMIZE) != 0;
    }
  }
  if (!sendMessages) return;
  if (previous != nullptr) SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
  if (window != nullptr) {
    SendMessageA(window, WM_ACTIVATE, (iconic ? 0x10000u : 0u) | WA_ACTIVE,
                 reinterpret_cast<LPARAM>(previous));
  }
}

// Metrics: INT_MIN marks a value a test has not set.
std::array<std::atomic<int>, 100>& MetricOverrides() {
  static std::array<std::atomic<int>, 100>* overrides = [] {
    auto* values = new std::array<std::atomic<int>, 100>;
    for (auto& value : *values) value.store(INT_MIN);
    return values;
  }();
  return *overrides;
}

int DefaultMetric(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return 1920;
    case SM_CYSCREEN:
      return 1080;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 22;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 20;
    case SM_CXFULLSCREEN:
      return GetSystemMetrics(SM_CXSCREEN);
    case SM_CYFULLSCREEN:
      return GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 8;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYSMCAPTION:
      return 22;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
      return 0;
    case SM_CXVIRTUALSCREEN:
      return GetSystemMetrics(SM_CXSCREEN);
    case SM_CYVIRTUALSCREEN:
      return GetSystemMetrics(SM_CYSCREEN);
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}

template <typename T>
HANDLE Token(T value) {
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
}

}  // namespace

namespace ShellDetail {

WindowSystem& GetWindowSystem() {
  static WindowSystem* system = new WindowSystem;  // lives until the process ends, past thread exits
  return *system;
}

std::shared_ptr<WindowRecord> FindWindowRecord(HWND window) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  auto it = system.windows.find(reinterpret_cast<std::uintptr_t>(window));
  return it == system.windows.end() ? nullptr : it->second;
}

std::shared_ptr<MessageQueue> CurrentQueue() {
  if (!tQueue.queue) {
    auto queue = std::make_shared<MessageQueue>();
    queue->threadId = CurrentThreadId();
    WindowSystem& system = GetWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    system.queues[queue->threadId] = queue;
    tQueue.queue = queue;
  }
  return tQueue.queue;
}

std::shared_ptr<MessageQueue> QueueOfThread(DWORD threadId) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  auto it = system.queues.find(threadId);
  return it == system.queues.end() ? nullptr : it->second.lock();
}

}  // namespace ShellDetail

namespace {

// The narrow and wide class descriptions differ only in the class name's text.
template <typename WindowClass>
ATOM RegisterClassFrom(const WindowClass* windowClass, bool unicode) {
  if (windowClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowClassRecord record;
  record.name = ClassNameFrom(windowClass->lpszClassName);
  record.style = windowClass->style;
  record.procedure = windowClass->lpfnWndProc;
  record.instance = windowClass->hInstance;
  record.icon = windowClass->hIcon;
  record.smallIcon = windowClass->hIconSm;
  record.cursor = windowClass->hCursor;
  record.background = windowClass->hbrBackground;
  record.unicode = unicode;
  return RegisterClassInternal(record);
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  return RegisterClassFrom(windowClass, false);
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
  return RegisterClassFrom(windowClass, true);
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
  return UnregisterClassInternal(ClassNameFrom(className));
}

BOOL UnregisterClassW(const char16_t* className, HINSTANCE) {
  return UnregisterClassInternal(ClassNameFrom(className));
}

BOOL GetClassInfoExA(HINSTANCE, const char* className, WNDCLASSEXA* out) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  WindowClassRecord* record = FindClassLocked(system, ClassNameFrom(className));
  if (record == nullptr || out == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  out->style = record->style;
  out->lpfnWndProc = record->procedure;
  out->hInstance = record->instance;
  out->hIcon = record->icon;
  out->hIconSm = record->smallIcon;
  out->hCursor = record->cursor;
  out->hbrBackground = record->background;
  out->lpszClassName = className;
  return TRUE;
}

int GetClassNameA(HWND window, char* buffer, int size) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record || buffer == nullptr || size <= 0) return 0;
  std::size_t count = std::min<std::size_t>(record->className.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, record->className.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowInternal(exStyle, ClassNameFrom(className), windowName ? windowName : "", style, x, y,
                              width, height, parent, menu, instance, param);
}

HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowInternal(exStyle, ClassNameFrom(className), ShellDetail::Narrow(windowName), style, x, y,
                              width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND window) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (record->threadId != ShellDetail::CurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (std::shared_ptr<WindowHost> host = GetWindowHost(); host && IsTopLevel(*record))
    host->Destroyed(window);
  SendMessageA(window, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    WindowSystem& system = GetWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    for (const auto& [key, other] : system.windows) {
      if (other->parent == window) children.push_back(other->handle);
    }
  }
  for (HWND child : children) DestroyWindow(child);
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  ShellDetail::KillWindowTimers(window);
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  system.windows.erase(reinterpret_cast<std::uintptr_t>(window));
  if (system.foreground == window) system.foreground = nullptr;
  for (auto& [thread, active] : system.activeWindow) {
    if (active == window) active = nullptr;
  }
  for (auto& [thread, focus] : system.focusWindow) {
    if (focus == window) focus = nullptr;
  }
  return TRUE;
}

BOOL IsWindow(HWND window) {
  return window == kDesktop || FindWindowRecord(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  if (window == kDesktop) return TRUE;
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  return record && (record->style & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  return record && (record->style & WS_MINIMIZE) ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  return record ? record->parent : nullptr;
}

HWND GetDesktopWindow() {
  return kDesktop;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId != nullptr) *processId = ShellDetail::CurrentProcessId();
  return record->threadId;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter) {
  if (callback == nullptr) return FALSE;
  std::vector<HWND> windows;
  {
    WindowSystem& system = GetWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    for (const auto& [key, record] : system.windows) {
      if (IsTopLevel(*record)) windows.push_back(record->handle);
    }
  }
  for (HWND window : windows) {
    if (IsWindow(window) && !callback(window, parameter)) break;
  }
  return TRUE;
}

HWND FindWindowA(const char* className, const char* windowName) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  const std::string name = ClassNameFrom(className);
  for (const auto& [key, record] : system.windows) {
    if (!IsTopLevel(*record)) continue;
    if (className != nullptr && !ShellDetail::EqualsNoCase(record->className, name)) continue;
    if (windowName != nullptr && record->title != windowName) continue;
    return record->handle;
  }
  return nullptr;
}

UINT ImmGetVirtualKey(HWND window) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  auto it = system.windows.find(reinterpret_cast<std::uintptr_t>(window));
  if (it == system.windows.end() || it->second->imeKey == 0) return VK_PROCESSKEY;
  return std::exchange(it->second->imeKey, 0u);
}

void SetImmVirtualKey(HWND window, UINT key) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  auto it = system.windows.find(reinterpret_cast<std::uintptr_t>(window));
  if (it != system.windows.end()) it->second->imeKey = key;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(record->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(record->exStyle);
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(record->instance);
    case GWLP_ID:
      return record->id;
    case GWLP_USERDATA:
      return record->userData;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR previous = 0;
  if (index == GWL_STYLE) {
    bool wasVisible;
    bool visible;
    bool topLevel;
    {
      std::lock_guard<std::mutex> lock(GetWindowSystem().mutex);
      previous = static_cast<LONG>(record->style);
      wasVisible = (record->style & WS_VISIBLE) != 0;
      record->style = static_cast<DWORD>(value);
      visible = (record->style & WS_VISIBLE) != 0;
      topLevel = IsTopLevel(*record);
    }
    // WS_VISIBLE is the window's visibility, however it is set: a real window
    // must appear (or go) with it, or a later ShowWindow, seeing the bit
    // already set, would never show it.
    if (visible != wasVisible && topLevel)
      if (std::shared_ptr<WindowHost> host = GetWindowHost()) host->Shown(window, visible);
    return previous;
  }
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  switch (index) {
    case GWL_EXSTYLE:
      previous = static_cast<LONG>(record->exStyle);
      record->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_WNDPROC:
      previous = reinterpret_cast<LONG_PTR>(record->procedure);
      record->procedure = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(record->instance);
      record->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWLP_ID:
      previous = record->id;
      record->id = value;
      break;
    case GWLP_USERDATA:
      previous = record->userData;
      record->userData = value;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return previous;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  return GetWindowLongPtrA(window, index);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  return SetWindowLongPtrA(window, index, value);
}

LONG GetWindowLongA(HWND window, int index) {
  return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  if (index == GWLP_WNDPROC) {
    // A procedure does not fit in 32 bits; use SetWindowLongPtr.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(procedure, window, message, wParam, lParam);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto inflate = [rect](int dx, int dy) {
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
  };
  if ((style & WS_CAPTION) == WS_CAPTION) {
    rect->top -= GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
  if (style & WS_THICKFRAME) {
    inflate(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    inflate(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
  } else if (style & WS_BORDER) {
    inflate(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  }
  if (exStyle & WS_EX_CLIENTEDGE) inflate(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
  if (exStyle & WS_EX_STATICEDGE) inflate(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool moved = false;
  bool sized = false;
  bool shown = false;
  bool hidden = false;
  bool activatable = false;
  RECT client;
  {
    WindowSystem& system = GetWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    RECT& rect = record->rect;
    if (!(flags & SWP_NOMOVE) && (rect.left != x || rect.top != y)) {
      int w = rect.right - rect.left;
      int h = rect.bottom - rect.top;
      rect = RECT{x, y, x + w, y + h};
      moved = true;
    }
    if (!(flags & SWP_NOSIZE) && (rect.right - rect.left != width || rect.bottom - rect.top != height)) {
      rect.right = rect.left + std::max(0, width);
      rect.bottom = rect.top + std::max(0, height);
      sized = true;
    }
    if (!(flags & SWP_NOZORDER)) {
      if (insertAfter == HWND_TOPMOST) record->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) record->exStyle &= ~WS_EX_TOPMOST;
    }
    if ((flags & SWP_SHOWWINDOW) && !(record->style & WS_VISIBLE)) {
      record->style |= WS_VISIBLE;
      shown = true;
    }
    if ((flags & SWP_HIDEWINDOW) && (record->style & WS_VISIBLE)) {
      record->style &= ~WS_VISIBLE;
      hidden = true;
    }
    activatable = IsTopLevel(*record) && (record->style & WS_VISIBLE);
    RECT insets = FrameInsets(record->style, record->exStyle, false);
    client.right = std::max<LONG>(0, rect.right - rect.left - insets.left - insets.right);
    client.bottom = std::max<LONG>(0, rect.bottom - rect.top - insets.top - insets.bottom);
  }
  if (std::shared_ptr<WindowHost> host = GetWindowHost(); host && IsTopLevel(*record)) {
    if (moved || sized) host->Placed(window, GetWindowRecordRect(record));
    if (shown || hidden) host->Shown(window, shown);
  }
  if (shown || hidden) SendMessageA(window, WM_SHOWWINDOW, shown ? TRUE : FALSE, 0);
  if (moved) SendMessageA(window, WM_MOVE, 0, MakeSizeParam(x, y));
  if (sized) SendMessageA(window, WM_SIZE, 0, MakeSizeParam(client.right, client.bottom));
  if (!(flags & SWP_NOACTIVATE) && activatable && record->threadId == ShellDetail::CurrentThreadId()) {
    SetActiveInternal(window, record->threadId, true, nullptr);
  }
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (rect == nullptr) return FALSE;
  if (window == kDesktop) {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  *rect = record->rect;
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (rect == nullptr) return FALSE;
  if (window == kDesktop) return GetWindowRect(window, rect);
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  *rect = RECT{};
  if (record->style & WS_MINIMIZE) return TRUE;
  RECT insets = FrameInsets(record->style, record->exStyle, false);
  rect->right = std::max<LONG>(0, record->rect.right - record->rect.left - insets.left - insets.right);
  rect->bottom = std::max<LONG>(0, record->rect.bottom - record->rect.top - insets.top - insets.bottom);
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record || point == nullptr) return FALSE;
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  RECT insets = FrameInsets(record->style, record->exStyle, false);
  point->x += record->rect.left + insets.left;
  point->y += record->rect.top + insets.top;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record || point == nullptr) return FALSE;
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  RECT insets = FrameInsets(record->style, record->exStyle, false);
  point->x -= record->rect.left + insets.left;
  point->y -= record->rect.top + insets.top;
  return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool wasVisible;
  bool visible;
  bool activate = false;
  bool topLevel = false;
  {
    WindowSystem& system = GetWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    wasVisible = (record->style & WS_VISIBLE) != 0;
    DWORD& style = record->style;
    switch (command) {
      case SW_HIDE:
        style &= ~WS_VISIBLE;
        break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        style = (style | WS_VISIBLE | WS_MINIMIZE) & ~WS_MAXIMIZE;
        activate = command == SW_SHOWMINIMIZED;
        break;
      case SW_SHOWMAXIMIZED:
        style = (style | WS_VISIBLE | WS_MAXIMIZE) & ~WS_MINIMIZE;
        activate = true;
        break;
      case SW_SHOWNOACTIVATE:
      case SW_SHOWNA:
        style |= WS_VISIBLE;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
      case SW_SHOWDEFAULT:
        style = (style | WS_VISIBLE) & ~(WS_MINIMIZE | WS_MAXIMIZE);
        activate = true;
        break;
      case SW_SHOW:
      default:
        style |= WS_VISIBLE;
        activate = true;
        break;
    }
    visible = (style & WS_VISIBLE) != 0;
    topLevel = IsTopLevel(*record);
  }
  if (visible != wasVisible) {
    if (std::shared_ptr<WindowHost> host = GetWindowHost(); host && topLevel) host->Shown(window, visible);
    SendMessageA(window, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
  }
  const DWORD thread = ShellDetail::CurrentThreadId();
  if (activate && topLevel && record->threadId == thread) {
    SetActiveInternal(window, thread, true, nullptr);
  } else if (!visible && GetActiveWindow() == window) {
    SetActiveInternal(nullptr, thread, true, nullptr);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  return IsWindow(window);
}

BOOL SetWindowTextA(HWND window, const char* text) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (record->unicode) {
    std::u16string wide = ShellDetail::Widen(text ? text : "");
    return TellHostTitle(window, SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str())));
  }
  return TellHostTitle(window,
                       SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

BOOL SetWindowTextW(HWND window, const char16_t* text) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (record->unicode) {
    return TellHostTitle(window,
                         SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
  }
  std::string narrow = ShellDetail::Narrow(text);
  return TellHostTitle(window, SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(narrow.c_str())));
}

std::string GetWindowTitle(HWND window) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) return {};
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  return record->title;
}

int GetWindowTextA(HWND window, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::string title = GetWindowTitle(window);
  std::size_t count = std::min<std::size_t>(title.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, title.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

int GetWindowTextW(HWND window, char16_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::u16string title = ShellDetail::Widen(GetWindowTitle(window));
  std::size_t count = std::min<std::size_t>(title.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(title.data(), count, buffer);
  buffer[count] = u'\0';
  return static_cast<int>(count);
}

int GetWindowTextLengthA(HWND window) {
  return static_cast<int>(GetWindowTitle(window).size());
}

HMENU GetMenu(HWND) {
  return nullptr;
}

BOOL SetForegroundWindow(HWND window) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The window's own thread is told at once; another thread's active window
  // changes without messages, since that thread may be waiting for this one.
  const bool ownThread = record->threadId == ShellDetail::CurrentThreadId();
  SetActiveInternal(window, record->threadId, ownThread, nullptr);
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  system.foreground = window;
  return TRUE;
}

HWND GetForegroundWindow() {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  if (system.foreground != nullptr &&
      system.windows.count(reinterpret_cast<std::uintptr_t>(system.foreground)) == 0) {
    system.foreground = nullptr;
  }
  return system.foreground;
}

HWND SetActiveWindow(HWND window) {
  const DWORD thread = ShellDetail::CurrentThreadId();
  if (window != nullptr) {
    std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
    if (!record || record->threadId != thread) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  HWND previous = nullptr;
  SetActiveInternal(window, thread, true, &previous);
  return previous;
}

HWND GetActiveWindow() {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  auto it = system.activeWindow.find(ShellDetail::CurrentThreadId());
  if (it == system.activeWindow.end()) return nullptr;
  if (system.windows.count(reinterpret_cast<std::uintptr_t>(it->second)) == 0) return nullptr;
  return it->second;
}

HWND SetFocus(HWND window) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  HWND& focus = system.focusWindow[ShellDetail::CurrentThreadId()];
  HWND previous = focus;
  if (window != nullptr && system.windows.count(reinterpret_cast<std::uintptr_t>(window)) == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  focus = window;
  return previous;
}

HWND GetFocus() {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  auto it = system.focusWindow.find(ShellDetail::CurrentThreadId());
  return it == system.focusWindow.end() ? nullptr : it->second;
}

BOOL AttachThreadInput(DWORD attachThread, DWORD attachToThread, BOOL attach) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  if (attachThread == attachToThread || system.queues.count(attachThread) == 0 ||
      system.queues.count(attachToThread) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto key = std::make_pair(attachThread, attachToThread);
  if (attach) {
    system.attachedInput.insert(key);
    return TRUE;
  }
  if (system.attachedInput.erase(key) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE, const char* name) {
  return reinterpret_cast<HCURSOR>(Token(0x7C000000u | (reinterpret_cast<std::uintptr_t>(name) & 0xFFFF)));
}

HCURSOR LoadCursorW(HINSTANCE instance, const char16_t* name) {
  return LoadCursorA(instance, reinterpret_cast<const char*>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  return std::exchange(system.cursor, cursor);
}

HCURSOR GetCursor() {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  return system.cursor;
}

HICON LoadIconA(HINSTANCE, const char* name) {
  return reinterpret_cast<HICON>(Token(0x7D000000u | (reinterpret_cast<std::uintptr_t>(name) & 0xFFFF)));
}

HICON LoadIconW(HINSTANCE instance, const char16_t* name) {
  return LoadIconA(instance, reinterpret_cast<const char*>(name));
}

HGDIOBJ GetStockObject(int object) {
  return reinterpret_cast<HGDIOBJ>(Token(0x7E000000u | static_cast<std::uint32_t>(object & 0xFF)));
}

int ShowCursor(BOOL show) {
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  system.cursorCount += show ? 1 : -1;
  return system.cursorCount;
}

int GetSystemMetrics(int index) {
  if (index < 0 || index >= 100) return 0;
  int value = MetricOverrides()[static_cast<std::size_t>(index)].load();
  return value == INT_MIN ? DefaultMetric(index) : value;
}

void SetSystemMetric(int index, int value) {
  if (index < 0 || index >= 100) return;
  MetricOverrides()[static_cast<std::size_t>(index)].store(value);
}

void ResetSystemMetrics() {
  for (auto& value : MetricOverrides()) value.store(INT_MIN);
}

void ResetWindowSystem() {
  std::shared_ptr<MessageQueue> queue = ShellDetail::CurrentQueue();
  queue->timers.clear();
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->posted.clear();
    queue->quitPosted = false;
    queue->quitCode = 0;
  }
  WindowSystem& system = GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  system.windows.clear();
  system.classes.clear();
  system.foreground = nullptr;
  system.activeWindow.clear();
  system.focusWindow.clear();
  system.attachedInput.clear();
  system.cursor = nullptr;
  system.cursorCount = 0;
}

}  // namespace Platform
