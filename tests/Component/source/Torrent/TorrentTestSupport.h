#pragma once

// Helpers of the torrent tests: bencode text in and out of the client's
// values, with the code the error stack holds after a decode.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/ByteStream.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent::TorrentTest {

// A sink that keeps everything written, or takes at most `limit` bytes a call.
class StringSink : public ByteStream {
 public:
  explicit StringSink(std::size_t limit = SIZE_MAX) : limit_(limit) {}
  bool Peek(std::uint8_t& /*byte*/) override { return false; }
  std::size_t Read(void* /*destination*/, std::size_t /*count*/) override { return 0; }
  std::size_t Write(const void* source, std::size_t count) override {
    const std::size_t n = count < limit_ ? count : limit_;
    bytes.append(static_cast<const char*>(source), n);
    return n;
  }
  std::string bytes;

 private:
  std::size_t limit_;
};

// A stream that shows no window and tells no size: the byte-by-byte path.
class TrickleStream : public ByteStream {
 public:
  explicit TrickleStream(std::string_view bytes) : bytes_(bytes) {}
  bool Peek(std::uint8_t& byte) override {
    if (at_ >= bytes_.size()) {
      Yorb::Misc::ErrorStack::Set(20032);
      return false;
    }
    byte = static_cast<std::uint8_t>(bytes_[at_]);
    return true;
  }
  std::size_t Read(void* destination, std::size_t count) override {
    const std::size_t n = count < bytes_.size() - at_ ? count : bytes_.size() - at_;
    bytes_.copy(static_cast<char*>(destination), n, at_);
    at_ += n;
    return n;
  }
  std::size_t Write(const void* /*source*/, std::size_t /*count*/) override { return 0; }
  std::size_t GetPosition() const { return at_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

struct Decoded {
  bool ok = false;
  std::unique_ptr<BencodeValue> value;
  std::int32_t code = 0;
};

inline Decoded DecodeText(std::string_view text) {
  Yorb::Misc::ErrorStack::Clear();
  MemoryByteStream stream(text.data(), text.size());
  Decoded result;
  result.ok = ParseBencodeValue(stream, result.value);
  result.code = Yorb::Misc::ErrorStack::GetLast();
  return result;
}

inline std::string EncodeText(const BencodeValue& value) {
  StringSink sink;
  value.Encode(sink);
  return sink.bytes;
}

}  // namespace Component::Torrent::TorrentTest
