#include "Application/Main/Bootup/CommandQueue.h"

namespace Application::Main::Bootup {

void CommandQueue::ResetPayload(BootupCommand& slot) {
  slot.payload.emplace<std::monostate>();
}

void CommandQueue::MovePayload(BootupCommand& from, BootupCommand& into) {
  into.payload = std::move(from.payload);
  if (from.payload.index() != 0) ResetPayload(from);
}

void CommandQueue::clear() {
  while (count_ != 0) pop_front();
  head_ = 0;
}

void CommandQueue::Grow() {
  const std::size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
  std::vector<BootupCommand> larger(capacity);
  for (std::size_t i = 0; i < count_; ++i) {
    BootupCommand& from = slots_[(head_ + i) & mask_];
    larger[i].id = from.id;
    larger[i].payload = std::move(from.payload);
  }
  slots_ = std::move(larger);
  capacity_ = capacity;
  mask_ = capacity - 1;
  head_ = 0;
}

}  // namespace Application::Main::Bootup
