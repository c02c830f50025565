#include "platform/Shell/Message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Time.h"
#include "platform/Shell/Window.h"

namespace Platform {
namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  DWORD thread;
};
std::vector<Received> gReceived;

LRESULT TestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    gReceived.push_back({message, wParam, GetCurrentThreadId()});
    return static_cast<LRESULT>(wParam * 10);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    gReceived.clear();
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = TestProc;
    windowClass.lpszClassName = "MessageTest";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    window_ = CreateWindowExA(0, "MessageTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    SetClockSource(nullptr);
    ResetWindowSystem();
  }

  HWND window_ = nullptr;
};

TEST_F(MessageTest, PostedMessagesComeOutInOrderAndFiltersSkipOthers) {
  PostMessageA(window_, WM_USER + 1, 1, 0);
  PostMessageA(nullptr, WM_USER + 2, 2, 0);  // a thread message
  PostMessageA(window_, WM_USER + 3, 3, 0);

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);  // looked at, left in place
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);  // a range skips the earlier ones
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);  // (HWND)-1: thread messages only
  EXPECT_EQ(msg.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageA(&msg, window_, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageTest, PostQuitMessageEndsGetMessageAfterThePostedMessages) {
  PostMessageA(window_, WM_USER + 1, 1, 0);
  PostQuitMessage(3);
  PostMessageA(window_, WM_USER + 2, 2, 0);
  std::vector<UINT> seen;
  MSG msg;
  BOOL result;
  while ((result = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    seen.push_back(msg.message);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(result, FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  ASSERT_EQ(gReceived.size(), 2u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // the quit request was taken
  EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x4321), 0, 0), -1);
}

TEST_F(MessageTest, SendFromAnotherThreadIsHandledOnTheOwnerThreadWhileItPumps) {
  const DWORD owner = GetCurrentThreadId();
  std::atomic<LRESULT> answer{0};
  std::atomic<DWORD> senderThread{0};
  std::thread sender([&] {
    senderThread = GetCurrentThreadId();
    answer = SendMessageA(window_, WM_USER + 5, 4, 0);
    // Tells the owner's loop to stop once the sent message has been answered.
    PostMessageA(window_, WM_USER + 6, 0, 0);
  });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    DispatchMessageA(&msg);
    if (msg.message == WM_USER + 6) break;
  }
  sender.join();
  EXPECT_EQ(answer.load(), 40);
  ASSERT_EQ(gReceived.size(), 2u);
  EXPECT_EQ(gReceived[0].message, WM_USER + 5u);
  EXPECT_EQ(gReceived[0].thread, owner);
  EXPECT_NE(gReceived[0].thread, senderThread.load());
}

// Window B lives on its own thread; while B handles a message sent by the main
// thread it sends one back to window A of the main thread. The main thread,
// waiting in SendMessage, handles it: no deadlock.
HWND gWindowA = nullptr;
std::atomic<DWORD> gBThread{0};

LRESULT WindowBProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 20) return SendMessageA(gWindowA, WM_USER + 21, wParam + 1, 0) + 1;
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MessageTest, SendingBackAndForthBetweenThreadsDoesNotDeadlock) {
  gWindowA = window_;
  WNDCLASSEXA windowClass;
  windowClass.lpfnWndProc = WindowBProc;
  windowClass.lpszClassName = "WindowB";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  std::atomic<HWND> windowB{nullptr};
  std::thread owner([&] {
    gBThread = GetCurrentThreadId();
    windowB = CreateWindowExA(0, "WindowB", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  });
  while (windowB.load() == nullptr) std::this_thread::yield();

  // B answers A's answer (wParam 3 -> A gets 4 and answers 40) plus one.
  EXPECT_EQ(SendMessageA(windowB, WM_USER + 20, 3, 0), 41);
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].message, WM_USER + 21u);
  EXPECT_EQ(gReceived[0].thread, GetCurrentThreadId());

  ASSERT_TRUE(PostMessageA(windowB, WM_CLOSE, 0, 0));  // B destroys itself and quits
  owner.join();
  EXPECT_FALSE(IsWindow(windowB));
  EXPECT_EQ(SendMessageA(windowB, WM_USER + 20, 0, 0), 0);  // gone: answers 0
}

int gTimerCalls = 0;
bool gInDispatch = false;
bool gTimerRanInsideDispatch = true;
std::vector<UINT> gNestedPump;

void CALLBACKTimer(HWND window, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(message, WM_TIMER);
  EXPECT_EQ(id, 1u);
  gTimerRanInsideDispatch = gTimerRanInsideDispatch && gInDispatch;
  ++gTimerCalls;
  // Pumps from inside the timer procedure, as a modal loop does.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    gNestedPump.push_back(msg.message);
    DispatchMessageA(&msg);
  }
  if (gTimerCalls == 2) KillTimer(window, 1);
}

