#include "Application/Scene/SceneModule.h"

#include <utility>

#include "yorb/Thread/ThreadManager.h"

namespace Application::Scene {

SceneModule::SceneModule(Misc::SystemConfig& config, const Misc::WindowRecord* window,
                         Component::Resource::FileThread* fileThread, std::int32_t queueCapacity)
    : thread_(config, window, fileThread, queueCapacity) {}

SceneModule::~SceneModule() = default;

bool SceneModule::Start(Yorb::Thread::ThreadManager& threads) {
  threads.Add(&thread_, 0);
  return true;
}

void SceneModule::Stop(Yorb::Thread::ThreadManager& threads) {
  threads.Remove(&thread_);
}

bool SceneModule::Send(ScenePacket& packet) {
  // The main thread's ticks come 30 times a second and only carry time: a
  // held picture's wait does not end for them, but does for any event.
  const bool event = packet.GetType() != ScenePacket::kTypeFrameTick;
  SceneThreadImpl::Queue& queue = thread_.GetImpl().GetQueue();
  if (!queue.TryPush(std::move(packet))) {
    // A full ring waits for the scene thread to take packets: one waiting
    // out a held step must take them now, not after it.
    thread_.Wake();
    // TryPush moves from an accepted packet only; this one was refused.
    queue.Push(std::move(packet));  // NOLINT(bugprone-use-after-move)
  }
  if (event) thread_.Wake();
  return true;
}

bool SceneModule::IsReady() {
  const std::int32_t state = thread_.GetState();
  return thread_.GetImpl().IsSceneReady() &&
         (state == Yorb::Thread::Thread::kCreated || state == Yorb::Thread::Thread::kRunning);
}

void SceneModule::SetMainModule(Main::MainModule* mainModule) {
  thread_.GetImpl().SetMainModule(mainModule);
}

}  // namespace Application::Scene
