#pragma once

#include <array>
#include <cstdint>

namespace Component::Torrent {

// Bytes per second over the last 20 seconds, one slot per second, and the
// largest average seen.
class TransferRateMeter {
 public:
  static constexpr std::uint32_t kSlotCount = 20;

  // Adds bytes to the current second; Add(0) is the per-tick update. The
  // average changes only when the second changed.
  void Add(std::uint64_t bytes);
  void Clear();

  std::uint64_t GetAverage() const { return average_; }
  std::uint64_t GetPeak() const { return peak_; }

 private:
  std::uint64_t average_ = 0;
  std::uint64_t peak_ = 0;
  std::uint32_t slot_ = 0;
  std::uint64_t lastUpdate_ = 0;
  std::array<std::uint64_t, kSlotCount> slots_{};
};

}  // namespace Component::Torrent
