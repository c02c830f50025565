#include "Component/source/Patch/ContentHasher.h"

#include <algorithm>
#include <cstring>

namespace Component::Patch {

using Yorb::Crypt::Sha1;

ContentHasher::ContentHasher() {
  for (auto& piece : pieces_) piece.resize(kPieceSize);
  Sha1::Reset(&context_);
}

ContentHasher::~ContentHasher() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  workerWake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ContentHasher::Settle(std::unique_lock<std::mutex>& lock) {
  if (busy_) {
    // The thread hashes everything handed over before it sleeps again.
    callerWaiting_ = true;
    callerWake_.wait(lock, [this] { return hashed_ == handed_; });
    callerWaiting_ = false;
    return;
  }
  // The thread is asleep or not yet running: the caller hashes what is left
  // (under the lock, so that a late wake finds nothing to take).
  for (; hashed_ < handed_; ++hashed_) {
    const std::size_t slot = hashed_ % kPieces;
    Sha1::Input(&context_, pieces_[slot].data(), static_cast<std::uint32_t>(sizes_[slot]));
  }
}

void ContentHasher::Begin() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (busy_) {
    Settle(lock);
  } else {
    hashed_ = handed_;  // pieces of an abandoned file nobody took
  }
  filling_ = 0;
  Sha1::Reset(&context_);
}

void ContentHasher::Add(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    std::size_t room = 0;
    std::uint8_t* to = Room(room);
    const std::size_t take = std::min(count, room);
    std::memcpy(to, bytes, take);
    bytes += take;
    count -= take;
    Commit(take);
  }
}

std::uint8_t* ContentHasher::Room(std::size_t& size) {
  size = kPieceSize - filling_;
  return pieces_[handed_ % kPieces].data() + filling_;
}

void ContentHasher::Commit(std::size_t count) {
  filling_ += std::min(count, kPieceSize - filling_);
  if (filling_ == kPieceSize) HandOver();
}

void ContentHasher::HandOver() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    sizes_[handed_ % kPieces] = filling_;
    ++handed_;
    const std::size_t waiting = handed_ - hashed_;
    if (!workerAwake_ && waiting >= kWakeAt) {
      workerAwake_ = true;
      if (worker_.joinable()) {
        workerWake_.notify_one();
      } else {
        worker_ = std::thread([this] { Run(); });
      }
    }
    // The next piece to fill must not be one still handed over.
    if (waiting == kPieces) {
      callerWaiting_ = true;
      callerWake_.wait(lock, [this] { return handed_ - hashed_ < kPieces; });
      callerWaiting_ = false;
    }
  }
  filling_ = 0;
}

bool ContentHasher::Finish(std::uint8_t (&digest)[kDigestSize]) {
  std::unique_lock<std::mutex> lock(mutex_);
  Settle(lock);
  // The last, partial piece is hashed here: it would wait for the thread in
  // any case.
  if (filling_ > 0)
    Sha1::Input(&context_, pieces_[handed_ % kPieces].data(), static_cast<std::uint32_t>(filling_));
  filling_ = 0;
  return Sha1::Result(&context_, digest) == Sha1::kSuccess;
}

void ContentHasher::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    workerWake_.wait(lock, [this] { return stop_ || workerAwake_; });
    while (hashed_ < handed_) {
      const std::size_t slot = hashed_ % kPieces;
      const std::size_t size = sizes_[slot];
      busy_ = true;
      lock.unlock();
      Sha1::Input(&context_, pieces_[slot].data(), static_cast<std::uint32_t>(size));
      lock.lock();
      busy_ = false;
      ++hashed_;
      if (callerWaiting_) callerWake_.notify_one();
    }
    workerAwake_ = false;
    if (stop_) return;
  }
}

}  // namespace Component::Patch
