#include "src/Lay/Library/StatisticsInfo.h"

#include <algorithm>
#include <cmath>

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

StatisticsInfo::StatisticsInfo(std::size_t entryCount, std::int32_t kind) : entries_(entryCount) {
  for (StatisticEntry& entry : entries_) entry.kind = kind;
}

const StatisticEntry* StatisticsInfo::GetEntry(std::size_t index) const {
  return index < entries_.size() ? &entries_[index] : nullptr;
}

bool StatisticsInfo::SetKind(std::size_t index, std::int32_t kind) {
  if (index >= entries_.size()) return false;
  entries_[index] = StatisticEntry{};
  entries_[index].kind = kind;
  return true;
}

bool StatisticsInfo::AddInteger(std::size_t index, std::int32_t value) {
  if (index >= entries_.size() || entries_[index].kind != StatisticEntry::kInteger) return false;
  StatisticEntry& e = entries_[index];
  if (value > 0)
    ++e.positive;
  else if (value < 0)
    ++e.negative;
  else
    ++e.zero;
  // Wrapping like the 32-bit counter it models, without signed overflow.
  e.total.i =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(e.total.i) + static_cast<std::uint32_t>(value));
  ++e.samples;
  e.minimum.i = std::min(e.minimum.i, e.total.i);
  e.maximum.i = std::max(e.maximum.i, e.total.i);
  return true;
}

bool StatisticsInfo::AddReal(std::size_t index, float value) {
  if (index >= entries_.size() || entries_[index].kind != StatisticEntry::kReal) return false;
  StatisticEntry& e = entries_[index];
  if (std::fabs(value) < kRealZero)
    ++e.zero;
  else if (value > 0.0f)
    ++e.positive;
  else
    ++e.negative;
  e.total.f = static_cast<float>(static_cast<double>(e.total.f) + static_cast<double>(value));
  ++e.samples;
  e.minimum.f = std::min(e.minimum.f, e.total.f);
  e.maximum.f = std::max(e.maximum.f, e.total.f);
  return true;
}

float StatisticsInfo::Average(const StatisticEntry& entry) {
  if (entry.samples == 0) return 0.0f;
  const double total = entry.kind == StatisticEntry::kReal ? entry.total.f : entry.total.i;
  return static_cast<float>(total / entry.samples);
}

bool StatisticsInfo::ClearEntry(std::size_t index) {
  if (index >= entries_.size()) return false;
  const std::int32_t kind = entries_[index].kind;
  entries_[index] = StatisticEntry{};
  entries_[index].kind = kind;
  return true;
}

bool StatisticsInfo::ResetTotal(std::size_t index) {
  if (index >= entries_.size()) return false;
  entries_[index].total.i = 0;
  return true;
}

bool StatisticsInfo::ClearCounters(std::size_t index) {
  if (index >= entries_.size()) return false;
  StatisticEntry& e = entries_[index];
  e.samples = e.positive = e.negative = e.zero = 0;
  return true;
}

void StatisticsInfo::ResetAll() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    ResetTotal(i);
    ClearCounters(i);
  }
}

bool StatisticsInfo::AllTotalsZero() const {
  return std::all_of(entries_.begin(), entries_.end(),
                     [](const StatisticEntry& e) { return e.total.i == 0; });
}

std::int32_t StatisticsUtils::Histogram::Count(std::int32_t key) const {
  auto it = map_.find(key);
  return it == map_.end() ? 0 : it->second;
}

bool StatisticsUtils::Histogram::Keys(TDynamicArray<std::int32_t>& out, bool sort) const {
  out.Clear();
  for (const auto& [key, count] : map_)
    if (!out.Append(key)) return false;
  // The map is ordered already; an explicit sort keeps the answer right for
  // any ordering the map may have.
  if (sort && out.GetCount() > 1) std::stable_sort(out.Data(), out.Data() + out.GetCount());
  return true;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
