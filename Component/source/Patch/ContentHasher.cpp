#include "Component/source/Patch/ContentHasher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Component/source/Patch/PatchTree.h"

namespace Component::Patch {

using Yorb::Crypt::Sha1;

namespace {

// Spins a little before giving the processor away: the token's holder is
// busy with one piece (some tens of microseconds), less than a sleep and a
// wake cost on a virtual machine.
constexpr int kSpinsBeforeYield = 256;

void Pause(int& spins) {
  if (++spins < kSpinsBeforeYield) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    return;
  }
  spins = 0;
  std::this_thread::yield();
}

}  // namespace

ContentHasher::ContentHasher() {
  for (auto& piece : pieces_) piece.resize(kPieceSize);
  Sha1::Reset(&context_);
}

ContentHasher::~ContentHasher() {
  // Pieces left in flight are neither hashed nor written.
  Abandon();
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

void ContentHasher::AcquireToken() {
  int spins = 0;
  while (token_.exchange(true, std::memory_order_acquire)) Pause(spins);
}

void ContentHasher::ReleaseToken() {
  token_.store(false, std::memory_order_release);
}

bool ContentHasher::TryTakePiece(bool& busy) {
  busy = token_.exchange(true, std::memory_order_acquire);
  if (busy) return false;
  const std::size_t piece = hashed_.load(std::memory_order_relaxed);
  const bool some = piece != handed_.load(std::memory_order_acquire);
  if (some) {
    const std::size_t slot = piece % kPieces;
    Consume(pieces_[slot].data(), sizes_[slot]);
    hashed_.store(piece + 1, std::memory_order_release);
  }
  ReleaseToken();
  return some;
}

void ContentHasher::TakeUntil(std::size_t allowed) {
  int spins = 0;
  while (handed_.load(std::memory_order_relaxed) - hashed_.load(std::memory_order_acquire) > allowed) {
    // What the thread has not begun is taken here; only the piece it is busy
    // with is waited for.
    bool busy = false;
    if (!TryTakePiece(busy)) Pause(spins);
  }
}

void ContentHasher::DropPending() {
  hashed_.store(handed_.load(std::memory_order_relaxed), std::memory_order_release);
}

void ContentHasher::Consume(const std::uint8_t* bytes, std::size_t count) {
  Sha1::Input(&context_, bytes, static_cast<std::uint32_t>(count));
  if (fd_ < 0 || writeError_.load(std::memory_order_relaxed) != 0) return;
  if (!WriteAll(fd_, bytes, count)) writeError_.store(errno != 0 ? errno : EIO, std::memory_order_release);
}

void ContentHasher::Begin(int fd) {
  // Pieces of an abandoned file not yet taken are dropped.
  AcquireToken();
  DropPending();
  fd_ = fd;
  writeError_.store(0, std::memory_order_relaxed);
  Sha1::Reset(&context_);
  ReleaseToken();
  filling_ = 0;
}

void ContentHasher::Abandon() {
  AcquireToken();
  DropPending();
  fd_ = -1;
  ReleaseToken();
  filling_ = 0;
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
  const std::size_t waiting = handed + 1 - hashed_.load(std::memory_order_acquire);
  if (waiting >= kWakeAt && asleep_) Wake();
  // The next piece to fill must not be one still handed over.
  if (waiting == kPieces) TakeUntil(kPieces - 1);
}

bool ContentHasher::Finish(std::uint8_t (&digest)[kDigestSize]) {
  TakeUntil(0);
  // The last, partial piece is taken here: it would wait for the thread in
  // any case.
  AcquireToken();
  if (filling_ > 0) Consume(pieces_[handed_.load(std::memory_order_relaxed) % kPieces].data(), filling_);
  const bool done = Sha1::Result(&context_, digest) == Sha1::kSuccess;
  ReleaseToken();
  filling_ = 0;
  return done;
}

void ContentHasher::Run() {
  for (;;) {
    bool busy = false;
    if (TryTakePiece(busy)) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    if (stop_) return;
    asleep_ = true;
    // A piece that came meanwhile keeps it running, unless the caller holds
    // the token: it takes pieces itself then (at a file's end, or with every
    // piece in flight) and wakes the thread with the next ones; spinning
    // beside it would only burn the processor.
    if (!busy && handed_ != hashed_) {
      asleep_ = false;
      continue;
    }
    workerWake_.wait(lock, [this] { return !asleep_; });
    if (stop_) return;
  }
}

}  // namespace Component::Patch
