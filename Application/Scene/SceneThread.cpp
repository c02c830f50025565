#include "Application/Scene/SceneThread.h"

#include <algorithm>
#include <chrono>

#include "platform/Kernel/KernelThread.h"
#include "src/Fw/Graphics/SwapManager.h"

namespace Application::Scene {

SceneThread::SceneThread(Misc::SystemConfig& config, const Misc::WindowRecord* window,
                         Component::Resource::FileThread* fileThread, std::int32_t queueCapacity)
    : Thread(false, kName), impl_(config, window, fileThread, queueCapacity) {}

SceneThread::~SceneThread() {
  Stop();
}

bool SceneThread::Initialize() {
  impl_.Start();
  return true;
}

std::int32_t SceneThread::Execute() {
  impl_.Idle();
  frames_.fetch_add(1);
  if (YORB::Ulka::Engine::Fw::Framework::Graphics::SwapManager::Instance() == nullptr) {
    Platform::Sleep(kUntimedFrameMs);
  } else if (impl_.UpdatePictureHold()) {
    // A held frame draws nothing: without the wait it would come back at
    // once and keep a processor busy updating a screen that does not change.
    const ISceneWorld* world = impl_.GetSceneWorld();
    WaitHeld(HeldWaitMs(world != nullptr ? world->GetStillTimeMs() : std::nullopt));
  }
  return 0;
}

void SceneThread::Finalize() {
  impl_.Stop();
}

void SceneThread::Wake() {
  {
    std::lock_guard lock(wakeMutex_);
    wakePending_ = true;
  }
  woken_.notify_one();
}

std::uint32_t SceneThread::HeldWaitMs(std::optional<std::uint32_t> stillMs) {
  if (!stillMs) return kHeldFrameMs;
  // A change due now still waits a millisecond: the main thread's next tick
  // brings the elapsed time the world's timers run on.
  return std::clamp<std::uint32_t>(*stillMs, 1, kHeldWaitLimitMs);
}

void SceneThread::WaitHeld(std::uint32_t milliseconds) {
  std::unique_lock lock(wakeMutex_);
  woken_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return wakePending_; });
  wakePending_ = false;
}

}  // namespace Application::Scene
