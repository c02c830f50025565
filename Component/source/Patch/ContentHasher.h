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
// goes on reading and inflating. Content goes into one of a few pieces, either
// copied (Add) or written there in place (Room, then Commit: the inflate
// output and gathered stored data land in the piece, so the digest costs the
// caller no copy). Given a file, every piece is also written there after it
// is hashed, so the writes leave the caller's thread too.
//
// Full pieces are handed over and taken one at a time, in order, by whichever
// thread comes first: the hashing thread while it runs, the caller when it
// needs them done (at Finish, or when every piece is in flight). The caller
// never sleeps on the thread: it takes what the thread has not begun and
// waits only for the piece the thread is busy with. So a thread that is slow
// to wake costs nothing but parallel work, and the two share the pieces of a
// file by themselves. Waking a sleeping thread costs the caller a system
// call, so it is woken once kWakeAt pieces wait.
//
// One producer (the applier's thread). Begin may follow a failed file at any
// point: it drops the pieces not yet taken, then starts afresh. The file must
// stay open until Finish or Abandon returned: until then the thread may
// write to it.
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

  // Starts a file's content; with `fd` of 0 or more every byte added is
  // written there, in order.
  void Begin(int fd = -1);
  // Drops the pieces not yet taken (waiting for one being hashed or written)
  // and forgets the file: afterwards nothing is written to it.
  void Abandon();
  void Add(const std::uint8_t* bytes, std::size_t count);
  // The free part of the piece being filled (at least one byte, `size` set to
  // its length); valid until the next call of another member.
  std::uint8_t* Room(std::size_t& size);
  // Takes `count` bytes (at most the room's size) written at Room().
  void Commit(std::size_t count);
  // The digest of everything added since Begin, with every byte written;
  // false when the hash failed.
  bool Finish(std::uint8_t (&digest)[kDigestSize]);
  // The errno of the first write to Begin's file that failed (0: none);
  // what follows a failed write is no longer written.
  int WriteError() const { return writeError_.load(std::memory_order_acquire); }

 private:
  void HandOver();
  // Makes sure the sleeping thread runs.
  void Wake();
  // Holds the token that guards the context, the file and hashed_: spins
  // while the other thread has it (it is busy with one piece at most).
  void AcquireToken();
  void ReleaseToken();
  // Takes, hashes and writes the next handed-over piece if there is one and
  // no one else holds the token; false otherwise, `busy` telling whether the
  // other thread held it.
  bool TryTakePiece(bool& busy);
  // Takes pieces (or waits for the one being taken) until at most `allowed`
  // are handed over and not yet done.
  void TakeUntil(std::size_t allowed);
  // Drops the pieces not yet taken.
  void DropPending();
  // Hashes and writes bytes, with the token held.
  void Consume(const std::uint8_t* bytes, std::size_t count);
  void Run();

  // Pieces [hashed_, handed_) are handed over; the piece at handed_ % kPieces
  // is the one being filled. The caller moves handed_; hashed_, the context
  // and the file are touched only by the token's holder. The sleep words are
  // sequentially consistent: the thread stores asleep_ then reads handed_,
  // the caller stores handed_ then reads asleep_. A wake lost all the same
  // would cost parallel work, never progress: the caller takes what is left.
  std::atomic<std::size_t> hashed_{0};
  std::atomic<std::size_t> handed_{0};
  std::atomic<bool> token_{false};
  std::atomic<bool> asleep_{true};
  std::mutex mutex_;
  std::condition_variable workerWake_;
  bool stop_ = false;
  std::array<std::vector<std::uint8_t>, kPieces> pieces_;
  std::array<std::size_t, kPieces> sizes_{};
  std::size_t filling_ = 0;
  Yorb::Crypt::Sha1Context context_{};
  int fd_ = -1;
  std::atomic<int> writeError_{0};
  std::thread worker_;
};

}  // namespace Component::Patch
