#pragma once

namespace Tovi::Threading {

// Makes the calling thread's frame pass run its timers (UpdateFrameTimers)
// first and once more after its layout. The core's frame pass cannot call
// this library itself, so the host installs the step once per UI thread.
void InstallFramePassTimers();

}  // namespace Tovi::Threading
