#pragma once

// A growable byte buffer with a write cursor. The render interface lays out
// per-frame blocks in it (commands, copied data, worker-task records); its
// storage comes from the engine's global memory space under
// "Ulka.Engine.Allocator".

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Common {

// The padding that raises value to a multiple of 2^exponent.
constexpr std::uint32_t PaddingFor(std::uint32_t value, std::uint32_t exponent) {
  return static_cast<std::uint32_t>(0u - value) & ((1u << exponent) - 1u);
}

class ByteBufferWriter {
 public:
  ByteBufferWriter() { Init(); }
  ~ByteBufferWriter() { Free(); }
  ByteBufferWriter(const ByteBufferWriter&) = delete;
  ByteBufferWriter& operator=(const ByteBufferWriter&) = delete;

  // No storage, cursor 0 (does not free: use on a fresh or freed writer).
  void Init();
  // Sets the size (bytes added are 0, bytes kept keep their value) and
  // rewinds. False when the storage cannot be grown; then nothing changes.
  bool Resize(std::size_t size);
  void Rewind() { cursor_ = 0; }
  bool IsEmpty() const { return first_ == last_; }

  // Each call below answers where its bytes go and advances the cursor, or
  // answers null and changes nothing when the bytes would not fit in the
  // buffer: nothing is ever written or reserved outside it.
  void* Write(const void* source, std::size_t length);
  void* Reserve(std::size_t length);
  // First moves the cursor up to a multiple of 2^exponent and rounds the
  // length up to one. Only length bytes are read from the source; the
  // rounding bytes are written as 0.
  void* WriteAligned(const void* source, std::size_t length, std::uint32_t exponent);
  void* ReserveAligned(std::size_t length, std::uint32_t exponent);

  // Releases the storage and clears the pointers and the cursor.
  void Free();

  std::uint8_t* Data() const { return first_; }
  std::size_t Size() const { return static_cast<std::size_t>(last_ - first_); }
  std::size_t Capacity() const { return static_cast<std::size_t>(end_ - first_); }
  std::uint32_t Cursor() const { return cursor_; }

 private:
  // Where length bytes at the cursor, after padding, would start; null when
  // they do not fit.
  std::uint8_t* Claim(std::size_t length, std::uint32_t exponent, std::size_t* rounded);

  std::uint8_t* first_;
  std::uint8_t* last_;
  std::uint8_t* end_;
  std::uint32_t unused_;
  std::uint32_t cursor_;
};

}  // namespace YORB::Ulka::Engine::Common
