#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "yorb/Misc/NonCopyable.h"

namespace Yorb::Http {

// Puts the threads that wait on a request to sleep until something they may
// be waiting for happened: an event queued or a status changed. A waiter
// registers first and looks at its condition after; a wake made from then on
// ends its sleep, so nothing written between the look and the sleep is
// missed. A wake with nobody registered is one atomic load: the transfer
// thread wakes once per queued event, tens of thousands of times for a long
// body, nearly always with the owner busy pumping. A wake with a waiter is
// one counter step and one system call; neither side takes a lock, so the
// woken thread never finds the waker still holding one.
class HttpWakeSignal : public Misc::NonCopyable {
 public:
  // One registration of the calling thread, from construction to
  // destruction. Look at the condition after constructing it.
  class Waiter : public Misc::NonCopyable {
   public:
    explicit Waiter(HttpWakeSignal& signal);
    ~Waiter();

    // Sleeps until a wake made since construction; returns at once when one
    // was made already. False when the limit passed first.
    bool Sleep(std::chrono::milliseconds limit);
    void Sleep();

   private:
    HttpWakeSignal& signal_;
    std::uint32_t generation_;
  };

  // Called after the change a waiter may look for is made (and visible).
  void Wake();
  std::int32_t GetWaiterCount() const { return waiters_.load(); }

 private:
  std::atomic<std::int32_t> waiters_{0};
  // Counts the wakes made while someone was registered; sleepers wait on
  // the word for it to move (a futex on Linux).
  std::atomic<std::uint32_t> generation_{0};
};

}  // namespace Yorb::Http
