#pragma once

#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Vfx/Common/EffectObject.h"

namespace YORB::Ulka::Engine::Vfx::Common::Thread {

class Mutex;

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
  bool IsValid() const { return lock_ != nullptr; }

  void Wait();
  void UnlockOne();
  void UnlockAll();
  void AddParticipants(std::int32_t count);
  void SetParticipants(std::int32_t count);

  std::int32_t GetWaiting() const;
  std::int32_t GetParticipants() const;

 private:
  void Release(bool all);

  std::int32_t waiting_ = 0;
  std::int32_t generation_ = 0;
  std::int32_t participants_;
  Mutex* lock_ = nullptr;
  Platform::HANDLE released_;
  Platform::HANDLE gate_;
  Platform::HANDLE allArrived_;
  Platform::HANDLE ready_;
  std::int32_t pending_ = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Thread
