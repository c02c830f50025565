#pragma once

// The application's sound-emitter property and screen-environment base
// object: the engine kinds with the faces the layout clips reach them
// through (a sound started and stopped with fades in milliseconds; the glare
// settings written into the object's glare block).

#include <cstdint>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

class TalmereSEInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::SEInstanceObjectProperty,
      public Application::Scene::Cut::Clip::ISEInstanceObjectProperty {
 public:
  // A new sound of the instance fading in (any sound it plays stops first).
  void Play(std::int32_t fadeInMilliseconds) override;
  // Negative fades count as none.
  void Stop(std::int32_t fadeOutMilliseconds) override;
};

// The glare settings in the object's order: enabled, threshold, brightness,
// type, colour saturation, latitude minimum and maximum, multi-direction
// latitude, the direction-table scalar, four direction-table settings and
// the two extra scalars.
class TalmereScreenEnvBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBaseObject,
                                   public Application::Scene::Cut::Clip::IScreenEnvGlare {
 public:
  static constexpr std::int32_t kEnabled = 0;
  static constexpr std::int32_t kThreshold = 1;
  static constexpr std::int32_t kBrightness = 2;
  static constexpr std::int32_t kType = 3;
  static constexpr std::int32_t kSaturation = 4;
  static constexpr std::int32_t kLatitudeMinimum = 5;
  static constexpr std::int32_t kLatitudeMaximum = 6;
  static constexpr std::int32_t kMultiDirectionLatitude = 7;
  static constexpr std::int32_t kDirectionScalar = 8;
  static constexpr std::int32_t kExtraScalar1 = Application::Scene::Cut::Clip::IScreenEnvGlare::kFourteenth;
  static constexpr std::int32_t kExtraScalar2 = Application::Scene::Cut::Clip::IScreenEnvGlare::kFifteenth;

  bool HasGlare() const override {
    return HasBlock(YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBlock::kGlare);
  }
  void SetGlareType(std::uint8_t type) override { ScreenEnvBaseObject::SetGlareType(type); }
  void SetGlareThreshold(float value) override { ScreenEnvBaseObject::SetGlareThreshold(value); }
  void SetGlareBrightness(float value) override { ScreenEnvBaseObject::SetGlareBrightness(value); }
  void SetGlareSaturation(float value) override { SetGlareColorSaturation(value); }
  void SetGlareLatitudeMinimum(float value) override { SetGlareLatitudeMin(value); }
  void SetGlareLatitudeMaximum(float value) override { SetGlareLatitudeMax(value); }
  // The flags take any non-zero value as set and the type is truncated to a
  // byte; the direction count and entries are not single values and are
  // left alone, as is any index past the last.
  void SetGlareSetting(std::int32_t index, float value) override;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
