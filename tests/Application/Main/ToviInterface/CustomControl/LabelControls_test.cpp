// The labels' texts as tables, and the labels and the sparkle driven by the
// toolkit's timers with a network double (or none).

#include "Application/Main/ToviInterface/CustomControl/LabelControls.h"

#include <gtest/gtest.h>

#include "Application/Main/ToviInterface/CustomControl/LabelFormats.h"
#include "Application/Main/ToviInterface/CustomControl/NetworkStatus.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::ToviInterface::CustomControl::label_controls_test {

class FakeNetwork final : public NetworkStatus {
 public:
  std::uint32_t GetServerTime() const override { return time; }
  std::int32_t GetRateA() const override { return rateA; }
  std::int32_t GetRateB() const override { return rateB; }
  std::int32_t GetEchoTime() const override { return echo; }

  std::uint32_t time = 0;
  std::int32_t rateA = 0;
  std::int32_t rateB = 0;
  std::int32_t echo = 0;
};

struct WorldTimeCase {
  std::uint32_t t;
  const char* date;
  const char* clock;
};

TEST(LabelFormatsTest, WorldDateAndClock) {
  const WorldTimeCase cases[] = {
      {0, "1/1", " 0:00"},
      {4199, "1/1", "23:59"},
      {4200, "1/2", " 0:00"},
      {4200 + 3 * 175 + 35, "1/2", " 3:12"},
      {134400, "2/1", " 0:00"},
      {134400 * 12, "1/1", " 0:00"},
      // Near 2^32 the products need 64 bits: 4294967295 * 1440 overflows 32.
      {4294967295U, "1/20", " 6:15"},
  };
  for (const WorldTimeCase& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(FormatWorldDate(c.t), c.date);
    EXPECT_EQ(FormatWorldClock(c.t), c.clock);
  }
}

TEST(LabelFormatsTest, TimerTextsAndCounts) {
  EXPECT_EQ(FormatTimerText(3725), "01:02:05");
  EXPECT_EQ(FormatTimerText(3605), "01:00:05");
  EXPECT_EQ(FormatTimerText(0), "00:00");
  EXPECT_EQ(FormatTimerText(90), "01:30");

  struct TimerCase {
    const char* name;
    double start, limit, threshold;
    std::uint64_t elapsed;
    std::int32_t seconds;
    bool alert;
  };
  const TimerCase cases[] = {
      {"up at start", 0, 90, 60, 0, 0, false},
      {"up at threshold", 0, 90, 60, 60, 60, false},
      {"up past threshold", 0, 90, 60, 61, 61, true},
      {"up held at limit", 0, 90, 60, 200, 90, true},
      {"down at start", 300, 0, 10, 0, 300, false},
      {"down at threshold", 300, 0, 10, 290, 10, false},
      {"down below threshold", 300, 0, 10, 291, 9, true},
      {"down held at limit", 300, 0, 10, 400, 0, true},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TimerReading reading = ReadTimer(c.start, c.limit, c.threshold, c.elapsed);
    EXPECT_EQ(reading.seconds, c.seconds);
    EXPECT_EQ(reading.alert, c.alert);
  }
}

TEST(LabelFormatsTest, ConnectionValuesAndStates) {
  EXPECT_EQ(ConnectionLabelValue(0, 0, 123456), 9999);
  EXPECT_EQ(ConnectionLabelValue(0, 0, 25), 2);
  EXPECT_EQ(ConnectionLabelValue(1, 25, 123456), 2);
  EXPECT_EQ(ConnectionLabelValue(2, 500, 500), 0);
  const std::pair<std::int32_t, const char*> echoes[] = {{500, "high"}, {501, "middle"}, {2000, "middle"},
                                                         {2001, "low"}, {10000, "low"},  {10001, "dead"}};
  for (const auto& [echo, sequence] : echoes) {
    EXPECT_STREQ(ConnectionSequence(ConnectionState(7, echo)), sequence) << echo;
  }
  EXPECT_STREQ(ConnectionSequence(ConnectionState(0, 100)), "dead");
}

class LabelControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { ::Tovi::InstallThreadContext(); }
  void TearDown() override { ::Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  // One timer pass at `now` milliseconds.
  static void Pass(Tovi::Threading::ClockTime now) { Tovi::Threading::Timer::ProcessTimers(now); }

  static std::string Text(const Tovi::Controls::Label& label) {
    const Yorb::Misc::Utf8String& text = label.GetCategoryName();
    return std::string(text.GetBuffer(), text.GetByteLength());
  }

  FakeNetwork network_;
};

TEST_F(LabelControlsTest, DateAndClockRefreshFromTheServerTimeOrShowAPlaceholder) {
  CustomControlContext context;
  context.network = &network_;
  network_.time = 4200 + 4199;
  DateLabel date(context);
  ClockLabel clock(context);
  Pass(1000);
  EXPECT_EQ(Text(date), "1/2");
  EXPECT_EQ(Text(clock), "23:59");
  network_.time += 1;
  Pass(2000);
  EXPECT_EQ(Text(clock), " 0:00");
  EXPECT_EQ(Text(date), "1/2");  // every 10 s only
  Pass(11000);
  EXPECT_EQ(Text(date), "1/3");

  const CustomControlContext alone;
  DateLabel lonelyDate(alone);
  ClockLabel lonelyClock(alone);
  Pass(12000);
  EXPECT_EQ(Text(lonelyDate), kDatePlaceholder);
  EXPECT_EQ(Text(lonelyClock), kClockPlaceholder);
}

TEST_F(LabelControlsTest, ConnectionLabelAndSparkleFollowTheRates) {
  CustomControlContext context;
  context.network = &network_;
  network_.rateB = 123456;
  network_.echo = 501;
  ConnectionLabel label(context);
  ConnectionSparkle sparkle(context);
  EXPECT_EQ(std::string(sparkle.GetSource().GetBuffer()), ConnectionSparkle::kSparkleFile);
  Pass(100);
  EXPECT_EQ(Text(label), "9999");
  EXPECT_EQ(sparkle.GetState(), 1);
  EXPECT_EQ(std::string(sparkle.GetSequence().GetBuffer()), "middle");

  const CustomControlContext alone;
  ConnectionLabel lonelyLabel(alone);
  ConnectionSparkle lonelySparkle(alone);
  Pass(200);
  EXPECT_EQ(Text(lonelyLabel), "0");
  EXPECT_EQ(std::string(lonelySparkle.GetSequence().GetBuffer()), "dead");
}

}  // namespace Application::Main::ToviInterface::CustomControl::label_controls_test
