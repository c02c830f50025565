#include "src/Sd/Driver/XA2/Bus.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

void Bus::SetVolume(float volume, std::int32_t fadeMs) {
  volume_.SetTarget(volume,
                    fadeMs > 0 ? static_cast<std::uint32_t>(fadeMs) & DynamicValue::kDurationMask : 0);
}

void Bus::Update(std::int32_t ms) {
  volume_.Advance(ms);
}

void Bus::AddMember(std::int32_t soundHandle) {
  if (soundHandle != 0) ++memberCount_;
}

std::int32_t Reverb::SetLevel(float level, std::int32_t fadeMs) {
  return level_.SetTarget(level,
                          fadeMs > 0 ? static_cast<std::uint32_t>(fadeMs) & DynamicValue::kDurationMask : 0);
}

void Reverb::SetPreset(std::int32_t preset) {
  if (preset < kFirstPreset || preset > kLastPreset) return;
  preset_ = preset;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
