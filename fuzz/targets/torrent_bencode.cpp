// Bencode from a tracker or a metainfo file: decoded in place and byte by
// byte (both must agree), then written and read again, which must give the
// same bytes (the encoding is canonical).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/ByteStream.h"

namespace {

using Component::Torrent::BencodeValue;
using Component::Torrent::ByteStream;
using Component::Torrent::MemoryByteStream;

// No window and no size: the reader's byte-by-byte path.
class Trickle : public ByteStream {
 public:
  Trickle(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Peek(std::uint8_t& byte) override {
    if (at_ >= size_) return false;
    byte = data_[at_];
    return true;
  }
  std::size_t Read(void* destination, std::size_t count) override {
    std::size_t n = 0;
    for (; n < count && at_ < size_; ++n) static_cast<std::uint8_t*>(destination)[n] = data_[at_++];
    return n;
  }
  std::size_t Write(const void* /*source*/, std::size_t /*count*/) override { return 0; }
  std::size_t at_ = 0;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

class Sink : public ByteStream {
 public:
  bool Peek(std::uint8_t& /*byte*/) override { return false; }
  std::size_t Read(void* /*destination*/, std::size_t /*count*/) override { return 0; }
  std::size_t Write(const void* source, std::size_t count) override {
    bytes.append(static_cast<const char*>(source), count);
    return count;
  }
  std::string bytes;
};

std::string Encoded(const BencodeValue& value) {
  Sink sink;
  if (!value.Encode(sink)) std::abort();
  return sink.bytes;
}

// The bytes decoded twice over into values a caller made: whatever each
// decode leaves must be freed by the next one and by the value's end.
void DecodeIntoOwnValues(const std::uint8_t* data, std::size_t size) {
  Component::Torrent::BencodeString string;
  Component::Torrent::BencodeInteger integer;
  Component::Torrent::BencodeList list;
  Component::Torrent::BencodeDictionary dictionary;
  BencodeValue* values[] = {&string, &integer, &list, &dictionary};
  for (int round = 0; round < 2; ++round) {
    for (BencodeValue* value : values) {
      MemoryByteStream stream(data, size);
      value->Decode(stream);
    }
  }
  dictionary.Insert("added", std::make_unique<Component::Torrent::BencodeInteger>(1));
  Encoded(dictionary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  DecodeIntoOwnValues(data, size);
  MemoryByteStream memory(data, size);
  std::unique_ptr<BencodeValue> inPlace;
  const bool ok = Component::Torrent::ParseBencodeValue(memory, inPlace);
  Trickle trickle(data, size);
  std::unique_ptr<BencodeValue> byByte;
  if (Component::Torrent::ParseBencodeValue(trickle, byByte) != ok) std::abort();
  if (!ok) {
    if (inPlace != nullptr || byByte != nullptr) std::abort();
    return 0;
  }
  if (memory.GetPosition() != trickle.at_) std::abort();
  const std::string first = Encoded(*inPlace);
  if (Encoded(*byByte) != first) std::abort();
  MemoryByteStream again(first.data(), first.size());
  std::unique_ptr<BencodeValue> reread;
  if (!Component::Torrent::ParseBencodeValue(again, reread) || Encoded(*reread) != first ||
      again.GetPosition() != first.size())
    std::abort();
  return 0;
}
