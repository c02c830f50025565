#include "Component/source/Torrent/Peer/TransferRateMeter.h"

#include <algorithm>
#include <numeric>

#include "Component/source/Torrent/Peer/TorrentClock.h"

namespace Component::Torrent {

void TransferRateMeter::Add(std::uint64_t bytes) {
  const std::uint64_t now = NowSeconds();
  if (lastUpdate_ == 0) {
    lastUpdate_ = now;
    slots_.fill(0);
  }
  const std::uint64_t elapsed = SecondsSince(lastUpdate_, now);
  // More than a window of silence clears every slot; stepping further would
  // only go round again.
  const std::uint64_t steps = std::min<std::uint64_t>(elapsed, kSlotCount);
  for (std::uint64_t i = 0; i < steps; ++i) {
    slot_ = (slot_ + 1) % kSlotCount;
    slots_[slot_] = 0;
  }
  lastUpdate_ = now;
  slots_[slot_] += bytes;
  if (elapsed != 0) {
    average_ = std::accumulate(slots_.begin(), slots_.end(), std::uint64_t{0}) / kSlotCount;
    peak_ = std::max(peak_, average_);
  }
}

void TransferRateMeter::Clear() {
  average_ = 0;
  peak_ = 0;
  slot_ = 0;
  lastUpdate_ = 0;
}

}  // namespace Component::Torrent
