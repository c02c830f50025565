#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "src/Vfx/Common/EffectObject.h"

namespace YORB::Ulka::Engine::Vfx::Common::Thread {

// A rendezvous on which threads wait until another thread releases one or all
// of them. A waiter accepts only a release made after it arrived; a release
// with nobody waiting is not remembered. While releases are being consumed the
// gate is closed, so a released thread that comes back waits for the next
// round. With participants n > 0 it is also a barrier: an unlocking thread
// first waits until n threads have arrived.
class UnlockCondition : public Object, private NonCopyable {
 public:
  explicit UnlockCondition(std::int32_t participants = 0);
  ~UnlockCondition() override;

  // False when the lock could not be allocated; such a condition is not used.
  bool IsValid() const { return state_ != nullptr; }

  void Wait();
  void UnlockOne();
  void UnlockAll();
  void AddParticipants(std::int32_t count);
  void SetParticipants(std::int32_t count);

  std::int32_t GetWaiting() const;
  std::int32_t GetParticipants() const;

 private:
  struct State;
  void Release(bool all);
  // Waits under the held lock until the gates satisfy `ready`: a short spin
  // on the change count first (a round's gates change within microseconds,
  // far sooner than a sleeping thread is woken), then the condition.
  template <class Ready>
  void WaitUntil(std::unique_lock<std::mutex>& hold, Ready ready);
  // Under the lock: counts the change and wakes the sleepers.
  void Changed();

  std::int32_t waiting_ = 0;
  std::int32_t generation_ = 0;
  std::int32_t participants_;
  std::int32_t pending_ = 0;
  // The four gates of a round, each open or shut, all under the state's one
  // lock: the waiters may enter, the release was given, every participant
  // arrived, and the unlocking side may go (a barrier's arrival).
  bool gateOpen_ = true;
  bool released_ = false;
  bool allArrived_ = false;
  bool ready_ = false;
  State* state_ = nullptr;
  // Bumped by every gate change; spinning waiters watch it without the lock.
  std::atomic<std::uint32_t> changes_{0};
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Thread
