#include "Component/source/Lua/Work/EngineTimerTarget.h"

#include <gtest/gtest.h>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/Work/WorkTime.h"

namespace Component::Lua::GameEngine::Work::engine_timer_test {

class MicrosClock : public EngineClock {
 public:
  std::uint32_t Milliseconds() override { return static_cast<std::uint32_t>(micros / 1000u); }
  std::uint64_t Microseconds() override { return micros; }
  std::int64_t Seconds() override { return static_cast<std::int64_t>(micros / 1000000u); }
  std::uint64_t micros = 0;
};

// A native class whose prototype makes its instances.
class Npc : public engine_fixture::TestControl {
 public:
  LuaObject* CreateInstance() override { return new Npc; }
};

class EngineTimers : public engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    engine_fixture::EngineTest::SetUp();
    ASSERT_NE(engine.DefineClass(new Npc, Yorb::Misc::Utf8String("Npc"), Yorb::Misc::Utf8String()), nullptr);
    control = engine.CreateInstance(Yorb::Misc::Utf8String("n1"), Yorb::Misc::Utf8String("Npc"), kIndex);
    ASSERT_NE(control, nullptr);
    engine.SetControlActive(control, true);
  }
  static constexpr IndividualIndex kIndex = 0xA0100001u;
  TimerEntry Entry(IndividualIndex index, const char* variable, std::int32_t element) {
    TimerEntry entry;
    entry.control = index;
    entry.workName = Impl().Intern(Yorb::Misc::Utf8String("work"));
    entry.variableName = Impl().Intern(Yorb::Misc::Utf8String(variable));
    entry.index = element;
    return entry;
  }
  LuaControlBase* control = nullptr;
};

TEST_F(EngineTimers, CallsOnTimerWithNamesAndOneBasedIndices) {
  ASSERT_TRUE(
      Run("function Npc:_onTimer(work, var, index) heard = work .. ',' .. var .. ',' .. tostring(index) "
          "count = (count or 0) + 1 end"));
  EngineTimerTarget target(Impl());
  MicrosClock clock;
  WorkTimerSchedule timers(clock, 0, &target);
  const IndividualIndex index = kIndex;
  timers.Change(ZeroTime(), FromSeconds(1), Entry(index, "t", 2));
  timers.Change(ZeroTime(), FromSeconds(1), Entry(0xA0F00001u, "gone", -1));
  clock.micros = 2000000;
  timers.Tick();
  EXPECT_EQ(Text("heard"), "work,t,3");
  EXPECT_EQ(Number("count"), 1);
  EXPECT_EQ(timers.ScheduledCount(), 0u) << "the call is done and the vanished control's entry dropped";

  engine.SetCallable(control, false);
  timers.Change(ZeroTime(), FromSeconds(3), Entry(index, "t", -1));
  clock.micros = 4000000;
  timers.Tick();
  EXPECT_EQ(Number("count"), 1);
  EXPECT_EQ(timers.ScheduledCount(), 1u) << "kept while the control cannot be called";
  engine.SetCallable(control, true);
  timers.Tick();
  EXPECT_EQ(Number("count"), 2) << "late, at the first tick it can be called";
  EXPECT_EQ(Text("heard"), "work,t,nil");
}

}  // namespace Component::Lua::GameEngine::Work::engine_timer_test
