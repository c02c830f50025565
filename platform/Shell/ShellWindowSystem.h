#pragma once

// Internal state of the window and message stand-ins (Window.cpp, Message.cpp).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"

namespace Platform::ShellDetail {

struct WindowClassRecord {
  ATOM atom = 0;
  std::string name;  // UTF-8 as registered
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool unicode = false;
};

struct WindowRecord {
  HWND handle = nullptr;
  std::string className;
  bool unicode = false;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;
  std::string title;  // UTF-8
  HWND parent = nullptr;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  DWORD threadId = 0;
  bool needsPaint = false;
  UINT imeKey = 0;  // SetImmVirtualKey
};

struct SentMessage;

// One thread's queue. `mutex` guards everything but `timers`, which only the
// owner thread touches.
struct MessageQueue {
  DWORD threadId = 0;
  std::mutex mutex;
  std::condition_variable wake;
  std::uint64_t sequence = 0;  // bumped by every post, send and quit
  bool alive = true;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quitPosted = false;
  int quitCode = 0;
  LONG messageTime = 0;

  struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC procedure = nullptr;
    std::uint64_t due = 0;
  };
  std::vector<Timer> timers;
  UINT_PTR nextTimerId = 0x7FFF;
};

struct SentMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;  // guarded by senderQueue->mutex
  DWORD senderThread = 0;
  DWORD senderProcess = 0;
  std::shared_ptr<MessageQueue> senderQueue;
  // WM_COPYDATA: the receiver's copy.
  std::vector<unsigned char> copyBytes;
  COPYDATASTRUCT copy;
};

struct WindowSystem {
  std::mutex mutex;
  std::map<std::uintptr_t, std::shared_ptr<WindowRecord>> windows;
  std::vector<WindowClassRecord> classes;
  std::uintptr_t nextHandle = 0x10020;
  ATOM nextAtom = 0xC000;
  HWND foreground = nullptr;
  std::map<DWORD, HWND> activeWindow;
  std::map<DWORD, HWND> focusWindow;
  std::set<std::pair<DWORD, DWORD>> attachedInput;
  std::map<DWORD, std::weak_ptr<MessageQueue>> queues;
  HCURSOR cursor = nullptr;
  int cursorCount = 0;
};

WindowSystem& GetWindowSystem();
std::shared_ptr<WindowRecord> FindWindowRecord(HWND window);
// The calling thread's queue, made on first use.
std::shared_ptr<MessageQueue> CurrentQueue();
std::shared_ptr<MessageQueue> QueueOfThread(DWORD threadId);
// Calls the window's procedure on the calling thread (WM_COPYDATA sender set).
LRESULT CallProcedure(const std::shared_ptr<WindowRecord>& window, UINT message, WPARAM wParam, LPARAM lParam,
                      const SentMessage* sent);
// Removes the window's timers from the calling thread's queue.
void KillWindowTimers(HWND window);

}  // namespace Platform::ShellDetail
