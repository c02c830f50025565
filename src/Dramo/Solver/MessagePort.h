#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Dramo/Solver/GeneralThreadMessage.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

inline constexpr std::int32_t kMessageKinds = 18;
inline constexpr std::int32_t kMaxWorkers = 16;

// A handler-table entry: the instance and the message.
using MessageHandler = void (*)(void* owner, const SolveMessage& message);

// An instance's end of the message queues. Every port of one world shares the
// parent's pending-message counter and all-handled semaphore, so the last
// message handled in a wave wakes the parent.
class MessagePort {
 public:
  MessagePort(std::int32_t index, void* owner, const MessageHandler* handlers,
              std::atomic<std::int32_t>* pending, Platform::HANDLE allHandled);
  MessagePort(const MessagePort&) = delete;
  MessagePort& operator=(const MessagePort&) = delete;

  GeneralThreadMessage& Queue() { return queue_; }
  // Points the port at the counter and semaphore of the wave it belongs to
  // (for a port built before its owner made them).
  void Attach(std::atomic<std::int32_t>* pending, Platform::HANDLE allHandled) {
    pending_ = pending;
    allHandled_ = allHandled;
  }
  std::int32_t Index() const { return index_; }
  // Worker i's own queue becomes target i.
  void Connect(std::int32_t worker, GeneralThreadMessage* queue);
  // False (nothing sent) for a worker that is not connected.
  bool Post(std::int32_t worker, const SolveMessage& message);
  // Puts a message into the own queue without counting it in a wave (for a
  // worker told to quit while no parent waits for it; the port is detached
  // from the wave's counter and semaphore first).
  void PostToSelf(const SolveMessage& message);
  // Takes one message from the own queue and runs its handler, if any.
  void DispatchOne();
  // Waits until every posted message has been handled.
  void WaitAll();

 private:
  GeneralThreadMessage queue_;
  GeneralThreadMessage* targets_[kMaxWorkers] = {};
  void* owner_;
  const MessageHandler* handlers_;  // kMessageKinds entries
  std::int32_t index_;
  std::atomic<std::int32_t>* pending_;
  Platform::HANDLE allHandled_;
  bool waiting_ = false;
};

}  // namespace YORB::Ulka::Engine::Dramo::Solver
