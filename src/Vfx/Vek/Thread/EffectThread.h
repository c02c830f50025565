#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace YORB::Ulka::Engine::Vfx::Vek::Thread {

class ThreadManager;

// A worker of the effects engine: its owner, index and name, the priority
// and stack size it asks for, and the running thread. The body is the
// derived class's.
class BaseThread {
 public:
  static constexpr std::int32_t kDefaultStackSize = 0x10000;
  static constexpr std::size_t kNameSize = 32;

  BaseThread(ThreadManager& owner, std::int32_t index) : owner_(owner), index_(index) {}
  virtual ~BaseThread();
  BaseThread(const BaseThread&) = delete;
  BaseThread& operator=(const BaseThread&) = delete;

  // Names of 1 to 31 characters are kept (longer ones cut); none or an
  // empty one gives "Vfx-Vek-Thread.<index>".
  void SetParameters(std::int32_t priority, std::int32_t stackSize, const char* name);
  // Starts the thread on the body. The standard thread runs with the
  // platform's stack size and priority; both are kept for the record.
  virtual bool ActivateTrueThread();
  // Waits for the body to return (the owner made it quit first).
  void Join();

  std::int32_t GetIndex() const { return index_; }
  const char* GetName() const { return name_.data(); }
  std::int32_t GetPriority() const { return priority_; }
  std::int32_t GetStackSize() const { return stackSize_; }
  bool IsActive() const { return worker_.joinable(); }

 protected:
  virtual std::int32_t Body() = 0;
  ThreadManager& Owner() const { return owner_; }

 private:
  ThreadManager& owner_;
  std::int32_t index_;
  std::int32_t priority_ = 0;
  std::int32_t stackSize_ = kDefaultStackSize;
  std::array<char, kNameSize> name_{};
  std::thread worker_;
};

// One effect thread: waits for the manager's work cycles and runs the
// context's pass body of each cycle's kind. Keeps the kind it runs (254
// while waiting, 255 before its first cycle), the kind of its previous
// cycle, and its last result per kind.
class EffectThread final : public BaseThread {
 public:
  static constexpr std::int32_t kWaiting = 254;
  static constexpr std::int32_t kNoKind = 255;
  static constexpr int kKindCount = 4;

  // Starts counted in its manager's work cycles from the next one on.
  EffectThread(ThreadManager& owner, std::int32_t index);
  ~EffectThread() override;
  // Names the thread "vfx-vek-effect-thread-<index>" with the manager's
  // priority and stack size, then starts it.
  bool ActivateTrueThread() override;

  std::int32_t GetCurrentKind() const { return currentKind_.load(std::memory_order_relaxed); }
  std::int32_t GetLastKind() const { return lastKind_.load(std::memory_order_relaxed); }
  std::int32_t GetResult(std::int32_t kind) const {
    return kind >= 0 && kind < kKindCount ? results_[kind].load(std::memory_order_relaxed) : 0;
  }
  // Microseconds its last pass of `kind` took while the manager timed the
  // work (SetWorkTiming); 0 for a kind not run since, or out of range.
  std::uint32_t GetWorkTime(std::int32_t kind) const {
    return kind >= 0 && kind < kKindCount ? times_[kind].load(std::memory_order_relaxed) : 0;
  }
  // Back to the state of a new thread (between cycles only).
  void ResetState();

 private:
  std::int32_t Body() override;

  std::uint64_t seen_;
  std::atomic<std::int32_t> currentKind_{kNoKind};
  std::atomic<std::int32_t> lastKind_{kNoKind};
  std::array<std::atomic<std::int32_t>, kKindCount> results_{};
  std::array<std::atomic<std::uint32_t>, kKindCount> times_{};
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Thread
