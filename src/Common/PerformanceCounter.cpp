#include "src/Common/PerformanceCounter.h"

#include "yorb/Misc/Clock.h"

namespace YORB::Ulka::Engine::Common::Timer {

std::uint64_t PerformanceCounter::GetMicroseconds() {
  return Yorb::Misc::GetMicrosecondsQpc();
}

}  // namespace YORB::Ulka::Engine::Common::Timer
