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
    asleep_ = false;
  }
  workerWake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ContentHasher::Wake() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!asleep_) return;
    asleep_ = false;
    if (!worker_.joinable()) {
      worker_ = std::thread([this] { Run(); });
      return;
    }
  }
  workerWake_.notify_one();
}

void ContentHasher::Drain(std::size_t allowed, bool hashLeft) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (handed_ - hashed_ > allowed) {
    if (asleep_) {
      // The thread sleeps and stays asleep while the lock is held: the caller
      // hashes (or drops) what it left.
      if (hashLeft) {
        for (std::size_t piece = hashed_; piece < handed_; ++piece) {
          const std::size_t slot = piece % kPieces;
          Sha1::Input(&context_, pieces_[slot].data(), static_cast<std::uint32_t>(sizes_[slot]));
        }
      }
      hashed_ = handed_.load();
      return;
    }
    callerWaiting_ = true;
    callerWake_.wait(lock, [&] { return handed_ - hashed_ <= allowed || asleep_; });
    callerWaiting_ = false;
  }
}

void ContentHasher::Begin() {
  // Pieces of an abandoned file the thread has not taken are dropped.
  Drain(0, false);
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
  return pieces_[handed_.load(std::memory_order_relaxed) % kPieces].data() + filling_;
}

void ContentHasher::Commit(std::size_t count) {
  filling_ += std::min(count, kPieceSize - filling_);
  if (filling_ == kPieceSize) HandOver();
}

void ContentHasher::HandOver() {
  const std::size_t handed = handed_.load(std::memory_order_relaxed);
  sizes_[handed % kPieces] = filling_;
  handed_ = handed + 1;
  filling_ = 0;
  const std::size_t waiting = handed + 1 - hashed_;
  if (waiting >= kWakeAt && asleep_) Wake();
  // The next piece to fill must not be one still handed over.
  if (waiting == kPieces) Drain(kPieces - 1, true);
}

bool ContentHasher::Finish(std::uint8_t (&digest)[kDigestSize]) {
  Drain(0, true);
  // The last, partial piece is hashed here: it would wait for the thread in
  // any case.
  if (filling_ > 0)
    Sha1::Input(&context_, pieces_[handed_ % kPieces].data(), static_cast<std::uint32_t>(filling_));
  filling_ = 0;
  return Sha1::Result(&context_, digest) == Sha1::kSuccess;
}

void ContentHasher::Run() {
  for (;;) {
    for (std::size_t piece = hashed_; piece < handed_; piece = hashed_) {
      const std::size_t slot = piece % kPieces;
      Sha1::Input(&context_, pieces_[slot].data(), static_cast<std::uint32_t>(sizes_[slot]));
      hashed_ = piece + 1;
      if (callerWaiting_) {
        // Taken and dropped so that the caller is either before its check or
        // already waiting.
        { const std::lock_guard<std::mutex> lock(mutex_); }
        callerWake_.notify_one();
      }
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (stop_) return;
    asleep_ = true;
    // Pieces that came meanwhile keep it running; fewer than a wake's worth
    // are left to the caller, who is told if it waits.
    if (handed_ - hashed_ >= kWakeAt) {
      asleep_ = false;
      continue;
    }
    if (callerWaiting_) callerWake_.notify_one();
    workerWake_.wait(lock, [this] { return !asleep_; });
    if (stop_) return;
  }
}

}  // namespace Component::Patch
