#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Torrent/BencodeArena.h"
#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/ByteStream.h"

namespace Component::Torrent {

// Walks a stream for the bencode decoder: in place over a stream that shows
// its bytes in memory, else byte by byte through the stream. The bytes
// walked are consumed from the stream when the reader goes (or syncs). The
// values it makes live in its arena; whoever keeps them takes a share of it.
// Every Read function reads into the container it is given and leaves it
// partly filled on failure, for the caller to discard.
class BencodeReader {
 public:
  // Values go into `arena` when given (a share is taken), else a new one.
  explicit BencodeReader(ByteStream& stream, BencodeArena* arena = nullptr);
  ~BencodeReader();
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
  bool ReadString(std::pmr::string& bytes);
  // A dictionary key, its bytes kept in the arena.
  bool ReadKey(std::string_view& key);
  bool ReadInteger(std::int64_t& value);
  bool ReadList(BencodeList::Elements& elements, int depth);
  // `canonical`: the dictionary's bytes are exactly what the writer makes of it.
  bool ReadDictionary(BencodeDictionary::Entries& entries, int depth, bool* canonical = nullptr);
  // The value takes a share of the arena: what was read lives in it.
  void GiveArena(BencodeValue& value) { value.HoldArena(arena_); }

 private:
  bool ReadLength(std::uint64_t& count);
  bool ReadLengthInPlace(std::uint64_t& count);
  bool ReadIntegerInPlace(std::int64_t& value);
  bool ReadBody(std::uint64_t count, std::pmr::string& bytes);
  bool PeekSlow(std::uint8_t& byte);
  bool NextSlow(std::uint8_t& byte);
  std::size_t ReadBytes(std::uint8_t* destination, std::size_t count);
  std::uint64_t Remaining() const;
  void Sync();
  template <typename T>
  T* Make();

  ByteStream& stream_;
  const std::uint8_t* start_ = nullptr;
  const std::uint8_t* cursor_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  bool inPlace_ = false;
  // Cleared by any form the writer would write otherwise (a leading zero, a
  // length not ended by ":", keys out of order, a saturated integer).
  bool canonical_ = true;
  // The first byte of the window, for offsets counted from the read's start.
  const std::uint8_t* origin_ = nullptr;
  BencodeArena* arena_ = nullptr;
};

}  // namespace Component::Torrent
