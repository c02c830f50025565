#pragma once

namespace Tovi::Threading {

// The first step of the toolkit's frame on a UI thread: reads the host's
// clock (ToviInterface::GetTime) and runs the thread's timer pass with it,
// so timer callbacks run before the frame's layout. False, and no pass,
// when no host is installed: without a host there is no clock.
bool UpdateFrameTimers();

}  // namespace Tovi::Threading
