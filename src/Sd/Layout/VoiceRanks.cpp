#include "src/Sd/Layout/VoiceRanks.h"

#include <algorithm>
#include <limits>

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
// An empty slot: no priority is below the lowest and no volume (not even a
// NaN) below minus infinity, so it outranks nothing.
constexpr std::int32_t kEmptyPriority = std::numeric_limits<std::int32_t>::min();
constexpr float kEmptyVolume = -std::numeric_limits<float>::infinity();
}  // namespace

void VoiceRanks::Reset(std::int32_t limit) {
  limit_ = std::max(limit, 0);
  const auto size = static_cast<std::size_t>((limit_ + kLanes - 1) / kLanes * kLanes);
  priorities_.assign(size, kEmptyPriority);
  volumes_.assign(size, kEmptyVolume);
}

void VoiceRanks::Clear() {
  std::fill(priorities_.begin(), priorities_.end(), kEmptyPriority);
  std::fill(volumes_.begin(), volumes_.end(), kEmptyVolume);
}

void VoiceRanks::Set(std::int32_t slot, std::uint32_t priority, float volume) {
  priorities_[static_cast<std::size_t>(slot)] = Flipped(priority);
  volumes_[static_cast<std::size_t>(slot)] = volume;
}

void VoiceRanks::SetEmpty(std::int32_t slot) {
  priorities_[static_cast<std::size_t>(slot)] = kEmptyPriority;
  volumes_[static_cast<std::size_t>(slot)] = kEmptyVolume;
}

void VoiceRanks::Insert(std::int32_t slot, std::uint32_t priority, float volume) {
  std::copy_backward(priorities_.begin() + slot, priorities_.begin() + limit_ - 1,
                     priorities_.begin() + limit_);
  std::copy_backward(volumes_.begin() + slot, volumes_.begin() + limit_ - 1, volumes_.begin() + limit_);
  Set(slot, priority, volume);
}

void VoiceRanks::Remove(std::int32_t slot) {
  std::copy(priorities_.begin() + slot + 1, priorities_.begin() + limit_, priorities_.begin() + slot);
  std::copy(volumes_.begin() + slot + 1, volumes_.begin() + limit_, volumes_.begin() + slot);
  SetEmpty(limit_ - 1);
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
