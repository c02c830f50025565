#pragma once

#include <cstdint>

#include "src/Fw/Base/GraphicsSeam.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// One complete setting of the screen look: the draw manager's latitude
// settings and light-environment record, the seven post filters the
// post-effect manager forwards and the shadow settings the shadow manager
// forwards. A plain value record: the constructor fills the defaults, Apply
// pushes the groups whose bits are set into the running system. Every sent
// value of a group is overwritten, its enable byte included.
struct PostEffectParameter {
  enum Group : std::uint32_t {
    kLatitude = 0x1,
    kGlare = 0x2,
    kDepthOfField = 0x4,
    kColourCorrection = 0x8,
    kLookUpTable = 0x10,
    kScreenBlur = 0x20,
    kShadow = 0x40,
    kVolumetricLight = 0x80,
    kPlane = 0x100,
    kLightEnvironment = 0x200,
    kAllGroups = 0x3FF,
  };

  struct Latitude {
    float minimum = 0.0f;
    float maximum = 1.0f;
    LatitudeRecord directions;
  };
  struct Glare {
    std::uint8_t enabled = 0;
    std::int32_t type = 1;
    float threshold = 1.05f;
    float brightness = 1.0f;
    float saturation = 1.0f;
    float spare = 0.0f;  // never sent
    float extra = 32.0f;
  };
  struct DepthOfField {
    std::uint8_t enabled = 0;
    float focusDistance = 20.0f;
    float focusRangeNear = 5.0f;
    float focusRangeFar = 5.0f;
    float nearRange = 8.0f;
    float farRange = 1.0f;
    float nearLimit = 1.0f;
    float farLimit = 1.0f;
  };
  struct Shadow {
    std::uint8_t enabled = 1;
    std::uint8_t spare = 0;  // never sent
    std::uint8_t directionFixed = 0;
    float bias = 0.002f;
    std::int32_t mode = 2;
    float value2 = 1.0f;
    float values6and7[2] = {0.2f, 0.2f};
    float value8 = 16.0f;
    float values10to12[3] = {10.0f, 12.0f, 0.5f};
    float value13 = -1.0f;
    float value9 = 1.0f;
    Math::Vector direction{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector vector3{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector colour{0.5f, 0.5f, 0.5f, 0.7f};
    float values3to5[3] = {12.0f, 0.0f, 0.0f};
    float spareValue = 0.0f;  // never sent
    std::uint8_t switch2 = 1;

    // Member-wise copy (the shadow group of a post-effect setting).
    Shadow& Assign(const Shadow& source) { return *this = source; }
  };

  PostEffectParameter();

  // Sends the groups of the set bits, in the order 0x1, 0x2, ... 0x200;
  // other bits are ignored.
  void Apply(std::uint32_t bits) const;
  // One pass over two sets, with the same result as base.Apply(baseBits &
  // ~overrideBits) followed by overrides.Apply(overrideBits): each group of
  // the override bits from the override set, every other group of the base
  // bits from the base set, each sent once and in the same group order.
  static void Apply(const PostEffectParameter& base, std::uint32_t baseBits,
                    const PostEffectParameter& overrides, std::uint32_t overrideBits);

  Latitude latitude;
  Glare glare;
  DepthOfField depthOfField;
  PostEffectValues::ColourCorrection colourCorrection;
  PostEffectValues::LookUpTable lookUpTable;
  PostEffectValues::ScreenBlur screenBlur;
  Shadow shadow;
  PostEffectValues::VolumetricLight volumetricLight;
  PostEffectValues::Plane plane;
  LightEnvParameter lightEnvironment;
};

// The names the post-effect clips and the weather blend use for two groups.
using PostEffectShadowParameter = PostEffectParameter::Shadow;
using PostEffectLutParameter = PostEffectValues::LookUpTable;
// The volumetric-light group under the name the cut tools copy it by (a
// plain member-wise copy).
using VolumetricLightParam = PostEffectValues::VolumetricLight;

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
