#include "Component/source/Tovi/Threading/FramePassTimers.h"

#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/FrameTimers.h"

namespace Tovi::Threading {

void InstallFramePassTimers() {
  InstallThreadContext().GetFramePassHooks().runTimers = [] { UpdateFrameTimers(); };
}

}  // namespace Tovi::Threading
