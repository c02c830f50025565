#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/Kernel/Handle.h"
#include "src/Common/TimerCallback.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// The end of every scene-thread frame. The scene thread resets the device's
// bindings here between the update and interval phases and presents at the
// end of the frame. Beside it,
// the pacing thread "UlkaFw SwapManager" counts 59.94 Hz swap periods on the
// performance counter and, once a frame's worth of periods has passed and the
// scene thread has finished a frame, stamps and signals a swap. On the
// multimedia timer it wakes once per swap period, at the period's boundary
// (the only place a swap can fall); a tick source of the caller's ticks it
// every millisecond. Nothing has to wait for that signal. One instance, embedded in the
// graphics manager and reachable through Instance() while it exists.
class SwapManager : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr float kSwapRate = 59.94006f;
  static constexpr std::uint32_t kPacingPeriodMs = 1;
  static constexpr const char* kThreadName = "UlkaFw SwapManager";
  static constexpr std::uint32_t kThreadStackSize = 64 * 1024;
  static constexpr std::int32_t kThreadPriority = 15;  // time-critical
  static constexpr std::int32_t kThreadIdealProcessor = 0;
  static constexpr int kSwapTimeCount = 4;

  using BeforeWaitCallback = void (*)();

  SwapManager();
  ~SwapManager() override;
  SwapManager(const SwapManager&) = delete;
  SwapManager& operator=(const SwapManager&) = delete;

  static SwapManager* Instance();

  // Resets the pacing state and starts the pacing thread on the multimedia
  // timer, or on the given tick source (which must outlive the run).
  bool Start(Common::Timer::TickSource* source = nullptr);
  // Stops the pacing thread and waits for it.
  void Stop();
  bool IsRunning() const { return timer_.IsRunning(); }

  void SetFrameRate(float framesPerSecond) { frameRate_.store(framesPerSecond, std::memory_order_relaxed); }
  float GetFrameRate() const { return frameRate_.load(std::memory_order_relaxed); }
  float GetSwapRate() const { return swapRate_.load(std::memory_order_relaxed); }

  // The render interface's begin-of-frame hook.
  void BeginDraw();
  // Drops every binding of the device (targets, textures, streams, shaders).
  void ResetDeviceState();
  // Ends the frame: end-of-frame work of the device objects, present,
  // display targets, bindings reset; the frame counts as finished.
  void Swap();

  // One step of the pacing thread; public so that a test can drive it.
  static void PacingStep(void* self);
  // While the scene thread holds its picture nothing is presented, so
  // nothing is paced: on the multimedia timer the pacing thread asks for no
  // further tick and sleeps until the hold ends, which asks for the next tick
  // at once (the periods passed meanwhile are counted then).
  void SetPacingHeld(bool held);
  bool IsPacingHeld() const;

  // Waits (without time-out) for the next swap signal, after calling the
  // before-wait callback, then clears the signalled flag.
  void WaitForSwap();
  bool IsSwapSignalled();
  void SetBeforeWaitCallback(BeforeWaitCallback callback) { beforeWait_ = callback; }
  // The n-th most recent swap stamp in microseconds of the performance
  // counter (0: the latest, 3: the oldest kept); n is taken modulo 4.
  std::uint64_t GetSwapTime(int n, bool locked = true);
  // Stamps and signals a swap at once.
  void Signal();

  bool IsFrameFinished() const { return frameFinished_.load() == kFrameFinished; }

 private:
  static constexpr std::int32_t kFrameFinished = -1;

  void Stamp(std::int64_t counter);
  void LockRing();
  void UnlockRing();
  void Step();
  std::int64_t StepCounts();
  std::uint32_t MillisecondsFor(std::int64_t counts) const;

  std::atomic<float> swapRate_{0.0f};
  std::atomic<float> frameRate_{0.0f};
  std::uint64_t swapTimes_[kSwapTimeCount] = {};
  std::int32_t ringIndex_ = 0;
  std::int32_t ringLock_ = 0;
  Platform::HANDLE swapEvent_ = nullptr;
  std::int32_t swapSignalled_ = 0;
  BeforeWaitCallback beforeWait_ = nullptr;
  // Pacing thread only (reset by Start before the thread runs).
  std::int32_t countdown_ = 0;
  std::int64_t lastCount_ = 0;
  std::int64_t frequency_ = 0;
  std::atomic<std::int32_t> frameFinished_{0};
  // The next-tick request and the hold, between the pacing thread and the
  // scene thread.
  mutable std::mutex pacingLock_;
  bool pacingHeld_ = false;
  bool pacingAsleep_ = false;
  Common::Timer::MultimediaTickSource boundaryTicks_{Common::Timer::MultimediaTickSource::Mode::kOnDemand};
  Common::Timer::TimerCallback timer_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
