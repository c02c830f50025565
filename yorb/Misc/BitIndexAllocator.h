#pragma once

#include <cstdint>

namespace Yorb::Misc {

// Hands out small integer indices 0 .. capacity - 1, one bit per index, for
// tables of fixed capacity. Allocation takes the lowest free index from the
// word where the last allocation succeeded onwards, then from the start.
// No lock: the owner serialises access.
class BitIndexAllocator {
 public:
  // Uses the given storage of (capacity + 31) / 32 words, or owns its own
  // when storage is null. The bitmap is cleared either way.
  explicit BitIndexAllocator(std::uint32_t capacity, std::uint32_t* storage = nullptr);
  BitIndexAllocator(const BitIndexAllocator& other);
  BitIndexAllocator& operator=(const BitIndexAllocator& other);
  ~BitIndexAllocator();

  // The lowest free index, now marked used; the capacity when none is free.
  std::uint32_t Allocate();
  // Marks a free index used; false when it is in use or outside the range.
  bool TryMark(std::uint32_t index);
  // Releases an index. Indices outside the range are ignored.
  void Free(std::uint32_t index);
  bool IsUsed(std::uint32_t index) const;
  // The n-th used index in ascending order (n from 0); the capacity when
  // fewer are in use.
  std::uint32_t FindNthUsed(std::uint32_t n) const;

  // Word-by-word combination over this allocator's words; words the other
  // allocator lacks count as zero. The used count is left as it is.
  void Or(const BitIndexAllocator& other);
  void And(const BitIndexAllocator& other);
  void Xor(const BitIndexAllocator& other);

  // Widens the range; false (nothing changed) for a smaller capacity.
  bool Grow(std::uint32_t newCapacity);

  std::uint32_t GetCapacity() const { return capacity_; }
  std::uint32_t GetUsed() const { return used_; }
  std::uint32_t GetWordCount() const { return wordCount_ & ~kOwnedFlag; }
  bool OwnsStorage() const { return (wordCount_ & kOwnedFlag) != 0; }

 private:
  static constexpr std::uint32_t kOwnedFlag = 0x80000000u;

  bool TakeFrom(std::uint32_t firstWord, std::uint32_t endWord, std::uint32_t* index);
  void Release();

  std::uint32_t capacity_;
  std::uint32_t used_ = 0;
  std::uint32_t wordCount_;
  std::uint32_t* bitmap_;
  std::uint32_t hint_ = 0;
};

}  // namespace Yorb::Misc
