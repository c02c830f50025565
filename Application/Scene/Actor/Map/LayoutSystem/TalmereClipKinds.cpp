#include "Application/Scene/Actor/Map/LayoutSystem/TalmereClipKinds.h"

#include <algorithm>
#include <cmath>

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

void TalmereSEInstanceObjectProperty::Play(std::int32_t fadeInMilliseconds) {
  (void)CreateSoundObject(static_cast<std::uint32_t>(std::max(fadeInMilliseconds, 0)));
}

void TalmereSEInstanceObjectProperty::Stop(std::int32_t fadeOutMilliseconds) {
  // The property's fade is in engine ticks; a fade beyond the 32-bit tick
  // range is held at its end.
  const std::int64_t ticks = static_cast<std::int64_t>(std::max(fadeOutMilliseconds, 0)) *
                             EngineLayout::SoundEmitterRecord::kEngineTicksPerMillisecond;
  (void)StopSound(static_cast<std::uint32_t>(std::min<std::int64_t>(ticks, UINT32_MAX)));
}

void TalmereScreenEnvBaseObject::SetGlareSetting(std::int32_t index, float value) {
  switch (index) {
    case kEnabled:
      SetGlareEnabled(value != 0.0f);
      break;
    case kThreshold:
      SetGlareThreshold(value);
      break;
    case kBrightness:
      SetGlareBrightness(value);
      break;
    case kType:
      // Out-of-byte and non-finite values leave the type as it is.
      if (std::isfinite(value) && value >= 0.0f && value < 256.0f)
        SetGlareType(static_cast<std::uint8_t>(value));
      break;
    case kSaturation:
      SetGlareSaturation(value);
      break;
    case kLatitudeMinimum:
      SetGlareLatitudeMinimum(value);
      break;
    case kLatitudeMaximum:
      SetGlareLatitudeMaximum(value);
      break;
    case kMultiDirectionLatitude:
      SetGlareMultiDirectionLatitude(value != 0.0f);
      break;
    case kDirectionScalar:
      SetGlareDirectionScalar(value);
      break;
    case kExtraScalar1:
      SetGlareExtraScalar1(value);
      break;
    case kExtraScalar2:
      SetGlareExtraScalar2(value);
      break;
    default:
      break;
  }
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
