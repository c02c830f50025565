#include "Component/source/Tovi/ToolkitShutdown.h"

#include <atomic>

#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Visual.h"

namespace Tovi {

namespace {

// Set once and never cleared: the teardown is the end of the toolkit.
std::atomic<bool>& ShuttingDownState() {
  static std::atomic<bool> state{false};
  return state;
}

void RunStep(const std::function<void()>& step) {
  if (step) {
    step();
  }
}

}  // namespace

bool IsShuttingDown() {
  return ShuttingDownState().load(std::memory_order_acquire);
}

void BeginShutdown(const ToolkitShutdownHooks& hooks) {
  ShuttingDownState().store(true, std::memory_order_release);
  RunStep(hooks.stopLoaderWorker);
}

void ShutdownToolkit(Media::Visual* root, const ToolkitShutdownHooks& hooks) {
  ShuttingDownState().store(true, std::memory_order_release);
  RunStep(hooks.stopLoaderWorker);
  RunStep(hooks.stopLoaderWorker);
  ProcessDeferredDeletes();
  if (ThreadContext* context = GetThreadContext()) {
    context->ReleaseShutdownQueue();
  }
  ProcessDeferredDeletes();
  if (root != nullptr) {
    root->ReleaseDrawingContexts();
  }
  RunStep(hooks.clearCommandRegistries);
  ReleaseAllAutoPtrs();
  RunStep(hooks.clearFontFamilies);
}

}  // namespace Tovi
