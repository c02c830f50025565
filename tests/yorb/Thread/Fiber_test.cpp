#include "yorb/Thread/Fiber.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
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

// Two fibers and the main stack resume each other: a fiber that finishes
// returns into its latest resumer, however deep that resumer's frames are,
// with the resumer's registers, stack and rounding mode as they were.
struct Pair {
  Fiber* inner = nullptr;
  Fiber* outer = nullptr;
  std::string trace;
  bool aligned = true;
  int innerRounding = 0;

  static void Inner(void* self) {
    auto* p = static_cast<Pair*>(self);
    alignas(16) char block[16] = {};
    p->aligned = p->aligned && reinterpret_cast<std::uintptr_t>(block) % 16 == 0;
    std::fesetround(FE_UPWARD);
    p->trace += "i";
    p->inner->Suspend();
    p->innerRounding = std::fegetround();
    std::fesetround(FE_TONEAREST);
    p->trace += "j";
  }
  static void Outer(void* self) {
    auto* p = static_cast<Pair*>(self);
    p->trace += "o";
    p->inner->Resume();
    p->trace += "p";
    p->outer->Suspend();
    p->trace += "q";
  }
};

// Resumes the fiber below `depth` frames that each keep a value across it.
int ResumeDeep(Fiber& fiber, int depth) {
  if (depth == 0) {
    fiber.Resume();
    return 0;
  }
  volatile int kept = depth * 7;
  const int below = ResumeDeep(fiber, depth - 1);
  return below + kept;
}

TEST(Fiber, AFinishedFiberReturnsIntoItsLatestResumer) {
  Pair pair;
  Fiber inner(0x20000, &Pair::Inner, &pair);
  Fiber outer(0x20000, &Pair::Outer, &pair);
  pair.inner = &inner;
  pair.outer = &outer;
  ASSERT_TRUE(inner.IsValid() && outer.IsValid());
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);

  outer.Resume();
  EXPECT_EQ(pair.trace, "oip") << "the inner fiber suspended into the outer one, which suspended";
  EXPECT_EQ(std::fegetround(), FE_TONEAREST) << "the resumer's rounding mode comes back with it";
  EXPECT_TRUE(inner.IsSuspended() && outer.IsSuspended());

  // Resumed from deeper frames than its start: it ends into them.
  int expected = 0;
  for (int d = 1; d <= 40; ++d) expected += d * 7;
  EXPECT_EQ(ResumeDeep(inner, 40), expected);
  EXPECT_EQ(pair.trace, "oipj");
  EXPECT_EQ(pair.innerRounding, FE_UPWARD) << "the fiber's own rounding mode comes back with it";
  EXPECT_TRUE(inner.IsFinished());

  outer.Resume();
  EXPECT_EQ(pair.trace, "oipjq");
  EXPECT_TRUE(outer.IsFinished());

  // Restarted many times, each run starts on an aligned stack.
  for (int i = 0; i < 1000 && pair.aligned; ++i) {
    inner.Resume();
    inner.Resume();
  }
  EXPECT_TRUE(pair.aligned);
  EXPECT_TRUE(inner.IsFinished());
}

}  // namespace Yorb::Thread::fiber_test
