#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "yorb/Data/CacheInterface.h"

namespace Yorb::Data {

// Every value at once: one slot per id of a list of id ranges (first id,
// count), numbered by ordinal across the ranges. Handles need no release.
template <class T>
class CacheAll : public CacheInterface<T> {
 public:
  using Base = CacheInterface<T>;
  using Range = std::pair<std::uint32_t, std::uint32_t>;

  class CacheData : public Base::CacheDataInterface {
   public:
    void Release() override {}
    T GetValue() const override { return value; }
    T value = T();
  };

  // Without ranges the id is the ordinal. The slot count is the larger of
  // `size` and the ranges' total.
  CacheAll(std::uint32_t size, bool ownsValues, const Range* ranges, std::int32_t rangeCount)
      : Base(ownsValues) {
    std::uint64_t total = 0;
    for (std::int32_t i = 0; ranges != nullptr && i < rangeCount; ++i) {
      ranges_.push_back(ranges[i]);
      total += ranges[i].second;
    }
    SetCapacity(total > size ? static_cast<std::uint32_t>(total) : size);
  }
  ~CacheAll() override { Clear(); }

  // Gives range `index` room for `count` ids, from its first id on: the
  // slots are sized by what a caller has confirmed, not by what a range
  // claims. The values of the other ranges (and of the range's ids that
  // stay) move along; those past a smaller count are dropped. False (nothing
  // changed) for an unknown range or more than 2^32 - 1 slots in all.
  bool SetRangeCount(std::size_t index, std::uint32_t count) {
    if (index >= ranges_.size()) return false;
    if (ranges_[index].second == count) return true;
    std::uint64_t before = 0;
    for (const Range& range : ranges_) before += range.second;
    // Slots past the ranges (a size larger than their total) stay at the end.
    const std::uint64_t extra = count_ > before ? count_ - before : 0;
    const std::uint64_t total = before - ranges_[index].second + count + extra;
    if (total > UINT32_MAX) return false;
    auto slots = std::make_unique<CacheData[]>(static_cast<std::size_t>(total));
    std::uint64_t from = 0, to = 0;
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
      const std::uint32_t had = ranges_[i].second;
      const std::uint32_t has = i == index ? count : had;
      for (std::uint32_t k = 0; k < had; ++k) {
        T& value = slots_[from + k].value;
        if (k < has)
          slots[to + k].value = value;
        else
          this->Drop(value);
        value = T();
      }
      from += had;
      to += has;
    }
    for (std::uint64_t k = 0; k < extra; ++k) {
      slots[to + k].value = slots_[from + k].value;
      slots_[from + k].value = T();
    }
    ranges_[index].second = count;
    slots_ = std::move(slots);
    count_ = static_cast<std::uint32_t>(total);
    return true;
  }

  void SetCapacity(std::uint32_t capacity) override {
    Clear();
    slots_ = std::make_unique<CacheData[]>(capacity);
    count_ = capacity;
  }
  std::uint32_t GetCount() const override { return count_; }
  // A value handed over for an id without a slot is not stored; an owning
  // cache still takes it and deletes it at once.
  void Set(std::int32_t id, T value) override {
    std::uint32_t ordinal = 0;
    if (!OrdinalOf(id, ordinal)) {
      this->Drop(value);
      return;
    }
    T& slot = slots_[ordinal].value;
    if (slot != value) this->Drop(slot);
    slot = value;
  }
  bool Trim() override { return true; }
  void Clear() override {
    for (std::uint32_t i = 0; i < count_; ++i) this->Drop(slots_[i].value);
  }
  typename Base::CacheDataInterface* Get(std::int32_t id) override {
    std::uint32_t ordinal = 0;
    return OrdinalOf(id, ordinal) ? &slots_[ordinal] : nullptr;
  }
  typename Base::CacheDataInterface* GetByOrdinal(std::uint32_t ordinal, std::int32_t* outId) override {
    if (outId != nullptr) *outId = IdOf(ordinal);
    return ordinal < count_ ? &slots_[ordinal] : nullptr;
  }

  // The slot of an id; false when no range holds it (or it lies past the
  // slots).
  bool OrdinalOf(std::int32_t id, std::uint32_t& ordinal) const {
    const auto key = static_cast<std::uint32_t>(id);
    if (ranges_.empty()) {
      ordinal = key;
      return ordinal < count_;
    }
    std::uint64_t before = 0;
    for (const Range& range : ranges_) {
      if (key >= range.first &&
          static_cast<std::uint64_t>(key) < static_cast<std::uint64_t>(range.first) + range.second) {
        std::uint64_t at = before + (key - range.first);
        if (at >= count_) return false;
        ordinal = static_cast<std::uint32_t>(at);
        return true;
      }
      before += range.second;
    }
    return false;
  }
  // The id of an ordinal, -1 past the ranges.
  std::int32_t IdOf(std::uint32_t ordinal) const {
    if (ranges_.empty()) return static_cast<std::int32_t>(ordinal);
    if (ordinal >= count_) return -1;
    for (const Range& range : ranges_) {
      if (ordinal < range.second) return static_cast<std::int32_t>(range.first + ordinal);
      ordinal -= range.second;
    }
    return -1;
  }

 private:
  std::unique_ptr<CacheData[]> slots_;
  std::uint32_t count_ = 0;
  std::vector<Range> ranges_;
};

}  // namespace Yorb::Data
