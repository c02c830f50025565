#pragma once

#include <cstdint>

#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/SceneThread.h"

namespace Application::Scene {

// Owns the scene thread (not running until Start).
class SceneModule : public SceneModuleInterface {
 public:
  // Configuration "view_queue_size" (category 3, id 0) sizes the queue.
  static constexpr std::uint32_t kQueueSizeCategory = 3;
  static constexpr std::uint32_t kQueueSizeId = 0;
  static constexpr std::int32_t kDefaultQueueSize = 3000;

  SceneModule(Misc::SystemConfig& config, const Misc::WindowRecord* window,
              Component::Resource::FileThread* fileThread, std::int32_t queueCapacity);
  ~SceneModule() override;

  bool Start(Yorb::Thread::ThreadManager& threads) override;
  void Stop(Yorb::Thread::ThreadManager& threads) override;
  bool Send(ScenePacket& packet) override;
  bool IsReady() override;
  void SetMainModule(Main::MainModule* mainModule) override;

  // Full or being-read slots of the main-to-scene queue.
  std::int32_t GetQueueCount() { return thread_.GetImpl().GetQueue().GetCount(); }
  SceneThread& GetThread() { return thread_; }

 private:
  SceneThread thread_;
};

}  // namespace Application::Scene
