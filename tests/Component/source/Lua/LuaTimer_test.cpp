#include "Component/source/Lua/LuaTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"

namespace Component::Lua::GameEngine::timer_test {

using engine_fixture::EngineTest;
using engine_fixture::TestControl;

// Counts its firings; can remove its control's timers when it fires.
class CountingTimer : public LuaTimer {
 public:
  CountingTimer(std::uint32_t kind, std::uint64_t interval, std::uint8_t mode, int* fired, int* deleted)
      : LuaTimer(TimerKind{kind}, interval, mode), fired_(fired), deleted_(deleted) {}
  ~CountingTimer() override {
    if (deleted_) ++*deleted_;
  }
  void OnTime(LuaGameEngine engine, LuaControlBase* control) override {
    ++*fired_;
    if (removeOwnTimers) engine.GetImpl()->GetTimers().RemoveTimersOf(control->GetInstance());
    EXPECT_EQ(deletedBefore, deleted_ ? *deleted_ : 0) << "nothing is deleted during the pass";
  }
  bool removeOwnTimers = false;
  int deletedBefore = 0;

 private:
  int* fired_;
  int* deleted_;
};

class TimerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    control = AddControl("npc");
  }
  TestControl* control = nullptr;
};

TEST_F(TimerTest, KindsOneToEightAreValid) {
  for (std::uint32_t kind = 0; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    errors->outOfRange.clear();
    int fired = 0;
    engine.AddTimer(control, new CountingTimer(kind, 0, 1, &fired, nullptr));
    const bool valid = kind >= 1 && kind <= 8;
    EXPECT_EQ(errors->outOfRange.size(), valid ? 0u : 1u);
    if (!valid) EXPECT_EQ(errors->outOfRange[0], "1..8");
    engine.Update();
    EXPECT_EQ(fired, 1) << "reported kinds run all the same";
  }
}

TEST_F(TimerTest, SameKindReplacesOtherKindsStay) {
  int firedA = 0, firedB = 0, firedC = 0, deleted = 0;
  engine.AddTimer(control, new CountingTimer(3, 0, 1, &firedA, &deleted));
  engine.AddTimer(control, new CountingTimer(4, 0, 1, &firedB, &deleted));
  engine.AddTimer(control, new CountingTimer(3, 0, 1, &firedC, &deleted));
  engine.Update();
  EXPECT_EQ(firedA, 0);
  EXPECT_EQ(firedB, 1);
  EXPECT_EQ(firedC, 1);
  EXPECT_EQ(deleted, 3);
}

TEST_F(TimerTest, RepeatingTimerCountsFromTheMomentItFired) {
  int fired = 0;
  engine.AddTimer(control, new CountingTimer(1, 100, 0, &fired, nullptr));
  clock.Advance(150);
  engine.Update();
  EXPECT_EQ(fired, 1);
  clock.Advance(60);  // 210 since the start, 60 since it fired
  engine.Update();
  EXPECT_EQ(fired, 1);
  clock.Advance(40);
  engine.Update();
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(Impl().GetTimers().GetCount(), 1u);
}

TEST_F(TimerTest, IntervalZeroFiresOnEveryUpdateAndWrapStillFires) {
  int fired = 0;
  engine.AddTimer(control, new CountingTimer(2, 0, 0, &fired, nullptr));
  engine.Update();
  engine.Update();
  EXPECT_EQ(fired, 2);
  int late = 0;
  clock.milliseconds = 0xFFFFFFF0u;
  engine.AddTimer(control, new CountingTimer(5, 32, 1, &late, nullptr));
  clock.Advance(32);  // across the 32-bit wrap
  engine.Update();
  EXPECT_EQ(late, 1);
}

TEST_F(TimerTest, TimerThatRemovesItsControlsTimersIsDeletedAfterThePass) {
  int fired = 0, firedOther = 0, deleted = 0;
  auto* remover = new CountingTimer(1, 0, 0, &fired, &deleted);
  remover->removeOwnTimers = true;
  engine.AddTimer(control, remover);
  engine.AddTimer(control, new CountingTimer(2, 0, 0, &firedOther, &deleted));
  engine.Update();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(firedOther, 0) << "removed before its turn";
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(Impl().GetTimers().GetCount(), 0u);
}

}  // namespace Component::Lua::GameEngine::timer_test
