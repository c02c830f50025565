#include "yorb/Misc/BitIndexAllocator.h"

#include <algorithm>
#include <bit>

namespace Yorb::Misc {

BitIndexAllocator::BitIndexAllocator(std::uint32_t capacity, std::uint32_t* storage)
    : capacity_(capacity), wordCount_((capacity + 31) / 32), bitmap_(storage) {
  if (!bitmap_) {
    bitmap_ = new std::uint32_t[GetWordCount()];
    wordCount_ |= kOwnedFlag;
  }
  std::fill_n(bitmap_, GetWordCount(), 0u);
}

BitIndexAllocator::BitIndexAllocator(const BitIndexAllocator& other)
    : capacity_(other.capacity_),
      used_(other.used_),
      wordCount_(other.GetWordCount() | kOwnedFlag),
      bitmap_(new std::uint32_t[other.GetWordCount()]) {
  std::copy_n(other.bitmap_, GetWordCount(), bitmap_);
}

BitIndexAllocator& BitIndexAllocator::operator=(const BitIndexAllocator& other) {
  if (this == &other) return *this;
  Release();
  capacity_ = other.capacity_;
  used_ = other.used_;
  wordCount_ = other.GetWordCount() | kOwnedFlag;
  bitmap_ = new std::uint32_t[other.GetWordCount()];
  std::copy_n(other.bitmap_, GetWordCount(), bitmap_);
  hint_ = 0;
  return *this;
}

BitIndexAllocator::~BitIndexAllocator() {
  Release();
}

void BitIndexAllocator::Release() {
  if (OwnsStorage()) delete[] bitmap_;
  bitmap_ = nullptr;
}

bool BitIndexAllocator::TakeFrom(std::uint32_t firstWord, std::uint32_t endWord, std::uint32_t* index) {
  for (std::uint32_t word = firstWord; word < endWord; ++word) {
    std::uint32_t bits = bitmap_[word];
    if (bits == 0xFFFFFFFFu) continue;
    std::uint32_t bit = static_cast<std::uint32_t>(std::countr_one(bits));
    std::uint32_t candidate = word * 32 + bit;
    // Only the spare bits of the last word lie beyond the capacity.
    if (candidate >= capacity_) return false;
    bitmap_[word] = bits | (1u << bit);
    ++used_;
    hint_ = word;
    *index = candidate;
    return true;
  }
  return false;
}

std::uint32_t BitIndexAllocator::Allocate() {
  std::uint32_t index;
  if (TakeFrom(hint_, GetWordCount(), &index)) return index;
  if (TakeFrom(0, std::min(hint_, GetWordCount()), &index)) return index;
  return capacity_;
}

bool BitIndexAllocator::TryMark(std::uint32_t index) {
  if (index >= capacity_ || IsUsed(index)) return false;
  bitmap_[index >> 5] |= 1u << (index & 31);
  ++used_;
  return true;
}

void BitIndexAllocator::Free(std::uint32_t index) {
  if (index >= capacity_) return;
  bitmap_[index >> 5] &= ~(1u << (index & 31));
  --used_;
}

bool BitIndexAllocator::IsUsed(std::uint32_t index) const {
  return index < capacity_ && (bitmap_[index >> 5] & (1u << (index & 31))) != 0;
}

std::uint32_t BitIndexAllocator::FindNthUsed(std::uint32_t n) const {
  std::uint32_t seen = 0;
  for (std::uint32_t word = 0; word < GetWordCount(); ++word) {
    std::uint32_t bits = bitmap_[word];
    std::uint32_t count = static_cast<std::uint32_t>(std::popcount(bits));
    if (seen + count <= n) {
      seen += count;
      continue;
    }
    for (std::uint32_t skip = n - seen; skip > 0; --skip) bits &= bits - 1;
    std::uint32_t index = word * 32 + static_cast<std::uint32_t>(std::countr_zero(bits));
    return index < capacity_ ? index : capacity_;
  }
  return capacity_;
}

void BitIndexAllocator::Or(const BitIndexAllocator& other) {
  std::uint32_t common = std::min(GetWordCount(), other.GetWordCount());
  for (std::uint32_t i = 0; i < common; ++i) bitmap_[i] |= other.bitmap_[i];
}

void BitIndexAllocator::And(const BitIndexAllocator& other) {
  std::uint32_t common = std::min(GetWordCount(), other.GetWordCount());
  for (std::uint32_t i = 0; i < common; ++i) bitmap_[i] &= other.bitmap_[i];
  for (std::uint32_t i = common; i < GetWordCount(); ++i) bitmap_[i] = 0;
}

void BitIndexAllocator::Xor(const BitIndexAllocator& other) {
  std::uint32_t common = std::min(GetWordCount(), other.GetWordCount());
  for (std::uint32_t i = 0; i < common; ++i) bitmap_[i] ^= other.bitmap_[i];
}

bool BitIndexAllocator::Grow(std::uint32_t newCapacity) {
  if (newCapacity < capacity_) return false;
  std::uint32_t newWords = newCapacity / 32 + 1;
  auto* bitmap = new std::uint32_t[newWords];
  std::uint32_t oldWords = GetWordCount();
  std::copy_n(bitmap_, oldWords, bitmap);
  std::fill(bitmap + oldWords, bitmap + newWords, 0u);
  Release();
  bitmap_ = bitmap;
  wordCount_ = newWords | kOwnedFlag;
  capacity_ = newCapacity;
  return true;
}

}  // namespace Yorb::Misc
