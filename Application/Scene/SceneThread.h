#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Application/Scene/SceneThreadImpl.h"
#include "yorb/Thread/Thread.h"

namespace Application::Scene {

// The scene thread: starts the framework, runs one frame per step until a
// stop is requested, then stops the framework. While no swap manager times
// the frames (no graphics module yet), a step sleeps kUntimedFrameMs so the
// thread does not spin. While the picture is held (a still screen), a step
// waits until the screen's next timed change (its timers run on the elapsed
// time), at most kHeldWaitLimitMs, or kHeldFrameMs when the world does not
// say; an event for the world (Wake) or a stop ends the wait early.
class SceneThread : public Yorb::Thread::Thread {
 public:
  static constexpr const char* kName = "SceneThread";
  static constexpr std::uint32_t kUntimedFrameMs = 16;
  static constexpr std::uint32_t kHeldFrameMs = 100;
  static constexpr std::uint32_t kHeldWaitLimitMs = 1000;

  SceneThread(Misc::SystemConfig& config, const Misc::WindowRecord* window,
              Component::Resource::FileThread* fileThread, std::int32_t queueCapacity);
  ~SceneThread() override;

  SceneThreadImpl& GetImpl() { return impl_; }
  std::uint64_t GetFrameCount() const { return frames_.load(); }
  // Ends a held step's wait now (or the next one's, when none waits): the
  // world has an event to act on.
  void Wake();
  // How long a held step waits when the world's still screen stays so for
  // stillMs (empty: not known).
  static std::uint32_t HeldWaitMs(std::optional<std::uint32_t> stillMs);
  // A held step's wait: milliseconds at most, less when woken (a wake that
  // came before it ends it at once).
  void WaitHeld(std::uint32_t milliseconds);

 protected:
  bool Initialize() override;
  std::int32_t Execute() override;
  void Finalize() override;
  void OnStopRequested() override { Wake(); }

 private:
  SceneThreadImpl impl_;
  std::atomic<std::uint64_t> frames_{0};
  std::mutex wakeMutex_;
  std::condition_variable woken_;
  bool wakePending_ = false;
};

}  // namespace Application::Scene
