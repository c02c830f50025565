#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "yorb/Crypt/Sha1.h"

namespace Component::Patch {

// SHA-1 of a file's new content, taken on a second thread while the applier
// goes on inflating and writing. Content goes into one of a few pieces, either
// copied (Add) or written there in place (Room, then Commit: the inflate
// output and gathered stored data land in the piece that is then written to
// the file, so the digest costs the caller no copy). Full pieces go to the
// hashing thread.
//
// Waking a sleeping thread costs the caller about as much as hashing a few
// dozen kilobytes, so the thread is woken only once kWakeAt pieces wait (it
// then hashes whatever comes until none is left), and at Finish whatever the
// thread has not taken is hashed on the caller's thread; files that never
// fill a piece make no hand-over at all.
//
// One producer (the applier's thread). Begin may follow a failed file at any
// point: it drops or waits for the pieces in flight, then starts afresh.
class ContentHasher {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;
  static constexpr std::size_t kPieces = 8;
  static constexpr std::size_t kWakeAt = 2;
  static constexpr std::size_t kDigestSize = 20;

  ContentHasher();
  ~ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;

  void Begin();
  void Add(const std::uint8_t* bytes, std::size_t count);
  // The free part of the piece being filled (at least one byte, `size` set to
  // its length); valid until the next call of another member.
  std::uint8_t* Room(std::size_t& size);
  // Takes `count` bytes (at most the room's size) written at Room().
  void Commit(std::size_t count);
  // The digest of everything added since Begin; false when the hash failed.
  bool Finish(std::uint8_t (&digest)[kDigestSize]);

 private:
  void HandOver();
  // Makes sure the sleeping thread runs.
  void Wake();
  // Leaves at most `allowed` pieces handed over: waits for the running
  // thread, and once it sleeps hashes (hashLeft) or drops what it left, on
  // the caller's thread.
  void Drain(std::size_t allowed, bool hashLeft);
  void Run();

  // Pieces [hashed_, handed_) are handed over; the piece at handed_ % kPieces
  // is the one being filled. The caller moves handed_, the running thread
  // hashed_, without the lock (one producer, one consumer); the lock guards
  // only sleeping and waking, and the caller's own hashing while the thread
  // sleeps. These words are sequentially consistent: the thread stores
  // asleep_ then reads handed_, the caller stores handed_ then reads asleep_,
  // so no wake is lost (likewise hashed_ and callerWaiting_).
  std::atomic<std::size_t> hashed_{0};
  std::atomic<std::size_t> handed_{0};
  std::atomic<bool> asleep_{true};
  std::atomic<bool> callerWaiting_{false};
  std::mutex mutex_;
  std::condition_variable workerWake_;
  std::condition_variable callerWake_;
  bool stop_ = false;
  std::array<std::vector<std::uint8_t>, kPieces> pieces_;
  std::array<std::size_t, kPieces> sizes_{};
  std::size_t filling_ = 0;
  // Touched by the thread only while it runs, by the caller only under the
  // lock while the thread sleeps (or once the thread hashed all it was given).
  Yorb::Crypt::Sha1Context context_{};
  std::thread worker_;
};

}  // namespace Component::Patch
