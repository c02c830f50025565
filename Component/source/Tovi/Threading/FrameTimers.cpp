#include "Component/source/Tovi/Threading/FrameTimers.h"

#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/ToviInterface.h"

namespace Tovi::Threading {

bool UpdateFrameTimers() {
  ToviInterface* host = ToviInterface::GetInstance();
  if (host == nullptr) {
    return false;
  }
  Timer::ProcessTimers(ClockTimeFromFrameTicks(host->GetTime()));
  return true;
}

}  // namespace Tovi::Threading
