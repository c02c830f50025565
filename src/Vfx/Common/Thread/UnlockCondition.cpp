#include "src/Vfx/Common/Thread/UnlockCondition.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Thread {

// One lock and one condition for every gate: a round changes the gates a few
// times, and each change wakes whoever waits on any of them to look again.
// (Separate kernel events cost a handle look-up and the dispatcher's lock per
// wait and per change.)
struct UnlockCondition::State : public Object {
  std::mutex lock;
  std::condition_variable changed;
};

namespace {

// Looks at the change count this many times, then yields this many times,
// before sleeping on the condition.
constexpr int kSpinChecks = 200;
constexpr int kYieldChecks = 4;

// Tells the processor this is a spin (x86's pause); elsewhere a plain check.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

template <class Ready>
void UnlockCondition::WaitUntil(std::unique_lock<std::mutex>& hold, Ready ready) {
  if (ready()) return;
  const std::uint32_t seen = changes_.load(std::memory_order_relaxed);
  hold.unlock();
  for (int i = 0; i < kSpinChecks + kYieldChecks; ++i) {
    if (changes_.load(std::memory_order_acquire) != seen) break;
    if (i < kSpinChecks)
      SpinPause();
    else
      std::this_thread::yield();
  }
  hold.lock();
  state_->changed.wait(hold, ready);
}

void UnlockCondition::Changed() {
  changes_.fetch_add(1, std::memory_order_release);
  state_->changed.notify_all();
}

UnlockCondition::UnlockCondition(std::int32_t participants) : participants_(participants) {
  state_ = new (Memory::kVfxCategoryMust) State();
}

UnlockCondition::~UnlockCondition() {
  delete state_;
}

void UnlockCondition::Wait() {
  if (state_ == nullptr) return;
  std::unique_lock hold(state_->lock);
  WaitUntil(hold, [this] { return gateOpen_; });
  ++waiting_;
  const std::int32_t arrival = generation_;
  if (participants_ > 0) {
    if (waiting_ == participants_) {
      allArrived_ = true;
      ready_ = true;
      Changed();
    } else {
      WaitUntil(hold, [this] { return allArrived_; });
    }
  }
  // Only a release made after this waiter arrived is its own; while releases
  // are pending the gate stays shut, so a released thread that comes back
  // waits for the next round.
  WaitUntil(hold, [this, arrival] { return released_ && pending_ > 0 && generation_ != arrival; });
  gateOpen_ = false;
  --waiting_;
  if (--pending_ == 0) {
    released_ = false;
    allArrived_ = false;
    gateOpen_ = true;
    Changed();
  }
}

void UnlockCondition::Release(bool all) {
  if (state_ == nullptr) return;
  std::unique_lock hold(state_->lock);
  if (participants_ > 0) {
    WaitUntil(hold, [this] { return ready_; });
    ready_ = false;
  }
  if (all) {
    if (waiting_ <= 0) return;
    pending_ = waiting_;
  } else {
    if (pending_ >= waiting_) return;
    ++pending_;
  }
  ++generation_;
  released_ = true;
  Changed();
}

void UnlockCondition::UnlockOne() {
  Release(false);
}

void UnlockCondition::UnlockAll() {
  Release(true);
}

void UnlockCondition::AddParticipants(std::int32_t count) {
  if (state_ == nullptr) return;
  const std::lock_guard hold(state_->lock);
  participants_ += count;
}

void UnlockCondition::SetParticipants(std::int32_t count) {
  if (state_ == nullptr) return;
  const std::lock_guard hold(state_->lock);
  participants_ = count;
}

std::int32_t UnlockCondition::GetWaiting() const {
  if (state_ == nullptr) return 0;
  const std::lock_guard hold(state_->lock);
  return waiting_;
}

std::int32_t UnlockCondition::GetParticipants() const {
  if (state_ == nullptr) return participants_;
  const std::lock_guard hold(state_->lock);
  return participants_;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Thread
