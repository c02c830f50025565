#pragma once

#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Dramo/Base/Allocatable.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

// One 16-byte work message: kind and three words whose meaning the kind gives.
struct SolveMessage {
  std::uint16_t kind;
  std::uint16_t zero;
  std::uint32_t a;
  std::uint32_t b;
  std::uint32_t c;
};
static_assert(sizeof(SolveMessage) == 16);

// A bounded ring of messages: at most 63 queued; a sender waits while the
// target is full, a receiver while its queue is empty.
class GeneralThreadMessage : public Base::Memory::Allocatable {
 public:
  static constexpr std::int32_t kSlots = 64;
  static constexpr std::int32_t kCapacity = kSlots - 1;

  explicit GeneralThreadMessage(std::int32_t owner);
  ~GeneralThreadMessage();
  GeneralThreadMessage(const GeneralThreadMessage&) = delete;
  GeneralThreadMessage& operator=(const GeneralThreadMessage&) = delete;

  // False when the semaphores could not be created.
  bool Valid() const { return items_ != nullptr && free_ != nullptr && lock_ != nullptr; }
  void Send(const SolveMessage& message, GeneralThreadMessage& target);
  void Receive(SolveMessage& out);
  std::int32_t Owner() const { return owner_; }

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
