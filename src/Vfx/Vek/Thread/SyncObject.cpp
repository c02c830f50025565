#include "src/Vfx/Vek/Thread/SyncObject.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Thread {

void SyncObject::Attach() {
  std::lock_guard lock(lock_);
  ++threadCount_;
}

void SyncObject::Detach() {
  std::lock_guard lock(lock_);
  --threadCount_;
}

std::int32_t SyncObject::GetThreadCount() const {
  std::lock_guard lock(lock_);
  return threadCount_;
}

std::uint64_t SyncObject::GetGeneration() const {
  std::lock_guard lock(lock_);
  return generation_;
}

std::int32_t SyncObject::GetState() const {
  std::lock_guard lock(lock_);
  return state_;
}

void SyncObject::StartCycle(std::int32_t n) {
  {
    std::lock_guard lock(lock_);
    if (n <= 0 || n > threadCount_) n = threadCount_;
    remaining_ = threadCount_;  // every thread reports, ticket or not
    tickets_.store(n, std::memory_order_relaxed);
    state_ = n;
    ++generation_;
  }
  wake_.notify_all();
}

std::int32_t SyncObject::WaitForWork(std::uint64_t& seen) {
  std::unique_lock lock(lock_);
  wake_.wait(lock, [&] { return generation_ != seen; });
  seen = generation_;
  if (state_ == kQuitState) {
    if (--quitAcks_ == 0) acks_.notify_all();
    return kQuit;
  }
  return tickets_.fetch_sub(1, std::memory_order_relaxed) > 0 ? kTicket : kNoTicket;
}

void SyncObject::Done() {
  bool last = false;
  {
    std::lock_guard lock(lock_);
    last = --remaining_ == 0;
  }
  if (last && workDone_ != nullptr) workDone_(owner_);
}

void SyncObject::Quit() {
  std::unique_lock lock(lock_);
  state_ = kQuitState;
  quitAcks_ = threadCount_;
  ++generation_;
  wake_.notify_all();
  acks_.wait(lock, [&] { return quitAcks_ <= 0; });
}

void SyncObject::Reopen() {
  std::lock_guard lock(lock_);
  state_ = 0;
  remaining_ = 0;
  tickets_.store(0, std::memory_order_relaxed);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Thread
