#include "Component/source/Tovi/ToolkitShutdown.h"

#include <atomic>

#include "Component/source/Tovi/AutoPtr.h"

namespace Tovi {

namespace {

// Set once and never cleared: the teardown is the end of the toolkit.
std::atomic<bool>& ShuttingDownState() {
  static std::atomic<bool> state{false};
  return state;
}

}  // namespace

bool IsShuttingDown() {
  return ShuttingDownState().load(std::memory_order_acquire);
}

void ShutdownToolkit() {
  ShuttingDownState().store(true, std::memory_order_release);
  ReleaseAllAutoPtrs();
}

}  // namespace Tovi
