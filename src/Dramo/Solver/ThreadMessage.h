#pragma once

#include <cstdint>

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

// A queue of work messages between the stepping thread and a worker. The
// sender copies a message into the target's queue; the owner takes them out
// in order.
class ThreadMessage : public Base::Memory::Allocatable {
 public:
  ThreadMessage() = default;
  virtual ~ThreadMessage() = default;
  ThreadMessage(const ThreadMessage&) = delete;
  ThreadMessage& operator=(const ThreadMessage&) = delete;

  // Kept for queues that route by sender and target; a plain queue ignores it.
  virtual void Attach(std::int32_t sender, std::int32_t target) {
    static_cast<void>(sender);
    static_cast<void>(target);
  }
  // Copies the message into `target`'s queue (waits while it is full).
  virtual void Send(const SolveMessage& message, ThreadMessage& target) = 0;
  // Takes the oldest message of this queue (waits while it is empty).
  virtual void Receive(SolveMessage& out) = 0;

 protected:
  // The receiving half of `Send`: stores one message in this queue.
  virtual void Accept(const SolveMessage& message) = 0;
  static void AcceptInto(ThreadMessage& target, const SolveMessage& message) { target.Accept(message); }
};

}  // namespace YORB::Ulka::Engine::Dramo::Solver
