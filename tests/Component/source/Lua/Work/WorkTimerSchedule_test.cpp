#include <gtest/gtest.h>

#include <queue>
#include <string>
#include <vector>

#include "Component/source/Lua/Work/WorkTime.h"
#include "WorkVariablesFixture.h"

namespace Component::Lua::GameEngine::Work::work_variables_test {

TEST(WorkTimeConversions, FiveBytesOfSecondsAndHundredths) {
  const WorkTime t1234{34, 12, 0, 0, 0};
  EXPECT_EQ(ToMilliseconds(t1234), 12340u);
  EXPECT_EQ(FromMilliseconds(12345), t1234);
  EXPECT_DOUBLE_EQ(ToSeconds(t1234), 12.34);
  const WorkTime rounded = FromSeconds(2.999);
  EXPECT_EQ(rounded, (WorkTime{100, 2, 0, 0, 0})) << "99.9 + 0.5 truncated";
  EXPECT_EQ(ToMilliseconds(rounded), 3000u);
  EXPECT_DOUBLE_EQ(ToSeconds(rounded), 3.0);
  EXPECT_EQ(ToMilliseconds(ZeroTime()), 0u);
  EXPECT_EQ(FromSeconds(0x01020304 + 0.5), (WorkTime{50, 4, 3, 2, 1})) << "seconds little-endian";
  EXPECT_EQ(FromSeconds(-3.0), ZeroTime());
  EXPECT_EQ(FromSeconds(1e300), (WorkTime{0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(WorkTimerScheduleTimes, RemainingSecondsFollowTheClock) {
  WorkScript script;
  script.clock.micros = 10 * kMicrosecondsPerSecond;
  script.Timers().Tick();
  EXPECT_EQ(script.Timers().TimeAfter(1.5), (WorkTime{50, 11, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(script.Timers().RemainingSeconds(WorkTime{0, 12, 0, 0, 0}), 2.0);
  EXPECT_EQ(script.Timers().RemainingSeconds(WorkTime{0, 3, 0, 0, 0}), 0.0) << "a past time has 0 left";
}

// A declared notifying timer on a manual clock.
class TimerVariable : public ::testing::Test {
 protected:
  void SetUp() override {
    script.AddWork("work", "Foo", "", 0);
    ASSERT_EQ(
        script.Run(R"(work._temp = {{"pad","integer8"},{"t","timer",true},{"q","array",2,"timer",true}})"),
        "ok");
  }
  void Advance(double seconds) {
    script.clock.micros += static_cast<std::uint64_t>(seconds * kMicrosecondsPerSecond);
    script.Timers().Tick();
  }
  const std::string kCall = std::to_string(WorkScript::kControl) + ": work t";
  WorkScript script;
};

TEST_F(TimerVariable, ExpiresReadsNilAndCallsOnce) {
  ASSERT_EQ(script.Run("work.t = 5"), "ok");
  EXPECT_EQ(script.Eval("work.t"), "5");
  Advance(2);
  EXPECT_EQ(script.Eval("work.t"), "3");
  Advance(3);
  EXPECT_EQ(script.target.calls, (std::vector<std::string>{kCall}));
  EXPECT_EQ(script.Eval("work.t"), "nil");
  EXPECT_EQ(script.Area(kTempArea), Bytes(16, 0)) << "the read of a run-out timer clears its five bytes";
  Advance(10);
  EXPECT_EQ(script.target.calls.size(), 1u) << "once";
  EXPECT_EQ(script.Timers().ScheduledCount(), 0u);
}

TEST_F(TimerVariable, ArrayElementsPassTheirOneBasedIndex) {
  ASSERT_EQ(script.Run("work.q[2] = 1"), "ok");
  Advance(1);
  EXPECT_EQ(script.target.calls,
            (std::vector<std::string>{std::to_string(WorkScript::kControl) + ": work q 2"}));
}

TEST_F(TimerVariable, TwoDimensionalElementsPassRowAndColumn) {
  ASSERT_EQ(script.Run(R"(work._save = {{"g","2Darray",2,3,"timer",true}}; work.g[2][3] = 1)"), "ok");
  Advance(1);
  EXPECT_EQ(script.target.calls,
            (std::vector<std::string>{std::to_string(WorkScript::kControl) + ": work g 2 3"}));
}

TEST_F(TimerVariable, ReassignedInsideItsOwnCallFiresAgain) {
  script.target.onCall = [this] {
    if (script.target.calls.size() == 1) ASSERT_EQ(script.Run("work.t = 2"), "ok");
  };
  ASSERT_EQ(script.Run("work.t = 1"), "ok");
  Advance(1);
  EXPECT_EQ(script.target.calls.size(), 1u);
  EXPECT_EQ(script.Timers().ScheduledCount(), 1u) << "the change made during the tick is applied after it";
  Advance(2);
  EXPECT_EQ(script.target.calls, (std::vector<std::string>{kCall, kCall}));
}

TEST_F(TimerVariable, ADormantControlHearsLateAndAGoneOneNever) {
  script.target.answer = TimerTarget::Answer::NotCallable;
  ASSERT_EQ(script.Run("work.t = 1"), "ok");
  Advance(1);
  Advance(1);
  EXPECT_EQ(script.Timers().ScheduledCount(), 1u) << "kept while the control cannot be called";
  script.target.answer = TimerTarget::Answer::Called;
  Advance(0.1);
  EXPECT_EQ(script.target.calls.size(), 3u);
  EXPECT_EQ(script.Timers().ScheduledCount(), 0u);

  ASSERT_EQ(script.Run("work.t = 1; work.q[1] = 1"), "ok");
  script.Timers().InvalidateControl(WorkScript::kControl);
  Advance(1);
  EXPECT_EQ(script.target.calls.size(), 3u) << "entries of a released control are dropped";
  EXPECT_EQ(script.Timers().ScheduledCount(), 0u);
}

TEST_F(TimerVariable, MovingOrStoppingATimerMovesItsEntry) {
  ASSERT_EQ(script.Run("work.t = 1; work.t = 3"), "ok");
  EXPECT_EQ(script.Timers().ScheduledCount(), 1u);
  Advance(1);
  EXPECT_TRUE(script.target.calls.empty());
  ASSERT_EQ(script.Run("work.t = nil"), "ok");
  EXPECT_EQ(script.Timers().ScheduledCount(), 0u);
  Advance(5);
  EXPECT_TRUE(script.target.calls.empty());
}

TEST(WorkTimerScheduleBytes, ClassBytesAreKeptPerClass) {
  WorkScript script;
  const InternedString player = script.pool.Intern(Yorb::Misc::Utf8String("PlayerBaseClass"));
  script.Timers().SetClassBytes(player, 2, 0);
  EXPECT_EQ(script.Timers().GetClassBytes(player), (std::pair<std::uint8_t, std::uint8_t>{2, 0}));
  EXPECT_EQ(script.Timers().GetClassBytes(script.pool.Intern(Yorb::Misc::Utf8String("NpcBaseClass"))),
            (std::pair<std::uint8_t, std::uint8_t>{0, 0}));
}

}  // namespace Component::Lua::GameEngine::Work::work_variables_test
