#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Component::Torrent {

// One bit per piece. Bit i lives in byte i / 8 under 0x80 >> (i % 8), the
// order of the bitfield message; the bits past the count are always 0.
class Bitfield {
 public:
  // Modes of IsAll and FindNext, kinds of PickRandom.
  static constexpr int kNone = 0;
  static constexpr int kAll = 1;
  static constexpr int kClearBit = 0;
  static constexpr int kSetBit = 1;
  static constexpr int kAnyBit = 2;
  static constexpr int kOtherHasThisLacks = 0;
  static constexpr int kThisHasOtherLacks = 1;

  // Uniform 32-bit random numbers.
  using RandomSource = std::function<std::uint32_t()>;

  Bitfield() = default;
  Bitfield(const Bitfield&) = delete;
  Bitfield& operator=(const Bitfield&) = delete;

  static std::uint32_t ByteCountOf(std::uint32_t bitCount) {
    return static_cast<std::uint32_t>((std::uint64_t{bitCount} + 7) / 8);
  }

  // A new zeroed field of n bits.
  void Resize(std::uint32_t bitCount);
  void Clear();
  // Sets the bit when it is in range and clear.
  void Set(std::uint32_t index);
  bool Test(std::uint32_t index) const;
  // kAll: every bit set; kNone: no bit set; other modes: false.
  bool IsAll(int mode) const;
  std::uint32_t CountMissing() const { return bitCount_ - setCount_; }
  // Copies `length` bytes from `offset` when the buffer is given and the
  // range lies inside; else writes the byte count into `length` and answers
  // false (false alone when there is no length).
  bool GetBytes(std::uint32_t offset, std::uint8_t* buffer, std::uint32_t* length) const;
  // Copies into the field; masks the spare bits and recounts.
  bool SetBytes(std::uint32_t offset, const std::uint8_t* source, std::uint32_t length);
  void Assign(const Bitfield& other);
  // The first index from `start` where (kOtherHasThisLacks) the other has the
  // bit and this one has not, or (kThisHasOtherLacks) the reverse; after the
  // last bit it goes on from 0 when `wrap` is set. The bit count when none.
  std::uint32_t FindNext(int mode, const Bitfield& other, std::uint32_t start, bool wrap) const;
  // A random clear bit (kClearBit), set bit (kSetBit) or any index (kAnyBit);
  // the bit count when there is none or for another kind.
  std::uint32_t PickRandom(int kind) const;
  std::uint32_t PickRandom(int kind, const RandomSource& random) const;

  std::uint32_t GetBitCount() const { return bitCount_; }
  std::uint32_t GetSetCount() const { return setCount_; }
  std::uint32_t GetByteCount() const { return byteCount_; }
  std::uint8_t GetLastByteMask() const { return lastByteMask_; }
  const std::uint8_t* GetData() const { return data_.get(); }

 private:
  void Recount();

  std::uint32_t bitCount_ = 0;
  std::uint32_t setCount_ = 0;
  std::unique_ptr<std::uint8_t[]> data_;
  std::uint32_t byteCount_ = 0;
  std::uint8_t lastByteMask_ = 0;
};

}  // namespace Component::Torrent
