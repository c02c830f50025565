#pragma once

#include <cstdint>

namespace Component::Torrent {

// Codes the peer-to-peer client leaves on the calling thread's error stack.
struct TorrentErrors {
  static constexpr std::int32_t kBadConfiguration = 20002;
  static constexpr std::int32_t kMetainfoOpen = 20008;
  static constexpr std::int32_t kMetainfoNotOneValue = 20009;
  static constexpr std::int32_t kMetainfoKey = 20010;
  // Wrong piece count or digest length, or an operation the stream lacks.
  static constexpr std::int32_t kMismatch = 20019;
  static constexpr std::int32_t kFileNoPeek = 20031;
  static constexpr std::int32_t kMemoryNoPeek = 20032;
  static constexpr std::int32_t kUnexpectedByte = 20033;
  static constexpr std::int32_t kNumberTooLong = 20034;
  static constexpr std::int32_t kStreamShort = 20035;
  static constexpr std::int32_t kStreamRefused = 20036;
  static constexpr std::int32_t kDigestFailed = 20039;
  static constexpr std::int32_t kEmptyTorrent = 20042;
  static constexpr std::int32_t kPeerIdFailed = 20047;
  static constexpr std::int32_t kAnnounceKeyFailed = 20048;
};

}  // namespace Component::Torrent
