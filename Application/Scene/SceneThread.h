#pragma once

#include <cstdint>

#include "Application/Scene/SceneThreadImpl.h"
#include "yorb/Thread/Thread.h"

namespace Application::Scene {

// The scene thread: starts the framework, runs one frame per step until a
// stop is requested, then stops the framework. While no swap manager times
// the frames (no graphics module yet), a step sleeps kUntimedFrameMs so the
// thread does not spin; while the picture is held (a still screen), a step
// sleeps kHeldFrameMs: the screen's timers still run (on the elapsed time,
// so they end on time to within that sleep) without a frame a main-loop
// tick.
class SceneThread : public Yorb::Thread::Thread {
 public:
  static constexpr const char* kName = "SceneThread";
  static constexpr std::uint32_t kUntimedFrameMs = 16;
  static constexpr std::uint32_t kHeldFrameMs = 100;

  SceneThread(Misc::SystemConfig& config, const Misc::WindowRecord* window,
              Component::Resource::FileThread* fileThread, std::int32_t queueCapacity);
  ~SceneThread() override;

  SceneThreadImpl& GetImpl() { return impl_; }
  std::uint64_t GetFrameCount() const { return frames_.load(); }

 protected:
  bool Initialize() override;
  std::int32_t Execute() override;
  void Finalize() override;

 private:
  SceneThreadImpl impl_;
  std::atomic<std::uint64_t> frames_{0};
};

}  // namespace Application::Scene
