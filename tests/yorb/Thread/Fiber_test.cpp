#include "yorb/Thread/Fiber.h"

#include <gtest/gtest.h>

#include <string>

namespace Yorb::Thread::fiber_test {

struct Script {
  Fiber* fiber = nullptr;
  std::string trace;
  int depth = 0;

  // Suspends from inside nested calls: the whole native stack waits.
  void Nested(int level) {
    if (level == 0) {
      trace += "w";
      fiber->Suspend();
      trace += "r";
      return;
    }
    Nested(level - 1);
  }
  static void Run(void* self) {
    auto* s = static_cast<Script*>(self);
    s->trace += "a";
    s->Nested(s->depth);
    s->trace += "b";
    s->fiber->Suspend();
    s->trace += "c";
  }
};

TEST(Fiber, SuspendsInsideNestedCallsAndRestartsWhenFinished) {
  Script script;
  script.depth = 50;
  Fiber fiber(0x20000, &Script::Run, &script);
  script.fiber = &fiber;
  ASSERT_TRUE(fiber.IsValid());
  const struct {
    const char* trace;
    bool suspended;
  } steps[] = {{"aw", true}, {"awrb", true}, {"awrbc", false}, {"awrbcaw", true}};
  for (const auto& step : steps) {
    fiber.Resume();
    EXPECT_EQ(script.trace, step.trace);
    EXPECT_EQ(fiber.IsSuspended(), step.suspended) << step.trace;
    EXPECT_EQ(fiber.IsFinished(), !step.suspended) << step.trace;
  }
}

TEST(Fiber, SuspendOutsideTheFiberDoesNothing) {
  Script script;
  Fiber fiber(4096, &Script::Run, &script);
  script.fiber = &fiber;
  fiber.Suspend();
  EXPECT_FALSE(fiber.IsRunning());
  EXPECT_TRUE(script.trace.empty());
}

}  // namespace Yorb::Thread::fiber_test
