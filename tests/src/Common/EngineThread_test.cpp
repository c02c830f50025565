#include "src/Common/EngineThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/Kernel/Debug.h"
#include "platform/Kernel/KernelThread.h"

namespace YORB::Ulka::Engine::Common {
namespace {

TEST(EngineThread, IdealProcessorCountsTheProcessorsOfTheMask) {
  struct Case {
    std::uint32_t mask;
    std::int32_t ideal;
    std::uint32_t processor;
  };
  const Case cases[] = {
      {0b1010, 0, 1},        {0b1010, 1, 3},       {0b1010, 2, 32},
      {0xFFFFFFFFu, 31, 31}, {0x80000000u, 0, 31}, {0, 0, 32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EngineThread::MapIdealProcessor(c.mask, c.ideal), c.processor)
        << "mask " << c.mask << ", ideal " << c.ideal;
  }
}

struct Probe {
  std::atomic<int> calls{0};
  // While false the thread waits before it returns, so that the test can
  // read what a live thread answers (a finished thread has no name).
  std::atomic<bool> released{true};
  std::string name;
  std::int32_t priority = 0;
  void Run() {
    ++calls;
    name = Platform::GetThreadName(Platform::GetCurrentThreadId());
    priority = Platform::GetThreadPriority(Platform::GetCurrentThread());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!released.load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
  }
};

TEST(EngineThread, NamedThreadRunsItsMemberAndJoins) {
  Probe probe;
  EngineThread thread;
  EXPECT_EQ(thread.Join(), -1);
  thread.Bind(BoundCall::Member<&Probe::Run>(&probe));
  ThreadParameters parameters;
  EXPECT_STREQ(parameters.name, "UlkaThread");
  EXPECT_EQ(parameters.stackSize, 65536u);
  EXPECT_EQ(parameters.idealProcessor, -1);
  parameters.name = "UlkaSd MSECHandler";
  parameters.priority = Platform::THREAD_PRIORITY_BELOW_NORMAL;
  probe.released = false;
  ASSERT_TRUE(thread.Start(parameters));
  EXPECT_TRUE(thread.HasThread());
  // The start handshake is over, so the name is already given.
  EXPECT_EQ(Platform::GetThreadName(thread.GetThreadId()), "UlkaSd MSECHandler");
  probe.released = true;
  EXPECT_EQ(thread.Join(), 1);
  EXPECT_FALSE(thread.HasThread());
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.priority, Platform::THREAD_PRIORITY_BELOW_NORMAL);

  // Starting again runs the call again.
  parameters.name = nullptr;
  parameters.idealProcessor = 0;
  ASSERT_TRUE(thread.Start(parameters));
  thread.Join();
  EXPECT_EQ(probe.calls, 2);
}

int g_plainCalls = 0;
void PlainCall() {
  ++g_plainCalls;
}
void TargetCall(void* target) {
  ++*static_cast<int*>(target);
}

TEST(EngineThread, BoundCallKinds) {
  g_plainCalls = 0;
  BoundCall::Plain(&PlainCall).Invoke();
  EXPECT_EQ(g_plainCalls, 1);

  int counter = 0;
  BoundCall::WithTarget(&TargetCall, &counter).Invoke();
  EXPECT_EQ(counter, 1);

  // Member kind: the function receives target + adjustment.
  int pair[2] = {0, 0};
  BoundCall member;
  member.function = &TargetCall;
  member.target = &pair[0];
  member.thisAdjustment = sizeof(int);
  member.kind = BoundCall::kMember;
  member.Invoke();
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[1], 1);

  // Other kinds call without adjustment.
  member.kind = 1;
  member.Invoke();
  EXPECT_EQ(pair[0], 1);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Common