TEST_F(MessageTest, TimerProcedureRunsInsideDispatchAndMayPump) {
  ManualClock clock;
  clock.SetMilliseconds(1000);
  SetClockSource(&clock);
  gTimerCalls = 0;
  gInDispatch = false;
  gTimerRanInsideDispatch = true;
  gNestedPump.clear();

  ASSERT_EQ(SetTimer(window_, 1, 16, CALLBACKTimer), 1u);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // not due yet
  clock.Advance(16);
  PostMessageA(window_, WM_USER + 7, 7, 0);

  // Posted messages come before the timer.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 7u);
  PostMessageA(window_, WM_USER + 8, 8, 0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  gInDispatch = true;
  DispatchMessageA(&msg);
  gInDispatch = false;
  EXPECT_EQ(gTimerCalls, 1);
  EXPECT_EQ(gNestedPump, std::vector<UINT>{WM_USER + 8});  // handled by the nested pump

  // The timer was reset when taken: due again 16 ms later.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  clock.Advance(16);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  gInDispatch = true;
  DispatchMessageA(&msg);
  gInDispatch = false;
  EXPECT_EQ(gTimerCalls, 2);
  EXPECT_TRUE(gTimerRanInsideDispatch);
  clock.Advance(100);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // killed by the procedure
  EXPECT_FALSE(KillTimer(window_, 1));
}

TEST_F(MessageTest, GetMessageWaitsForATimerOnTheRealClock) {
  gTimerCalls = 0;
  gInDispatch = false;
  SetTimer(window_, 1, 1, CALLBACKTimer);  // raised to the 10 ms minimum
  MSG msg;
  while (gTimerCalls < 2 && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    gInDispatch = true;
    DispatchMessageA(&msg);
    gInDispatch = false;
  }
  EXPECT_EQ(gTimerCalls, 2);
}

TEST_F(MessageTest, PostedTimerMessageNamingAnUnknownProcedureIsNotCalled) {
  gTimerCalls = 0;
  MSG msg;
  msg.hwnd = window_;
  msg.message = WM_TIMER;
  msg.wParam = 1;
  msg.lParam = reinterpret_cast<LPARAM>(&CALLBACKTimer);
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_EQ(gTimerCalls, 0);
}

TEST_F(MessageTest, ThreadTimersGetTheirOwnIds) {
  UINT_PTR first = SetTimer(nullptr, 0, 50, nullptr);
  UINT_PTR second = SetTimer(nullptr, 0, 50, nullptr);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(SetTimer(nullptr, first, 100, nullptr), first);  // resets the existing one
  EXPECT_TRUE(KillTimer(nullptr, first));
  EXPECT_TRUE(KillTimer(nullptr, second));
}

struct CopyDataSeen {
  bool hadSender = false;
  CopyDataSender sender;
  std::string bytes;
  const void* pointer = nullptr;
  UINT_PTR tag = 0;
};
CopyDataSeen gCopy;

LRESULT CopyDataProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    gCopy.hadSender = GetCopyDataSender(&gCopy.sender);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    gCopy.bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
    gCopy.pointer = data->lpData;
    gCopy.tag = data->dwData;
    return TRUE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MessageTest, CopyDataRecordsTheRealSenderAndCopiesTheBytes) {
  WNDCLASSEXA windowClass;
  windowClass.lpfnWndProc = CopyDataProc;
  windowClass.lpszClassName = "CopyData";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  HWND receiver =
      CreateWindowExA(0, "CopyData", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  gCopy = CopyDataSeen{};

  char payload[] = "SESSION_ID=1234";
  std::atomic<DWORD> senderThread{0};
  std::atomic<LRESULT> answer{0};
  std::thread sender([&] {
    senderThread = GetCurrentThreadId();
    COPYDATASTRUCT data;
    data.dwData = 77;
    data.cbData = sizeof payload - 1;
    data.lpData = payload;
    answer = SendMessageA(receiver, WM_COPYDATA, reinterpret_cast<WPARAM>(window_),
                          reinterpret_cast<LPARAM>(&data));
    PostMessageA(receiver, WM_USER, 0, 0);
  });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_USER) DispatchMessageA(&msg);
  sender.join();

  EXPECT_EQ(answer.load(), TRUE);
  ASSERT_TRUE(gCopy.hadSender);
  EXPECT_EQ(gCopy.sender.window, window_);
  EXPECT_EQ(gCopy.sender.threadId, senderThread.load());
  DWORD process = 0;
  GetWindowThreadProcessId(receiver, &process);
  EXPECT_EQ(gCopy.sender.processId, process);
  EXPECT_EQ(gCopy.bytes, "SESSION_ID=1234");
  EXPECT_NE(gCopy.pointer, static_cast<const void*>(payload));  // the receiver's own copy
  EXPECT_EQ(gCopy.tag, 77u);

  CopyDataSender outside;
  EXPECT_FALSE(GetCopyDataSender(&outside));  // only while a WM_COPYDATA is handled
}

std::vector<UINT> gCloseSequence;

LRESULT CloseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND || message == WM_CLOSE || message == WM_DESTROY)
    gCloseSequence.push_back(message);
  if (message == WM_CLOSE) return 0;  // the program decides when to end
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MessageTest, CloseBoxClickBecomesCloseCommandAndCloseMessage) {
  WNDCLASSEXA windowClass;
  windowClass.lpfnWndProc = CloseProc;
  windowClass.lpszClassName = "CloseTest";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "CloseTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  gCloseSequence.clear();
  SendMessageA(window, WM_NCLBUTTONDOWN, HTCLOSE, 0);
  EXPECT_EQ(gCloseSequence, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
  EXPECT_TRUE(IsWindow(window));  // WM_CLOSE was not passed on

  gCloseSequence.clear();
  DefWindowProcA(window, WM_CLOSE, 0, 0);  // the default handling destroys
  EXPECT_EQ(gCloseSequence, std::vector<UINT>{WM_DESTROY});
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(MessageTest, TranslateMessagePostsTheCharacterNext) {
  PostMessageA(window_, WM_USER + 1, 0, 0);
  MSG key;
  key.hwnd = window_;
  key.message = WM_KEYDOWN;
  key.wParam = 'A';
  EXPECT_TRUE(TranslateMessage(&key));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_CHAR);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
  key.wParam = VK_PROCESSKEY;
  TranslateMessage(&key);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);  // no character for a non-character key
}

}  // namespace
}  // namespace Platform
