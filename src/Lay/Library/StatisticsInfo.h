#pragma once

// Running statistics: a list of entries, each summing integer or real samples
// and keeping the highest and lowest running sum and the signs of the samples.
// The object factory keeps one entry per base-object kind (+1 created, -1
// destroyed), so an entry's total is the live count and its maximum the peak.
// Also the histogram of counts by key.

#include <cstdint>
#include <vector>

#include "src/Lay/Interfaces/TDynamicArray.h"
#include "src/Lay/Library/LaySTLAllocator.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

struct StatisticEntry {
  enum Kind : std::int32_t { kInteger = 0, kReal = 1 };
  union Number {
    std::int32_t i;
    float f;
  };
  std::int32_t kind = kInteger;
  Number total{0};
  Number maximum{0};
  Number minimum{0};
  std::uint32_t samples = 0;
  std::uint32_t positive = 0;
  std::uint32_t negative = 0;
  std::uint32_t zero = 0;
};

class StatisticsInfo {
 public:
  // Real samples below this magnitude count as zero.
  static constexpr float kRealZero = 1.1920929e-7f;

  explicit StatisticsInfo(std::size_t entryCount = 0, std::int32_t kind = StatisticEntry::kInteger);

  std::size_t GetCount() const { return entries_.size(); }
  // Null outside the entries.
  const StatisticEntry* GetEntry(std::size_t index) const;
  // False for an index outside the entries or an entry of the other kind.
  bool SetKind(std::size_t index, std::int32_t kind);
  bool AddInteger(std::size_t index, std::int32_t value);
  bool AddReal(std::size_t index, float value);
  static float Average(const StatisticEntry& entry);

  bool ClearEntry(std::size_t index);
  bool ResetTotal(std::size_t index);
  bool ClearCounters(std::size_t index);
  void ResetAll();
  bool AllTotalsZero() const;
  void Assign(const StatisticsInfo& other) { entries_ = other.entries_; }

 private:
  std::vector<StatisticEntry> entries_;
};

namespace StatisticsUtils {

class Histogram : public LayoutMemoryObject {
 public:
  void Add(std::int32_t key, std::int32_t count = 1) { map_[key] += count; }
  // 0 for an absent key.
  std::int32_t Count(std::int32_t key) const;
  // Every key in map order into out (replacing its content), ascending when
  // sort is set; false without memory.
  bool Keys(TDynamicArray<std::int32_t>& out, bool sort) const;

 private:
  LayMap<std::int32_t, std::int32_t> map_;
};

}  // namespace StatisticsUtils

using StatisticsUtils::Histogram;

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
