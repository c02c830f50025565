#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "yorb/Crypt/Sha1.h"

namespace Component::Patch {

// SHA-1 of a file's new content, taken on a second thread while the applier
// goes on inflating and writing. Bytes are copied into one of a few pieces; a
// full piece goes to the hashing thread, so a file's digest costs the caller
// a copy instead of the hash. Content that never fills a piece is hashed on
// the caller's thread at Finish, and the thread starts with the first full
// piece, so small files make no hand-over.
//
// One producer (the applier's thread). Begin may follow a failed file at any
// point: it waits for the pieces in flight, then starts afresh.
class ContentHasher {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;
  static constexpr std::size_t kPieces = 4;
  static constexpr std::size_t kDigestSize = 20;

  ContentHasher();
  ~ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;

  void Begin();
  void Add(const std::uint8_t* bytes, std::size_t count);
  // The digest of everything added since Begin; false when the hash failed.
  bool Finish(std::uint8_t (&digest)[kDigestSize]);

 private:
  void HandOver();
  void WaitIdle(std::unique_lock<std::mutex>& lock);
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  // Pieces [hashed_, handed_) belong to the hashing thread; the piece at
  // handed_ % kPieces is the one being filled.
  std::size_t hashed_ = 0;
  std::size_t handed_ = 0;
  bool stop_ = false;
  std::array<std::vector<std::uint8_t>, kPieces> pieces_;
  std::array<std::size_t, kPieces> sizes_{};
  std::size_t filling_ = 0;
  // Touched by the hashing thread only for pieces it owns, by the caller only
  // once every handed piece is hashed.
  Yorb::Crypt::Sha1Context context_{};
  std::thread worker_;
};

}  // namespace Component::Patch
