#include "platform/Shell/Message.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Shell/Gdi.h"
#include "platform/Shell/Imm.h"
#include "platform/Shell/ShellInternal.h"
#include "platform/Shell/ShellWindowSystem.h"
#include "platform/Shell/WindowHost.h"

namespace Platform {

using ShellDetail::CurrentQueue;
using ShellDetail::FindWindowRecord;
using ShellDetail::GetWindowSystem;
using ShellDetail::MessageQueue;
using ShellDetail::SentMessage;
using ShellDetail::WindowRecord;

namespace {

inline HWND const kThreadMessagesOnly = reinterpret_cast<HWND>(-1);
inline HWND const kBroadcast = reinterpret_cast<HWND>(0xFFFF);

// The WM_COPYDATA being handled on this thread, innermost first.
thread_local const SentMessage* tCopyDataSender = nullptr;

void CompleteSent(const std::shared_ptr<SentMessage>& sent, LRESULT result) {
  std::shared_ptr<MessageQueue> sender = sent->senderQueue;
  std::lock_guard<std::mutex> lock(sender->mutex);
  sent->result = result;
  sent->done = true;
  sender->wake.notify_all();
}

void HandleSent(const std::shared_ptr<SentMessage>& sent) {
  std::shared_ptr<WindowRecord> window = FindWindowRecord(sent->window);
  LRESULT result = 0;
  if (window && window->threadId == ShellDetail::CurrentThreadId()) {
    LPARAM lParam = sent->lParam;
    if (sent->message == WM_COPYDATA && lParam != 0) lParam = reinterpret_cast<LPARAM>(&sent->copy);
    result = ShellDetail::CallProcedure(window, sent->message, sent->wParam, lParam, sent.get());
  }
  CompleteSent(sent, result);
}

// Handles every message that other threads sent to this one.
void HandleIncomingSent(const std::shared_ptr<MessageQueue>& queue) {
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      if (queue->sent.empty()) return;
      sent = queue->sent.front();
      queue->sent.pop_front();
    }
    HandleSent(sent);
  }
}

bool WindowMatches(HWND filter, HWND window) {
  if (filter == nullptr) return true;
  if (filter == kThreadMessagesOnly) return window == nullptr;
  return filter == window;
}

bool RangeMatches(UINT filterMin, UINT filterMax, UINT message) {
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

bool PeekInternal(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, UINT removeFlags) {
  std::shared_ptr<MessageQueue> queue = CurrentQueue();
  HandleIncomingSent(queue);
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    for (auto it = queue->posted.begin(); it != queue->posted.end(); ++it) {
      if (WindowMatches(filter, it->hwnd) && RangeMatches(filterMin, filterMax, it->message)) {
        *msg = *it;
        if (remove) queue->posted.erase(it);
        queue->messageTime = static_cast<LONG>(msg->time);
        return true;
      }
    }
    if (queue->quitPosted && RangeMatches(filterMin, filterMax, WM_QUIT)) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(queue->quitCode);
      msg->time = static_cast<DWORD>(ShellDetail::TickNow());
      if (remove) queue->quitPosted = false;
      return true;
    }
  }
  if (RangeMatches(filterMin, filterMax, WM_PAINT)) {
    // WM_PAINT stays until the window is validated (BeginPaint).
    HWND paint = nullptr;
    {
      auto& system = GetWindowSystem();
      std::lock_guard<std::mutex> lock(system.mutex);
      for (const auto& [key, record] : system.windows) {
        if (record->needsPaint && record->threadId == queue->threadId && (record->style & WS_VISIBLE) &&
            WindowMatches(filter, record->handle)) {
          paint = record->handle;
          break;
        }
      }
    }
    if (paint != nullptr) {
      *msg = MSG{};
      msg->hwnd = paint;
      msg->message = WM_PAINT;
      msg->time = static_cast<DWORD>(ShellDetail::TickNow());
      return true;
    }
  }
  if (!RangeMatches(filterMin, filterMax, WM_TIMER)) return false;
  const std::uint64_t now = ShellDetail::TickNow();
  for (MessageQueue::Timer& timer : queue->timers) {
    if (timer.due <= now && WindowMatches(filter, timer.window)) {
      *msg = MSG{};
      msg->hwnd = timer.window;
      msg->message = WM_TIMER;
      msg->wParam = timer.id;
      msg->lParam = reinterpret_cast<LPARAM>(timer.procedure);
      msg->time = static_cast<DWORD>(now);
      if (remove) timer.due = now + timer.elapse;
      queue->messageTime = static_cast<LONG>(msg->time);
      return true;
    }
  }
  return false;
}

