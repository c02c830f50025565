#include "Component/source/Torrent/TorrentTick.h"

#include <time.h>

#include <atomic>

namespace Component::Torrent {

namespace {

// The process-wide tick word. Readers on other threads only need some recent
// value, so relaxed order is enough.
std::atomic<std::uint32_t>& TickWord() {
  static std::atomic<std::uint32_t> word{0};
  return word;
}

}  // namespace

std::uint32_t TorrentTick::Refresh() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto milliseconds =
      static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  const auto tick = static_cast<std::uint32_t>(milliseconds);
  TickWord().store(tick, std::memory_order_relaxed);
  return tick;
}

std::uint32_t TorrentTick::Now() {
  return TickWord().load(std::memory_order_relaxed);
}

void TorrentTick::Set(std::uint32_t milliseconds) {
  TickWord().store(milliseconds, std::memory_order_relaxed);
}

}  // namespace Component::Torrent
