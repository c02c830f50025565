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

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
