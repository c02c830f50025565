#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "Component/source/Tovi/Templates/DoubleAnimation.h"
#include "Component/source/Tovi/Templates/KeyFrameAnimation.h"

namespace Tovi::Templates::animations_test {

using Testing::Aim;
using Testing::AnimatedProbe;
using Writes = std::vector<std::string>;
using Yorb::Misc::Utf8String;

// The curve in double precision, by the textbook de Casteljau steps.
double ReferenceEasing(double x1, double y1, double x2, double y2, double u) {
  static_cast<void>(x1);
  static_cast<void>(x2);
  const double p[4] = {0.0, y1, y2, 1.0};
  double a[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = (1.0 - u) * p[i] + u * p[i + 1];
  }
  double b[2];
  for (int i = 0; i < 2; ++i) {
    b[i] = (1.0 - u) * a[i] + u * a[i + 1];
  }
  return (1.0 - u) * b[0] + u * b[1];
}

// A prepared animation of the probe's Level.
struct Prepared {
  explicit Prepared(AnimatedProbe& probe) { Aim(animation, &probe, "Level"); }
  void Run() { animation.SetActivePeriod(animation.Prepare()); }
  void TickAt(std::int64_t now) { animation.Tick({now, now, now, now, now}); }
  DoubleAnimation animation;
};

struct EasedCase {
  const char* name;
  AccelType fromType;
  const char* fromValue;
  AccelType toType;
  const char* toValue;
  double x1, y1, x2, y2;
};

class EasedAnimationTest : public ::testing::TestWithParam<EasedCase> {};

TEST_P(EasedAnimationTest, FollowsTheCurvesHeightWithinFloatPrecision) {
  const EasedCase& test = GetParam();
  AnimatedProbe probe;
  Prepared run(probe);
  run.animation.SetFrom(10.0f);
  run.animation.SetTo(110.0f);
  run.animation.SetDuration(TimeSpan(2000));
  run.animation.SetFromAccelType(test.fromType);
  run.animation.SetToAccelType(test.toType);
  if (test.fromValue != nullptr) {
    run.animation.SetValueFromString("FromAccelValue", Utf8String(test.fromValue), Local);
  }
  if (test.toValue != nullptr) {
    run.animation.SetValueFromString("ToAccelValue", Utf8String(test.toValue), Local);
  }
  run.Run();
  ASSERT_TRUE(run.animation.IsEased());
  EXPECT_FLOAT_EQ(run.animation.GetControl1().x, static_cast<float>(test.x1));
  EXPECT_FLOAT_EQ(run.animation.GetControl2().y, static_cast<float>(test.y2));
  for (std::int64_t t = 0; t < 2000; t += 37) {
    const double u = static_cast<double>(t * 1000 / 2000) / 1000.0;
    const double expected = 10.0 + 100.0 * ReferenceEasing(test.x1, test.y1, test.x2, test.y2, u);
    EXPECT_NEAR(run.animation.ComputeValue(t), expected, 1e-4) << "t = " << t;
  }
  EXPECT_FLOAT_EQ(run.animation.ComputeValue(2000), 110.0f);
}

const EasedCase kEasedCases[] = {
    {"SpeedUpFromDefaultValue", AccelType::SpeedUp, nullptr, AccelType::Liner, nullptr, 0.3, 0.0, 1.0, 1.0},
    {"SlowDownFromHalf", AccelType::SlowDown, "0.5", AccelType::Liner, nullptr, 0.0, 0.5, 1.0, 1.0},
    {"SlowDownToHalfIgnoresX", AccelType::Liner, nullptr, AccelType::SlowDown, "0.5", 0.0, 0.0, 0.5, 1.0},
    {"SpeedUpToDefault", AccelType::Liner, nullptr, AccelType::SpeedUp, nullptr, 0.0, 0.0, 1.0, 0.7},
    {"BothEnds", AccelType::SpeedUp, "0.2", AccelType::SlowDown, "0.4", 0.2, 0.0, 0.6, 1.0},
};

INSTANTIATE_TEST_SUITE_P(Curves, EasedAnimationTest, ::testing::ValuesIn(kEasedCases),
                         [](const ::testing::TestParamInfo<EasedCase>& info) { return info.param.name; });

TEST(EasingTest, TheParameterMovesInThousandthsByIntegerDivision) {
  AnimatedProbe probe;
  Prepared run(probe);
  run.animation.SetFrom(0.0f);
  run.animation.SetTo(1000.0f);
  run.animation.SetDuration(TimeSpan(3000));
  run.animation.SetFromAccelType(AccelType::SpeedUp);
  run.Run();
  const double atThousandths = 1000.0 * ReferenceEasing(0.3, 0.0, 1.0, 1.0, 0.333);
  const double atThird = 1000.0 * ReferenceEasing(0.3, 0.0, 1.0, 1.0, 1.0 / 3.0);
  const float value = run.animation.ComputeValue(1000);
  EXPECT_NEAR(value, atThousandths, 1e-3);
  EXPECT_GT(std::fabs(value - atThird), 0.1);
  // Only y counts: y(u) = 3u^2(1 - u) + u^3.
  const double u = 0.333;
  EXPECT_NEAR(value, 1000.0 * (3 * u * u * (1 - u) + u * u * u), 1e-3);
}

TEST(DoubleAnimationTest, ALinearRunWritesEachTickAndExactlyTheEnd) {
  AnimatedProbe probe;
  Prepared run(probe);
  run.animation.SetFrom(0.0f);
  run.animation.SetTo(100.0f);
  run.animation.SetDuration(TimeSpan(1000));
  run.Run();
  run.TickAt(400);
  run.TickAt(1000);
  EXPECT_EQ(probe.writes, (Writes{"Level=40.000000", "Level=100.000000"}));
}

TEST(DoubleAnimationTest, AMissingFromStartsAtThePropertysValue) {
  AnimatedProbe probe;
  probe.SetLevel(20.0f);
  Prepared run(probe);
  run.animation.SetTo(50.0f);
  run.animation.SetDuration(TimeSpan(300));
  run.Run();
  EXPECT_FLOAT_EQ(run.animation.GetStart(), 20.0f);
  EXPECT_FLOAT_EQ(run.animation.GetEnd(), 50.0f);
  run.TickAt(100);
  EXPECT_EQ(probe.LastWrite(), "Level=30.000000");
}

TEST(DoubleAnimationTest, FromOffsetMovesTheStart) {
  AnimatedProbe probe;
  Prepared run(probe);
  run.animation.SetFrom(0.0f);
  run.animation.SetTo(100.0f);
  run.animation.SetValueFromString("FromOffset", Utf8String("10"), Local);
  run.animation.SetDuration(TimeSpan(1000));
  run.Run();
  EXPECT_FLOAT_EQ(run.animation.GetCurrentValue(), 0.0f) << "the value starts at From itself";
  run.TickAt(100);
  EXPECT_EQ(probe.LastWrite(), "Level=19.000000");
}

TEST(DoubleAnimationTest, AVelocitySetsTheDuration) {
  AnimatedProbe probe;
  Prepared run(probe);
  run.animation.SetFrom(0.0f);
  run.animation.SetTo(50.0f);
  run.animation.SetVelocity(200.0f);
  run.Run();
  EXPECT_EQ(run.animation.GetDuration().GetMilliseconds(), 250);
  EXPECT_EQ(run.animation.GetLength(), 250);
  run.TickAt(100);
  EXPECT_EQ(probe.LastWrite(), "Level=20.000000");
}

struct VelocityCase {
  const char* name;
  float written;
  float kept;
};

class VelocityGuardTest : public ::testing::TestWithParam<VelocityCase> {};

TEST_P(VelocityGuardTest, OnlyPositiveVelocitiesAreKept) {
  DoubleAnimation animation;
  animation.SetVelocity(GetParam().written);
  EXPECT_FLOAT_EQ(animation.GetVelocity(), GetParam().kept);
}

const VelocityCase kVelocityCases[] = {
    {"NegativeBecomesOne", -5.0f, 1.0f},
    {"ZeroBecomesOne", 0.0f, 1.0f},
    {"PositiveStays", 3.5f, 3.5f},
};

INSTANTIATE_TEST_SUITE_P(Writes, VelocityGuardTest, ::testing::ValuesIn(kVelocityCases),
                         [](const ::testing::TestParamInfo<VelocityCase>& info) { return info.param.name; });

TEST(DoubleAnimationTest, AZeroDurationWritesTheEndWithoutDividing) {
  AnimatedProbe probe;
  Prepared run(probe);
  run.animation.SetFrom(5.0f);
  run.animation.SetTo(9.0f);
  run.animation.SetToAccelType(AccelType::SlowDown);
  run.Run();
  EXPECT_FLOAT_EQ(run.animation.GetRate(), 0.0f);
  run.TickAt(0);
  EXPECT_EQ(probe.writes, Writes{"Level=9.000000"});
}

TEST(DoubleAnimationTest, WithoutTargetPropertyNothingIsWritten) {
  AnimatedProbe probe;
  DoubleAnimation animation;
  Aim(animation, &probe);
  animation.SetFrom(0.0f);
  animation.SetTo(10.0f);
  animation.SetDuration(TimeSpan(100));
  animation.SetActivePeriod(animation.Prepare());
  animation.Tick({50, 50, 50, 50, 50});
  EXPECT_TRUE(probe.writes.empty());
}

// A running animation aimed at another property between two ticks: the
// second write goes where the new name leads, found again as names are.
struct RetargetCase {
  const char* name;
  const char* second;
  Writes expected;
};

class RetargetTest : public ::testing::TestWithParam<RetargetCase> {};

TEST_P(RetargetTest, TheNextWriteFollowsTheNewPropertyName) {
  AnimatedProbe probe;
  Prepared run(probe);
  run.animation.SetFrom(0.0f);
  run.animation.SetTo(100.0f);
  run.animation.SetDuration(TimeSpan(1000));
  run.Run();
  run.TickAt(100);
  Aim(run.animation, &probe, GetParam().second);
  run.TickAt(200);
  EXPECT_EQ(probe.writes, GetParam().expected);
}

const RetargetCase kRetargetCases[] = {
    {"SameNameOtherCase", "level", {"Level=10.000000", "Level=20.000000"}},
    {"OtherProperty", "Caption", {"Level=10.000000", "Caption=20.000000"}},
    {"PropertyTheTargetLacks", "Missing", {"Level=10.000000"}},
};

INSTANTIATE_TEST_SUITE_P(Names, RetargetTest, ::testing::ValuesIn(kRetargetCases),
                         [](const ::testing::TestParamInfo<RetargetCase>& info) { return info.param.name; });

TEST(DoubleAnimationTest, ARunAimedAtAnotherElementWritesThere) {
  AnimatedProbe first;
  AnimatedProbe second;
  Prepared run(first);
  run.animation.SetFrom(0.0f);
  run.animation.SetTo(100.0f);
  run.animation.SetDuration(TimeSpan(1000));
  run.Run();
  run.TickAt(100);
  Aim(run.animation, &second);
  run.TickAt(200);
  EXPECT_EQ(first.writes, Writes{"Level=10.000000"});
  EXPECT_EQ(second.writes, Writes{"Level=20.000000"});
}

// A prepared key-frame animation of the probe's Caption.
struct KeyFrames {
  KeyFrames(AnimatedProbe& probe, bool autoReverse) {
    Aim(animation, &probe, "Caption");
    Add(300, "C");
    Add(0, "A");
    Add(100, "B");
    animation.SetAutoReverse(autoReverse);
    animation.SetActivePeriod(animation.Prepare());
  }
  void Add(std::int64_t time, const char* value) {
    StringKeyFrame* frame = animation.AddKeyFrame();
    frame->SetKeyTime(TimeSpan(time));
    frame->SetValue(Utf8String(value));
  }
  void TickAt(std::int64_t now) { animation.Tick({now, now, now, now, now}); }
  PropertyAnimationUsingKeyFrames animation;
};

TEST(KeyFrameAnimationTest, FramesPassedInOneTickAreWrittenInOrder) {
  AnimatedProbe probe;
  KeyFrames run(probe, false);
  EXPECT_EQ(run.animation.GetDuration().GetMilliseconds(), 300);
  EXPECT_EQ(run.animation.GetChildrenCount(), 3);
  EXPECT_EQ(run.animation.GetChild(0)->GetParent(), &run.animation);
  run.TickAt(150);
  EXPECT_EQ(probe.writes, (Writes{"Caption=A", "Caption=B"}));
  run.TickAt(350);
  EXPECT_EQ(probe.writes, (Writes{"Caption=A", "Caption=B", "Caption=C"}));
}

TEST(KeyFrameAnimationTest, AutoReverseMirrorsTheFramesAroundTheDuration) {
  AnimatedProbe probe;
  KeyFrames run(probe, true);
  std::vector<std::pair<std::int64_t, std::string>> table;
  for (const auto& entry : run.animation.GetKeyTable()) {
    table.emplace_back(entry.time, entry.value.GetBuffer());
  }
  EXPECT_EQ(table, (std::vector<std::pair<std::int64_t, std::string>>{
                       {0, "A"}, {100, "B"}, {300, "C"}, {300, "C"}, {500, "B"}, {600, "A"}}));
  run.TickAt(300);
  EXPECT_EQ(probe.writes, (Writes{"Caption=A", "Caption=B", "Caption=C", "Caption=C"}))
      << "the first half ends on both frames at Duration";
  run.TickAt(600);
  EXPECT_EQ(probe.LastWrite(), "Caption=A") << "the pair ends where it began";
  EXPECT_FALSE(run.animation.IsRunning());
}

TEST(KeyFrameAnimationTest, ARestartAtTheEndWalksTheFramesBackward) {
  AnimatedProbe probe;
  KeyFrames run(probe, false);
  run.TickAt(400);
  probe.writes.clear();
  run.animation.Restart(true);
  run.TickAt(250);
  EXPECT_EQ(probe.writes, Writes{"Caption=C"});
  run.TickAt(50);
  EXPECT_EQ(probe.writes, (Writes{"Caption=C", "Caption=B"}));
  run.TickAt(0);
  EXPECT_EQ(probe.writes, (Writes{"Caption=C", "Caption=B", "Caption=A"}));
}

}  // namespace Tovi::Templates::animations_test
