#include "Component/source/Lua/EngineClock.h"

#include "platform/Kernel/Time.h"
#include "yorb/Misc/Clock.h"

namespace Component::Lua::GameEngine {

namespace {
class SystemEngineClock final : public EngineClock {
 public:
  std::uint32_t Milliseconds() override { return Platform::timeGetTime(); }
  std::uint64_t Microseconds() override { return Yorb::Misc::GetMicroseconds(); }
  std::int64_t Seconds() override { return Platform::GetCalendarTime(); }
};
}  // namespace

EngineClock& EngineClock::System() {
  static SystemEngineClock clock;
  return clock;
}

}  // namespace Component::Lua::GameEngine
