#include "src/Lay/Library/DynamicArrayCounters.h"

#include <atomic>

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace {
// Arrays are made on the scene thread and in tests on others; relaxed atomics
// keep the counts exact without ordering anything else.
struct Counters {
  std::atomic<std::int64_t> bytes{0};
  std::atomic<std::int64_t> blocks{0};
  std::atomic<std::int64_t> allocations{0};
  std::atomic<std::int64_t> releases{0};
};
Counters& TheCounters() {
  static Counters counters;
  return counters;
}
}  // namespace

void AddDynamicArrayBytes(std::int64_t delta) {
  if (delta == 0) return;
  Counters& c = TheCounters();
  c.bytes.fetch_add(delta, std::memory_order_relaxed);
  if (delta > 0) {
    c.blocks.fetch_add(1, std::memory_order_relaxed);
    c.allocations.fetch_add(1, std::memory_order_relaxed);
  } else {
    c.blocks.fetch_sub(1, std::memory_order_relaxed);
    c.releases.fetch_add(1, std::memory_order_relaxed);
  }
}

std::int64_t GetDynamicArrayBytes() {
  return TheCounters().bytes.load(std::memory_order_relaxed);
}
std::int64_t GetDynamicArrayBlockCount() {
  return TheCounters().blocks.load(std::memory_order_relaxed);
}
std::int64_t GetDynamicArrayAllocationCount() {
  return TheCounters().allocations.load(std::memory_order_relaxed);
}
std::int64_t GetDynamicArrayReleaseCount() {
  return TheCounters().releases.load(std::memory_order_relaxed);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
