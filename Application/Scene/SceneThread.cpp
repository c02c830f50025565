#include "Application/Scene/SceneThread.h"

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
    Platform::Sleep(kHeldFrameMs);
  }
  return 0;
}

void SceneThread::Finalize() {
  impl_.Stop();
}

}  // namespace Application::Scene
