#include "src/Vfx/Common/Thread/UnlockCondition.h"

#include "platform/Kernel/Sync.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "src/Vfx/Common/Thread/EffectMutex.h"

namespace YORB::Ulka::Engine::Vfx::Common::Thread {

UnlockCondition::UnlockCondition(std::int32_t participants)
    : participants_(participants),
      released_(Platform::CreateEvent(true, false)),
      gate_(Platform::CreateEvent(true, true)),
      allArrived_(Platform::CreateEvent(true, false)),
      ready_(Platform::CreateEvent(true, false)) {
  lock_ = new (Memory::kVfxCategoryMust) Mutex();
}

UnlockCondition::~UnlockCondition() {
  Platform::CloseHandle(released_);
  Platform::CloseHandle(gate_);
  Platform::CloseHandle(allArrived_);
  Platform::CloseHandle(ready_);
  delete lock_;
}

void UnlockCondition::Wait() {
  if (lock_ == nullptr) return;
  Platform::WaitForSingleObject(gate_, Platform::INFINITE);
  std::int32_t arrival;
  bool barrier;
  bool last;
  {
    MutexLock hold(*lock_);
    ++waiting_;
    arrival = generation_;
    barrier = participants_ > 0;
    last = barrier && waiting_ == participants_;
  }
  if (barrier) {
    if (last) {
      Platform::SetEvent(allArrived_);
      Platform::SetEvent(ready_);
    } else {
      Platform::WaitForSingleObject(allArrived_, Platform::INFINITE);
    }
  }
  for (;;) {
    Platform::WaitForSingleObject(released_, Platform::INFINITE);
    MutexLock hold(*lock_);
    // The gate closes only while releases are pending: a waiter that woke
    // just as the last release was taken must not shut it again, or threads
    // would wait at a gate that nobody opens.
    if (pending_ == 0) continue;
    Platform::ResetEvent(gate_);
    if (generation_ != arrival) {
      --waiting_;
      if (--pending_ == 0) {
        Platform::ResetEvent(released_);
        Platform::ResetEvent(allArrived_);
        Platform::SetEvent(gate_);
      }
      return;
    }
  }
}

void UnlockCondition::Release(bool all) {
  if (lock_ == nullptr) return;
  bool barrier;
  {
    MutexLock hold(*lock_);
    barrier = participants_ > 0;
  }
  if (barrier) {
    Platform::WaitForSingleObject(ready_, Platform::INFINITE);
    Platform::ResetEvent(ready_);
  }
  MutexLock hold(*lock_);
  if (all) {
    if (waiting_ <= 0) return;
    pending_ = waiting_;
  } else {
    if (pending_ >= waiting_) return;
    ++pending_;
  }
  ++generation_;
  Platform::SetEvent(released_);
}

void UnlockCondition::UnlockOne() {
  Release(false);
}

void UnlockCondition::UnlockAll() {
  Release(true);
}

void UnlockCondition::AddParticipants(std::int32_t count) {
  if (lock_ == nullptr) return;
  MutexLock hold(*lock_);
  participants_ += count;
}

void UnlockCondition::SetParticipants(std::int32_t count) {
  if (lock_ == nullptr) return;
  MutexLock hold(*lock_);
  participants_ = count;
}

std::int32_t UnlockCondition::GetWaiting() const {
  if (lock_ == nullptr) return 0;
  MutexLock hold(*lock_);
  return waiting_;
}

std::int32_t UnlockCondition::GetParticipants() const {
  if (lock_ == nullptr) return participants_;
  MutexLock hold(*lock_);
  return participants_;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Thread
