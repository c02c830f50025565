#pragma once

#include <cstdint>

namespace Component::Torrent {

// Codes the peer-to-peer client leaves on the calling thread's error stack.
struct TorrentErrors {
  static constexpr std::int32_t kRecheckFailed = 20001;
  static constexpr std::int32_t kBadConfiguration = 20002;
  static constexpr std::int32_t kMetainfoOpen = 20008;
  static constexpr std::int32_t kMetainfoNotOneValue = 20009;
  static constexpr std::int32_t kMetainfoKey = 20010;
  // A piece write put fewer bytes than the piece holds.
  static constexpr std::int32_t kPieceShortWrite = 20016;
  static constexpr std::int32_t kRecheckRead = 20017;
  // A read or write outside its piece, a request of no bytes, or no path.
  static constexpr std::int32_t kBadArguments = 20018;
  // Wrong piece count or digest length, an operation the stream lacks, a
  // file that is busy or no file that can be closed.
  static constexpr std::int32_t kMismatch = 20019;
  static constexpr std::int32_t kFileOpen = 20020;
  static constexpr std::int32_t kFileSeek = 20021;
  static constexpr std::int32_t kFileRead = 20022;
  static constexpr std::int32_t kShortWrite = 20023;
  static constexpr std::int32_t kRecheckDigest = 20024;
  static constexpr std::int32_t kRecheckStopped = 20025;
  static constexpr std::int32_t kFileNoPeek = 20031;
  static constexpr std::int32_t kMemoryNoPeek = 20032;
  static constexpr std::int32_t kUnexpectedByte = 20033;
  static constexpr std::int32_t kNumberTooLong = 20034;
  static constexpr std::int32_t kStreamShort = 20035;
  static constexpr std::int32_t kStreamRefused = 20036;
  static constexpr std::int32_t kDigestFailed = 20039;
  // A block read gave fewer bytes than the request asked for.
  static constexpr std::int32_t kShortRead = 20040;
  // The job was cancelled before it ran.
  static constexpr std::int32_t kJobCancelled = 20041;
  static constexpr std::int32_t kEmptyTorrent = 20042;
  static constexpr std::int32_t kPeerIdFailed = 20047;
  static constexpr std::int32_t kAnnounceKeyFailed = 20048;
};

}  // namespace Component::Torrent
