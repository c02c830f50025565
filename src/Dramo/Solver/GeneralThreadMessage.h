#pragma once

#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Dramo/Solver/ThreadMessage.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

// A bounded ring of messages: at most 63 queued; a sender waits while the
// target is full, a receiver while its queue is empty.
class GeneralThreadMessage final : public ThreadMessage {
 public:
  static constexpr std::int32_t kSlots = 64;
  static constexpr std::int32_t kCapacity = kSlots - 1;

  explicit GeneralThreadMessage(std::int32_t owner);
  ~GeneralThreadMessage() override;
  GeneralThreadMessage(const GeneralThreadMessage&) = delete;
  GeneralThreadMessage& operator=(const GeneralThreadMessage&) = delete;

  // False when the semaphores could not be created.
  bool Valid() const { return items_ != nullptr && free_ != nullptr && lock_ != nullptr; }
  void Send(const SolveMessage& message, ThreadMessage& target) override;
  void Receive(SolveMessage& out) override;
  std::int32_t Owner() const { return owner_; }

 protected:
  void Accept(const SolveMessage& message) override;

 private:
  std::int32_t owner_;
  SolveMessage slots_[kSlots] = {};
  std::int32_t write_ = 0;
  std::int32_t read_ = 0;
  Platform::HANDLE items_;
  Platform::HANDLE free_;
  Platform::HANDLE lock_;
};

}  // namespace YORB::Ulka::Engine::Dramo::Solver
