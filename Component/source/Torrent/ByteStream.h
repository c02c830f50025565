#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Component::Torrent {

// A source or sink of bytes that the bencode reader and writer work on.
class ByteStream {
 public:
  static constexpr std::uint64_t kUnknownRemaining = std::numeric_limits<std::uint64_t>::max();

  ByteStream() = default;
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;
  virtual ~ByteStream() = default;

  // The next byte without consuming it.
  virtual bool Peek(std::uint8_t& byte) = 0;
  // Moves up to `count` bytes; answers how many moved.
  virtual std::size_t Read(void* destination, std::size_t count) = 0;
  virtual std::size_t Write(const void* source, std::size_t count) = 0;

  // How many bytes the stream can still give (kUnknownRemaining when it
  // cannot tell). Readers check a count read from the data against it before
  // they allocate for it.
  virtual std::uint64_t Remaining() const { return kUnknownRemaining; }
  // The bytes ahead when the stream holds them in memory, so that a reader
  // can walk them in place; null when it does not. Advance consumes them.
  virtual const std::uint8_t* Window(std::size_t& size) const {
    size = 0;
    return nullptr;
  }
  virtual void Advance(std::size_t /*count*/) {}
};

// A stream over a caller's buffer, which must outlive it.
class MemoryByteStream : public ByteStream {
 public:
  MemoryByteStream(void* buffer, std::size_t size)
      : buffer_(static_cast<std::uint8_t*>(buffer)), size_(size) {}
  MemoryByteStream(const void* buffer, std::size_t size)
      : buffer_(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(buffer))),
        size_(size),
        readOnly_(true) {}

  bool Peek(std::uint8_t& byte) override;
  std::size_t Read(void* destination, std::size_t count) override;
  // Nothing is written into a buffer given as read-only.
  std::size_t Write(const void* source, std::size_t count) override;
  std::uint64_t Remaining() const override { return position_ < size_ ? size_ - position_ : 0; }
  const std::uint8_t* Window(std::size_t& size) const override;
  void Advance(std::size_t count) override;

  std::size_t GetPosition() const { return position_; }

 private:
  std::uint8_t* buffer_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool readOnly_ = false;
};

}  // namespace Component::Torrent
