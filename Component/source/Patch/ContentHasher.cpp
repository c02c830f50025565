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
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ContentHasher::WaitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return hashed_ == handed_; });
}

void ContentHasher::Begin() {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitIdle(lock);
  filling_ = 0;
  Sha1::Reset(&context_);
}

void ContentHasher::Add(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const std::size_t slot = handed_ % kPieces;
    const std::size_t take = std::min(count, kPieceSize - filling_);
    std::memcpy(pieces_[slot].data() + filling_, bytes, take);
    filling_ += take;
    bytes += take;
    count -= take;
    if (filling_ == kPieceSize) HandOver();
  }
}

void ContentHasher::HandOver() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    sizes_[handed_ % kPieces] = filling_;
    ++handed_;
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    // The next piece to fill must not be one the thread still hashes.
    changed_.notify_all();
    changed_.wait(lock, [this] { return handed_ - hashed_ < kPieces; });
  }
  filling_ = 0;
}

bool ContentHasher::Finish(std::uint8_t (&digest)[kDigestSize]) {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitIdle(lock);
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
    changed_.wait(lock, [this] { return stop_ || hashed_ < handed_; });
    if (hashed_ == handed_) return;  // stopping, nothing left
    const std::size_t slot = hashed_ % kPieces;
    const std::size_t size = sizes_[slot];
    lock.unlock();
    Sha1::Input(&context_, pieces_[slot].data(), static_cast<std::uint32_t>(size));
    lock.lock();
    ++hashed_;
    changed_.notify_all();
  }
}

}  // namespace Component::Patch
