#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Component::Torrent {

// A 20-byte identifier: the info hash of a torrent or the peer id of a
// client. All zero until set.
class TorrentId {
 public:
  static constexpr std::size_t kSize = 20;
  using Bytes = std::array<std::uint8_t, kSize>;

  TorrentId() = default;
  explicit TorrentId(const std::uint8_t (&bytes)[kSize]) { Assign(bytes); }
  // Taken only when exactly 20 bytes long; otherwise the id stays zero.
  explicit TorrentId(std::string_view bytes);
  TorrentId(const TorrentId&) = default;
  TorrentId& operator=(const TorrentId&) = default;
  virtual ~TorrentId() = default;

  void Assign(const std::uint8_t* bytes);
  const Bytes& GetBytes() const { return bytes_; }
  const std::uint8_t* GetData() const { return bytes_.data(); }
  std::string_view GetView() const { return {reinterpret_cast<const char*>(bytes_.data()), kSize}; }

  // All 20 bytes zero: no id.
  bool IsEmpty() const;
  bool Equals(const TorrentId& other) const { return bytes_ == other.bytes_; }
  bool Equals(std::string_view received) const { return received == GetView(); }
  bool operator==(const TorrentId& other) const { return Equals(other); }
  // Byte order, unsigned: the key order of a task's peer map.
  bool operator<(const TorrentId& other) const { return bytes_ < other.bytes_; }

  // Enciphers (deciphers) bytes 0-15 as two Blowfish blocks under a 20-byte
  // key; bytes 16-19 stay. The key travels in the same handshake, so this
  // only keeps the hash from being read off the wire by a plain parser.
  void Scramble(const TorrentId& key);
  void Unscramble(const TorrentId& key);

 private:
  Bytes bytes_{};
};

}  // namespace Component::Torrent
