#include "platform/Kernel/Debug.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRecordedMessageBoxes();
    SetMessageBoxAnswer(0);
  }
  void TearDown() override { SetMessageBoxAnswer(0); }
};

TEST_F(MessageBoxTest, AnswersTheDefaultButtonAndRecords) {
  struct Case {
    std::uint32_t type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONERROR, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_RETRYCANCEL, IDRETRY},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << c.type;
  EXPECT_EQ(GetRecordedMessageBoxes().size(), std::size(cases));
}

TEST_F(MessageBoxTest, WideTextIsKeptAsUtf8) {
  EXPECT_EQ(MessageBoxW(nullptr, u"Data corrupted.\r\n\u30C7\u30FC\u30BF", nullptr, MB_OK), IDOK);
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Data corrupted.\r\n\u30C7\u30FC\u30BF");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_EQ(boxes[0].answer, IDOK);
}

TEST_F(MessageBoxTest, TestsCanChooseTheAnswer) {
  SetMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "", MB_YESNO), IDNO);
}

TEST(DebugOutputTest, RecordsNarrowAndWideText) {
  ClearRecordedDebugOutput();
  OutputDebugStringA("physics: step\n");
  OutputDebugStringW(u"wide \u00e9\n");
  OutputDebugStringA(nullptr);
  auto output = GetRecordedDebugOutput();
  ASSERT_EQ(output.size(), 2u);
  EXPECT_EQ(output[0], "physics: step\n");
  EXPECT_EQ(output[1], "wide \u00e9\n");
  ClearRecordedDebugOutput();
  EXPECT_TRUE(GetRecordedDebugOutput().empty());
}

TEST(DebugOutputTest, KeepsOnlyTheNewest) {
  ClearRecordedDebugOutput();
  for (int i = 0; i < 5000; ++i) OutputDebugStringA(std::to_string(i).c_str());
  auto output = GetRecordedDebugOutput();
  EXPECT_EQ(output.size(), 4096u);
  EXPECT_EQ(output.back(), "4999");
  ClearRecordedDebugOutput();
}

std::string SystemThreadName() {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof(name));
  return name;
}

TEST(ThreadNameTest, FullNameKeptAndSystemNameCut) {
  struct Result {
    std::string full;
    std::string system;
  };
  struct Case {
    const char* name;
    const char* system;
  };
  const Case cases[] = {
      {"UlkaSd MSECHandler", "UlkaSd MSECHand"},
      {"ResourceFileThread", "ResourceFileThr"},
      {"short", "short"},
  };
  for (const Case& c : cases) {
    Result result;
    UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
      SetThreadName(0xFFFFFFFFu, c.name);
      result = {GetThreadName(GetCurrentThreadId()), SystemThreadName()};
      return 0;
    }));
    WaitForSingleObject(thread.Get(), INFINITE);
    EXPECT_EQ(result.full, c.name);
    EXPECT_EQ(result.system, c.system);
  }
}

TEST(ThreadNameTest, AnotherThreadCanBeNamedByItsId) {
  UniqueHandle named(CreateEvent(true, false));
  UniqueHandle release(CreateEvent(true, false));
  std::string seen;
  std::uint32_t id = 0;
  UniqueHandle thread(CreateThread(
      0,
      [&]() -> std::uint32_t {
        WaitForSingleObject(named.Get(), INFINITE);
        seen = SystemThreadName();
        return 0;
      },
      0, &id));
  SetThreadName(id, "UlkaFw SwapManager");
  SetEvent(named.Get());
  WaitForSingleObject(thread.Get(), INFINITE);
  EXPECT_EQ(seen, "UlkaFw SwapMana");
  // The name is dropped with the thread, so a later thread with the same id starts unnamed.
  EXPECT_EQ(GetThreadName(id), "");
}

TEST(ThreadNameTest, NameIsKeptWhileTheThreadRuns) {
  UniqueHandle named(CreateEvent(true, false));
  UniqueHandle release(CreateEvent(true, false));
  std::uint32_t id = 0;
  UniqueHandle thread(CreateThread(
      0,
      [&]() -> std::uint32_t {
        SetThreadName(0xFFFFFFFFu, "Yorb Resource File Thread");
        SetEvent(named.Get());
        WaitForSingleObject(release.Get(), INFINITE);
        return 0;
      },
      0, &id));
  WaitForSingleObject(named.Get(), INFINITE);
  EXPECT_EQ(GetThreadName(id), "Yorb Resource File Thread");
  SetEvent(release.Get());
  WaitForSingleObject(thread.Get(), INFINITE);
  EXPECT_EQ(GetThreadName(id), "");
}

TEST(DebuggerTest, NotAttachedUnderTheTestRunner) {
  // Runs under a debugger only when someone is debugging the test itself.
  if (IsDebuggerPresent()) GTEST_SKIP();
  EXPECT_FALSE(IsDebuggerPresent());
}

}  // namespace
}  // namespace Platform
