#pragma once

#include <cstdint>

#include "Component/source/Torrent/PieceIoJob.h"
#include "yorb/Thread/Queue.h"
#include "yorb/Thread/Thread.h"

namespace Component::Torrent {

// The one worker that runs every task's disk jobs, in the order posted, so
// that reads and writes never stall the client's network loop. It does not
// own the jobs: the poster keeps each one until it is done.
class PieceIoThread : public Yorb::Thread::Thread {
 public:
  static constexpr std::int32_t kQueueCapacity = 256;
  // Sleep of a step that found no job.
  static constexpr std::uint32_t kIdleSleepMilliseconds = 1;

  PieceIoThread();
  ~PieceIoThread() override;

  // Queues the job (idle -> queued); false, and nothing queued, when the job
  // is not idle. Waits, yielding, while the queue is full. Any thread.
  bool Post(PieceIoJob* job);
  // Jobs queued and not yet taken; a hint while the thread runs.
  std::int32_t GetQueuedCount() const { return queue_.GetCount(); }
  // Steps that found the queue empty and slept.
  std::uint64_t GetIdleSteps() const { return idleSteps_.load(std::memory_order_relaxed); }

 protected:
  bool Initialize() override { return true; }
  std::int32_t Execute() override;
  void Finalize() override {}

 private:
  Yorb::Thread::Queue<PieceIoJob*> queue_;
  std::atomic<std::uint64_t> idleSteps_{0};
};

}  // namespace Component::Torrent
