#include "src/Memory/CategoryStatistics.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "src/Memory/MemoryStartUp.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

using Entry = CategoryStatistics::Entry;
constexpr int kCompared = CategoryStatistics::kNameLength - 1;

struct Table {
  std::uint32_t count = 1;
  Entry entries[CategoryStatistics::kEntryCount] = {};
};

struct Statistics {
  std::atomic<bool> enabled{false};
  Table live;
  Table snapshot;
  std::mutex lock;

  Statistics() { Clear(); }
  void Clear() {
    live = Table{};
    snapshot = Table{};
    std::strncpy(live.entries[0].name, "(NULL)", kCompared);
    std::strncpy(snapshot.entries[0].name, "(NULL)", kCompared);
  }
};

Statistics& Stats() {
  // Never destroyed: spaces may still call the hooks while the process exits.
  static Statistics* const statistics = new Statistics;
  return *statistics;
}

// Entry of a category, or null when there is none.
Entry* Lookup(Table& table, const char* category) {
  if (category == nullptr) return &table.entries[0];
  for (std::uint32_t i = 1; i < table.count; ++i) {
    if (std::strncmp(table.entries[i].name, category, kCompared) == 0) return &table.entries[i];
  }
  return nullptr;
}

}  // namespace

void CategoryStatistics::OnAllocate(std::size_t size, const char* category) {
  Statistics& stats = Stats();
  std::lock_guard<std::mutex> guard(stats.lock);
  Entry* entry = Lookup(stats.live, category);
  if (entry == nullptr) {
    if (stats.live.count >= static_cast<std::uint32_t>(kEntryCount)) return;
    entry = &stats.live.entries[stats.live.count++];
    std::memset(entry, 0, sizeof(Entry));
    std::strncpy(entry->name, category, kCompared);
  }
  entry->bytesInUse += static_cast<std::uint32_t>(size);
  entry->blocksInUse += 1;
  entry->allocations += 1;
}

void CategoryStatistics::OnFree(std::size_t size, const char* category) {
  Statistics& stats = Stats();
  std::lock_guard<std::mutex> guard(stats.lock);
  Entry* entry = Lookup(stats.live, category);
  if (entry == nullptr) return;
  entry->bytesInUse -= static_cast<std::uint32_t>(size);
  entry->blocksInUse -= 1;
}

void CategoryStatistics::OnReallocate(std::size_t oldSize, std::size_t newSize, const char* category) {
  Statistics& stats = Stats();
  std::lock_guard<std::mutex> guard(stats.lock);
  Entry* entry = Lookup(stats.live, category);
  if (entry == nullptr) return;
  entry->bytesInUse += static_cast<std::uint32_t>(newSize) - static_cast<std::uint32_t>(oldSize);
}

void CategoryStatistics::Enable(bool on) {
  ApplyStatisticsHooks(on);
  Stats().enabled.store(on, std::memory_order_relaxed);
}

bool CategoryStatistics::IsEnabled() {
  return Stats().enabled.load(std::memory_order_relaxed);
}

void CategoryStatistics::Snapshot() {
  Statistics& stats = Stats();
  if (!IsEnabled()) return;
  std::lock_guard<std::mutex> guard(stats.lock);
  stats.snapshot = stats.live;
  std::sort(stats.snapshot.entries, stats.snapshot.entries + stats.snapshot.count,
            [](const Entry& a, const Entry& b) {
              return std::strncmp(a.name, b.name, kCompared) < 0;  // byte order: strncmp compares unsigned
            });
}

int CategoryStatistics::LiveEntries(Entry* out, int capacity) {
  Statistics& stats = Stats();
  std::lock_guard<std::mutex> guard(stats.lock);
  const int n = std::min(capacity, static_cast<int>(stats.live.count));
  std::copy(stats.live.entries, stats.live.entries + n, out);
  return n;
}

int CategoryStatistics::SnapshotEntries(Entry* out, int capacity) {
  Statistics& stats = Stats();
  std::lock_guard<std::mutex> guard(stats.lock);
  const int n = std::min(capacity, static_cast<int>(stats.snapshot.count));
  std::copy(stats.snapshot.entries, stats.snapshot.entries + n, out);
  return n;
}

bool CategoryStatistics::Find(const char* category, Entry* out) {
  Statistics& stats = Stats();
  std::lock_guard<std::mutex> guard(stats.lock);
  Entry* entry = Lookup(stats.live, category);
  if (entry == nullptr) return false;
  *out = *entry;
  return true;
}

void CategoryStatistics::Reset() {
  Statistics& stats = Stats();
  std::lock_guard<std::mutex> guard(stats.lock);
  stats.Clear();
}

}  // namespace YORB::Ulka::Engine::Memory
