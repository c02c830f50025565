#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/ByteStream.h"

namespace Component::Torrent {

// Walks a stream for the bencode decoder: in place over a stream that shows
// its bytes in memory, else byte by byte through the stream. The bytes
// walked are consumed from the stream when the reader goes (or syncs).
class BencodeReader {
 public:
  explicit BencodeReader(ByteStream& stream);
  ~BencodeReader() { Sync(); }
  BencodeReader(const BencodeReader&) = delete;
  BencodeReader& operator=(const BencodeReader&) = delete;

  bool Peek(std::uint8_t& byte) {
    if (cursor_ != end_) {
      byte = *cursor_;
      return true;
    }
    return PeekSlow(byte);
  }
  bool Next(std::uint8_t& byte) {
    if (cursor_ != end_) {
      byte = *cursor_++;
      return true;
    }
    return NextSlow(byte);
  }

  // One value of any kind at a nesting depth.
  bool ParseValue(int depth, std::unique_ptr<BencodeValue>& value);
  bool ReadString(std::string& bytes);
  bool ReadInteger(std::int64_t& value);
  bool ReadList(BencodeList::Elements& elements, int depth);
  bool ReadDictionary(BencodeDictionary::Entries& entries, int depth);

 private:
  bool PeekSlow(std::uint8_t& byte);
  bool NextSlow(std::uint8_t& byte);
  std::size_t ReadBytes(std::uint8_t* destination, std::size_t count);
  std::uint64_t Remaining() const;
  void Sync();

  ByteStream& stream_;
  const std::uint8_t* start_ = nullptr;
  const std::uint8_t* cursor_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  bool inPlace_ = false;
};

}  // namespace Component::Torrent
