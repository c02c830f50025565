#include "Application/Lua/Script/Client/Control/WorldClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Application::Lua::Script::Client::Control::WorldClock_test {

TEST(WorldClock, ReadsTheWorldsCalendar) {
  struct Case {
    std::uint32_t t;
    std::int32_t month, day, hour, minute, moon;
  };
  const Case cases[] = {
      {0, 1, 1, 0, 0, 1},
      {4199, 1, 1, 23, 59, 1},
      {4200, 1, 2, 0, 0, 1},
      {134400 - 1, 1, 32, 23, 59, 8},
      {134400, 2, 1, 0, 0, 1},
      {12 * 134400, 1, 1, 0, 0, 1},
      // A script's -1 read as an unsigned number; products in 64 bits.
      {4294967295u, 1, 20, 6, 15, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("t = " + std::to_string(c.t));
    EXPECT_EQ(WorldClock::Month(c.t), c.month);
    EXPECT_EQ(WorldClock::Day(c.t), c.day);
    EXPECT_EQ(WorldClock::Hour(c.t), c.hour);
    EXPECT_EQ(WorldClock::Minute(c.t), c.minute);
    EXPECT_EQ(WorldClock::Moon(c.t), c.moon);
  }
}

}  // namespace Application::Lua::Script::Client::Control::WorldClock_test