// Waits until the queue changes after `seen` or a timer may be due.
void WaitForChange(const std::shared_ptr<MessageQueue>& queue, std::uint64_t seen) {
  using std::chrono::milliseconds;
  std::unique_lock<std::mutex> lock(queue->mutex);
  if (queue->sequence != seen || !queue->sent.empty()) return;
  if (queue->timers.empty()) {
    queue->wake.wait(lock, [&] { return queue->sequence != seen || !queue->sent.empty(); });
    return;
  }
  std::uint64_t now = ShellDetail::TickNow();
  std::uint64_t due = UINT64_MAX;
  for (const MessageQueue::Timer& timer : queue->timers) due = std::min(due, timer.due);
  if (due <= now) return;
  // The clock may be a test's; wake at least every 20 ms of real time to look again.
  std::uint64_t wait = std::min<std::uint64_t>(due - now, 20);
  queue->wake.wait_for(lock, milliseconds(wait),
                       [&] { return queue->sequence != seen || !queue->sent.empty(); });
}

std::uint64_t CurrentSequence(const std::shared_ptr<MessageQueue>& queue) {
  std::lock_guard<std::mutex> lock(queue->mutex);
  return queue->sequence;
}

BOOL GetMessageInternal(MSG* msg, HWND filter, UINT filterMin, UINT filterMax) {
  if (std::shared_ptr<WindowHost> host = GetWindowHost()) host->PumpEvents();
  if (filter != nullptr && filter != kThreadMessagesOnly && !FindWindowRecord(filter)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  std::shared_ptr<MessageQueue> queue = CurrentQueue();
  for (;;) {
    std::uint64_t seen = CurrentSequence(queue);
    if (PeekInternal(msg, filter, filterMin, filterMax, PM_REMOVE)) {
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    WaitForChange(queue, seen);
  }
}

BOOL PostToQueue(const std::shared_ptr<MessageQueue>& queue, HWND window, UINT message, WPARAM wParam,
                 LPARAM lParam) {
  std::lock_guard<std::mutex> lock(queue->mutex);
  if (!queue->alive) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  MSG msg;
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(ShellDetail::TickNow());
  queue->posted.push_back(msg);
  ++queue->sequence;
  queue->wake.notify_all();
  return TRUE;
}

BOOL PostInternal(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return PostToQueue(CurrentQueue(), nullptr, message, wParam, lParam);
  if (window == kBroadcast) {
    std::vector<std::pair<HWND, DWORD>> targets;
    {
      auto& system = GetWindowSystem();
      std::lock_guard<std::mutex> lock(system.mutex);
      for (const auto& [key, record] : system.windows) {
        if (record->parent == nullptr) targets.emplace_back(record->handle, record->threadId);
      }
    }
    for (const auto& [handle, thread] : targets) {
      if (auto queue = ShellDetail::QueueOfThread(thread))
        PostToQueue(queue, handle, message, wParam, lParam);
    }
    return TRUE;
  }
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::shared_ptr<MessageQueue> queue = ShellDetail::QueueOfThread(record->threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostToQueue(queue, window, message, wParam, lParam);
}

LRESULT SendInternal(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::shared_ptr<MessageQueue> me = CurrentQueue();
  auto sent = std::make_shared<SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->senderThread = ShellDetail::CurrentThreadId();
  sent->senderProcess = ShellDetail::CurrentProcessId();
  sent->senderQueue = me;
  if (message == WM_COPYDATA) {
    // The receiver gets its own copy of the bytes, as a receiver in another
    // process would.
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data != nullptr) {
      sent->copy.dwData = data->dwData;
      sent->copy.cbData = data->cbData;
      if (data->lpData != nullptr && data->cbData != 0) {
        const auto* bytes = static_cast<const unsigned char*>(data->lpData);
        sent->copyBytes.assign(bytes, bytes + data->cbData);
      }
    }
    sent->copy.lpData = sent->copyBytes.empty() ? nullptr : sent->copyBytes.data();
  }

  if (record->threadId == sent->senderThread) {
    LPARAM param = message == WM_COPYDATA && lParam != 0 ? reinterpret_cast<LPARAM>(&sent->copy) : lParam;
    return ShellDetail::CallProcedure(record, message, wParam, param, sent.get());
  }

  std::shared_ptr<MessageQueue> target = ShellDetail::QueueOfThread(record->threadId);
  if (!target) return 0;
  {
    std::lock_guard<std::mutex> lock(target->mutex);
    if (!target->alive) return 0;
    target->sent.push_back(sent);
    ++target->sequence;
    target->wake.notify_all();
  }
  for (;;) {
    std::shared_ptr<SentMessage> incoming;
    {
      std::unique_lock<std::mutex> lock(me->mutex);
      me->wake.wait(lock, [&] { return sent->done || !me->sent.empty(); });
      if (sent->done) return sent->result;
      incoming = me->sent.front();
      me->sent.pop_front();
    }
    HandleSent(incoming);
  }
}

bool IsCharacterKey(WPARAM key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == VK_SPACE || key == VK_RETURN ||
         key == VK_TAB || key == VK_BACK || key == VK_ESCAPE;
}

LRESULT DispatchInternal(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // Only the procedure of a live timer of this thread is called: a posted
    // WM_TIMER must not make the program jump to an address of its choosing.
    std::shared_ptr<MessageQueue> queue = CurrentQueue();
    TIMERPROC procedure = nullptr;
    for (const MessageQueue::Timer& timer : queue->timers) {
      if (timer.window == msg->hwnd && timer.id == msg->wParam &&
          reinterpret_cast<LPARAM>(timer.procedure) == msg->lParam) {
        procedure = timer.procedure;
        break;
      }
    }
    if (procedure == nullptr) return 0;
    procedure(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(ShellDetail::TickNow()));
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  std::shared_ptr<WindowRecord> record = FindWindowRecord(msg->hwnd);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return ShellDetail::CallProcedure(record, msg->message, msg->wParam, msg->lParam, nullptr);
}

}  // namespace

namespace ShellDetail {

LRESULT CallProcedure(const std::shared_ptr<WindowRecord>& window, UINT message, WPARAM wParam, LPARAM lParam,
                      const SentMessage* sent) {
  WNDPROC procedure;
  {
    auto& system = GetWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    procedure = window->procedure;
  }
  if (procedure == nullptr) return 0;
  const SentMessage* saved = tCopyDataSender;
  if (message == WM_COPYDATA) tCopyDataSender = sent;
  LRESULT result = procedure(window->handle, message, wParam, lParam);
  tCopyDataSender = saved;
  return result;
}

void KillWindowTimers(HWND window) {
  std::shared_ptr<MessageQueue> queue = CurrentQueue();
  auto& timers = queue->timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const MessageQueue::Timer& timer) { return timer.window == window; }),
               timers.end());
}

}  // namespace ShellDetail

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostInternal(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostInternal(window, message, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<MessageQueue> queue = ShellDetail::QueueOfThread(threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostToQueue(queue, nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  std::shared_ptr<MessageQueue> queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(queue->mutex);
  queue->quitPosted = true;
  queue->quitCode = exitCode;
  ++queue->sequence;
  queue->wake.notify_all();
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendInternal(window, message, wParam, lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendInternal(window, message, wParam, lParam);
}

bool GetCopyDataSender(CopyDataSender* sender) {
  if (tCopyDataSender == nullptr || sender == nullptr) return false;
  sender->window = reinterpret_cast<HWND>(tCopyDataSender->wParam);
  sender->processId = tCopyDataSender->senderProcess;
  sender->threadId = tCopyDataSender->senderThread;
  return true;
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (std::shared_ptr<WindowHost> host = GetWindowHost()) host->PumpEvents();
  return PeekInternal(msg, window, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (std::shared_ptr<WindowHost> host = GetWindowHost()) host->PumpEvents();
  return PeekInternal(msg, window, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  return GetMessageInternal(msg, window, filterMin, filterMax);
}

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  return GetMessageInternal(msg, window, filterMin, filterMax);
}

BOOL WaitMessage() {
  std::shared_ptr<MessageQueue> queue = CurrentQueue();
  std::uint64_t seen = CurrentSequence(queue);
  MSG msg;
  if (PeekInternal(&msg, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  WaitForChange(queue, seen);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP ? TRUE : FALSE;
  }
  if (!IsCharacterKey(msg->wParam)) return TRUE;
  WPARAM character = msg->wParam;
  if (character >= 'A' && character <= 'Z') character = character - 'A' + 'a';
  MSG translated = *msg;
  translated.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  translated.wParam = character;
  std::shared_ptr<MessageQueue> queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(queue->mutex);
  // The character comes next, before anything posted earlier.
  queue->posted.push_front(translated);
  ++queue->sequence;
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  return DispatchInternal(msg);
}

LRESULT DispatchMessageW(const MSG* msg) {
  return DispatchInternal(msg);
}

namespace {

LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_IME_COMPOSITION:
      // A result nobody handled reaches the window as characters, as an
      // input method's default handling makes them: typed text is never lost.
      if ((static_cast<DWORD>(lParam) & GCS_RESULTSTR) != 0) {
        HIMC context = ImmGetContext(window);
        const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
        if (bytes > 0) {
          std::u16string text(static_cast<std::size_t>(bytes) / sizeof(char16_t), u'\0');
          const LONG read = ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(),
                                                     static_cast<DWORD>(text.size() * sizeof(char16_t)));
          for (std::size_t i = 0; read > 0 && i < static_cast<std::size_t>(read) / sizeof(char16_t); ++i)
            PostMessageW(window, WM_CHAR, static_cast<WPARAM>(text[i]), 1);
        }
        if (context != nullptr) ImmReleaseContext(window, context);
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageA(window, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE:
          ShowWindow(window, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(window, SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(window, SW_RESTORE);
          return 0;
        default:
          return 0;
      }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCLOSE) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
      if (wParam == HTMINBUTTON) SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      return 0;
    case WM_SETTEXT: {
      std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
      if (!record) return FALSE;
      std::string text = record->unicode ? ShellDetail::Narrow(reinterpret_cast<const char16_t*>(lParam))
                                         : std::string(lParam ? reinterpret_cast<const char*>(lParam) : "");
      auto& system = GetWindowSystem();
      std::lock_guard<std::mutex> lock(system.mutex);
      record->title = text;
      return TRUE;
    }
    case WM_GETTEXTLENGTH: {
      std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
      if (!record) return 0;
      return record->unicode ? static_cast<LRESULT>(ShellDetail::Widen(GetWindowTitle(window)).size())
                             : static_cast<LRESULT>(GetWindowTitle(window).size());
    }
    case WM_GETTEXT: {
      std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
      if (!record || wParam == 0 || lParam == 0) return 0;
      if (record->unicode) return GetWindowTextW(window, reinterpret_cast<char16_t*>(lParam), int(wParam));
      return GetWindowTextA(window, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      return 0;
  }
}

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultProcedure(window, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultProcedure(window, message, wParam, lParam);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure) {
  std::shared_ptr<MessageQueue> queue = CurrentQueue();
  if (window != nullptr) {
    std::shared_ptr<WindowRecord> record = FindWindowRecord(window);
    if (!record) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (record->threadId != queue->threadId) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  UINT elapse = std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  const std::uint64_t due = ShellDetail::TickNow() + elapse;
  for (MessageQueue::Timer& timer : queue->timers) {
    if (timer.window == window && timer.id == id && (window != nullptr || id != 0)) {
      timer.elapse = elapse;
      timer.procedure = procedure;
      timer.due = due;
      return window != nullptr && id == 0 ? 1 : id;
    }
  }
  MessageQueue::Timer timer;
  timer.window = window;
  timer.id = id;
  if (window == nullptr) {
    // Thread timers get ids of their own, never one in use.
    do {
      timer.id = ++queue->nextTimerId;
    } while (std::any_of(queue->timers.begin(), queue->timers.end(), [&](const MessageQueue::Timer& t) {
      return t.window == nullptr && t.id == timer.id;
    }));
  }
  timer.elapse = elapse;
  timer.procedure = procedure;
  timer.due = due;
  queue->timers.push_back(timer);
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    ++queue->sequence;  // a waiting GetMessage of this thread cannot exist; keeps the wait logic simple
  }
  return window != nullptr && id == 0 ? 1 : timer.id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  std::shared_ptr<MessageQueue> queue = CurrentQueue();
  auto& timers = queue->timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const MessageQueue::Timer& timer) {
    return timer.window == window && timer.id == id;
  });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  // A WM_TIMER already taken out of the queue but not yet dispatched must not
  // run the procedure any more: DispatchMessage looks the timer up again.
  return TRUE;
}

LONG GetMessageTime() {
  return CurrentQueue()->messageTime;
}

}  // namespace Platform
