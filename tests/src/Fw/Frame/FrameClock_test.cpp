#include "src/Fw/Frame/FrameClock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Kernel/Time.h"

namespace {

using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Fw::Frame::FrameClock;

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Platform::SetClockSource(&clock_);
    clock_.SetMilliseconds(0xFFFFFF00u);
  }
  void TearDown() override { Platform::SetClockSource(previous_); }

  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
  FrameClock frameClock_;
};

TEST_F(FrameClockTest, CountsSystemMillisecondsAsTicks) {
  EXPECT_EQ(frameClock_.Step(), FrameTicks());  // the first step starts the clock
  clock_.Advance(16);
  EXPECT_EQ(frameClock_.Step(), FrameTicks(4800));
  EXPECT_EQ(frameClock_.Step(), FrameTicks());
  clock_.Advance(5000);
  EXPECT_EQ(frameClock_.Step(), FrameTicks(300000));  // at most one second
  clock_.Advance(1000);
  EXPECT_EQ(frameClock_.Step(), FrameTicks(300000));
  clock_.Advance(1001);
  EXPECT_EQ(frameClock_.Step(), FrameTicks(300000));
}

TEST_F(FrameClockTest, CountsAcrossAWrapOfTheMillisecondTimer) {
  clock_.SetMilliseconds(0xFFFFFFF0u);
  (void)frameClock_.Step();
  clock_.SetMilliseconds(0x1'00000005u);  // the low 32 bits wrap to 5
  EXPECT_EQ(frameClock_.Step(), FrameTicks(21 * 300));
}

TEST_F(FrameClockTest, RestartStartsAgainWithoutTime) {
  (void)frameClock_.Step();
  clock_.Advance(40);
  frameClock_.Restart();
  EXPECT_EQ(frameClock_.Step(), FrameTicks());
  clock_.Advance(1);
  EXPECT_EQ(frameClock_.Step(), FrameTicks(300));
}

// Each clock is its own: a second one starts afresh whatever the first saw.
TEST_F(FrameClockTest, ClocksAreIndependent) {
  (void)frameClock_.Step();
  clock_.Advance(20);
  FrameClock other;
  EXPECT_EQ(other.Step(), FrameTicks());
  EXPECT_EQ(frameClock_.Step(), FrameTicks(6000));
}

}  // namespace
