#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/Timer.h"

namespace Tovi::Threading::Test {

// Every test starts and ends without a toolkit context on its thread, so
// each gets fresh timer lists and a clock at 0.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { DestroyThreadContext(); }
  void TearDown() override { DestroyThreadContext(); }
};

// Records the user data and the clock of every firing it is told of.
using Times = std::vector<ClockTime>;

// One row of a timing table: a timer made with the delay and period, the
// clock values of the passes run, and the clock values it fired at.
struct TimingCase {
  const char* name;
  ClockTime delay;
  ClockTime period;
  Times passes;
  Times fired;
};

struct Firing {
  int userData;
  ClockTime at;
  friend bool operator==(const Firing&, const Firing&) = default;
};

class FiringLog {
 public:
  void OnTimer(int userData) { firings.push_back({userData, Timer::GetCurrentTime()}); }

  std::vector<ClockTime> Times() const {
    std::vector<ClockTime> times;
    for (const Firing& firing : firings) {
      times.push_back(firing.at);
    }
    return times;
  }
  std::vector<int> UserData() const {
    std::vector<int> data;
    for (const Firing& firing : firings) {
      data.push_back(firing.userData);
    }
    return data;
  }

  std::vector<Firing> firings;
};

using LogCallback = TimerCallback<FiringLog>;

}  // namespace Tovi::Threading::Test
