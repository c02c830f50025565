#pragma once

#include <cstdint>

namespace Component::Torrent {

// The client's millisecond tick word: the client thread refreshes it once a
// step and the peer-to-peer code reads it for request, file and job ages
// instead of asking the system each time. It wraps at 32 bits; an age is the
// unsigned difference of two readings, right across the wrap.
class TorrentTick {
 public:
  TorrentTick() = delete;

  // Stores the monotonic clock's milliseconds (low 32 bits) and answers them.
  static std::uint32_t Refresh();
  static std::uint32_t Now();
  // Tests and benchmarks set the word to drive ages by hand.
  static void Set(std::uint32_t milliseconds);
  // Milliseconds from `since` to the stored tick.
  static std::uint32_t AgeOf(std::uint32_t since) { return Now() - since; }
};

}  // namespace Component::Torrent
