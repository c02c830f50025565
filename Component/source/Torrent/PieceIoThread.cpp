#include "Component/source/Torrent/PieceIoThread.h"

#include "platform/Kernel/KernelThread.h"

namespace Component::Torrent {

PieceIoThread::PieceIoThread() : Thread(false, "PieceIoThread"), queue_(kQueueCapacity, "PieceIoThread") {}

PieceIoThread::~PieceIoThread() {
  // The queue goes with this object: the thread must end before it does.
  Stop();
}

bool PieceIoThread::Post(PieceIoJob* job) {
  if (job == nullptr || !job->MarkQueued()) return false;
  queue_.Push(job);
  return true;
}

std::int32_t PieceIoThread::Execute() {
  bool ran = false;
  PieceIoJob* job = nullptr;
  while (queue_.TryPop(job)) {
    job->Run();
    ran = true;
  }
  if (!ran) {
    idleSteps_.fetch_add(1, std::memory_order_relaxed);
    Platform::Sleep(kIdleSleepMilliseconds);
  }
  return 0;
}

}  // namespace Component::Torrent
