#include "src/Dramo/Solver/GeneralThreadMessage.h"

#include "platform/Kernel/Sync.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

GeneralThreadMessage::GeneralThreadMessage(std::int32_t owner)
    : owner_(owner),
      items_(Platform::CreateSemaphore(0, kCapacity)),
      free_(Platform::CreateSemaphore(kCapacity, kCapacity)),
      lock_(Platform::CreateSemaphore(1, 1)) {}

GeneralThreadMessage::~GeneralThreadMessage() {
  for (Platform::HANDLE h : {items_, free_, lock_}) {
    if (h != nullptr) Platform::CloseHandle(h);
  }
}

void GeneralThreadMessage::Send(const SolveMessage& message, ThreadMessage& target) {
  AcceptInto(target, message);
}

void GeneralThreadMessage::Accept(const SolveMessage& message) {
  Platform::WaitForSingleObject(free_, Platform::INFINITE);
  Platform::WaitForSingleObject(lock_, Platform::INFINITE);
  slots_[write_] = message;
  write_ = (write_ + 1) % kSlots;
  Platform::ReleaseSemaphore(lock_, 1);
  Platform::ReleaseSemaphore(items_, 1);
}

void GeneralThreadMessage::Receive(SolveMessage& out) {
  Platform::WaitForSingleObject(items_, Platform::INFINITE);
  Platform::WaitForSingleObject(lock_, Platform::INFINITE);
  out = slots_[read_];
  read_ = (read_ + 1) % kSlots;
  Platform::ReleaseSemaphore(lock_, 1);
  Platform::ReleaseSemaphore(free_, 1);
}

}  // namespace YORB::Ulka::Engine::Dramo::Solver
