#include "src/Dramo/Solver/MessagePort.h"

#include "platform/Kernel/Sync.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

MessagePort::MessagePort(std::int32_t index, void* owner, const MessageHandler* handlers,
                         std::atomic<std::int32_t>* pending, Platform::HANDLE allHandled)
    : queue_(index),
      owner_(owner),
      handlers_(handlers),
      index_(index),
      pending_(pending),
      allHandled_(allHandled) {}

void MessagePort::Connect(std::int32_t worker, GeneralThreadMessage* queue) {
  if (worker >= 0 && worker < kMaxWorkers) targets_[worker] = queue;
}

bool MessagePort::Post(std::int32_t worker, const SolveMessage& message) {
  if (worker < 0 || worker >= kMaxWorkers || targets_[worker] == nullptr || pending_ == nullptr) return false;
  if (pending_->fetch_add(1) == 0 && waiting_) {
    Platform::WaitForSingleObject(allHandled_, Platform::INFINITE);
    waiting_ = false;
  }
  waiting_ = true;
  queue_.Send(message, *targets_[worker]);
  return true;
}

void MessagePort::DispatchOne() {
  SolveMessage message{};
  queue_.Receive(message);
  const auto kind = static_cast<std::int16_t>(message.kind);
  if (kind >= 0 && kind < kMessageKinds && handlers_ != nullptr && handlers_[kind] != nullptr) {
    handlers_[kind](owner_, message);
  }
  if (pending_ != nullptr && pending_->fetch_sub(1) == 1 && allHandled_ != nullptr)
    Platform::ReleaseSemaphore(allHandled_, 1);
}

void MessagePort::PostToSelf(const SolveMessage& message) {
  pending_ = nullptr;
  allHandled_ = nullptr;
  queue_.Send(message, queue_);
}

void MessagePort::WaitAll() {
  if (!waiting_) return;
  Platform::WaitForSingleObject(allHandled_, Platform::INFINITE);
  waiting_ = false;
}

}  // namespace YORB::Ulka::Engine::Dramo::Solver
