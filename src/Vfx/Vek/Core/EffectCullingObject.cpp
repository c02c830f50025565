#include "src/Vfx/Vek/Core/EffectCullingObject.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

EffectCullingObject::EffectCullingObject(BaseUpdatableEffect& effect) : effect_(effect) {
  SetCullFlags(kVisible);
}

EffectCullingObject::~EffectCullingObject() = default;

void EffectCullingObject::MarkSeen(std::int32_t screenIndex) {
  if (screenIndex >= 0 && screenIndex < kMaxRecordedScreens) seenScreens_ |= 1u << screenIndex;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
