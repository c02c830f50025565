#pragma once

// The post-effect records as the clips address them (the packed offsets of
// the cut data's filter records) mapped onto the listener's record types,
// whose vectors and bytes are laid out by the compiler.

#include <cstddef>
#include <cstdint>

#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Listeners/ICutPostEffectListener.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace PostEffectLayout {
inline constexpr std::size_t kNone = SIZE_MAX;
// `at` inside [from, from + size) of the packed form, moved to `to`.
inline bool Within(std::size_t at, std::size_t from, std::size_t size, std::size_t to, std::size_t& out) {
  if (at < from || at >= from + size) return false;
  out = to + (at - from);
  return true;
}
}  // namespace PostEffectLayout

// Colour correction: enable +0, balance vector +16, four floats +32,
// switch byte +48, mode +52, vignetting vector +64, darkness +80.
template <>
struct RecordLayout<ColorCorrectionRecord> {
  static std::size_t Map(std::size_t at) {
    using R = ColorCorrectionRecord;
    std::size_t out = PostEffectLayout::kNone;
    if (PostEffectLayout::Within(at, 0, 1, offsetof(R, enabled), out) ||
        PostEffectLayout::Within(at, 16, 16, offsetof(R, hsv), out) ||
        PostEffectLayout::Within(at, 32, 16, offsetof(R, brightness), out) ||
        PostEffectLayout::Within(at, 48, 1, offsetof(R, greyScaleNoise), out) ||
        PostEffectLayout::Within(at, 52, 4, offsetof(R, vignettingBlendType), out) ||
        PostEffectLayout::Within(at, 64, 16, offsetof(R, vignetting), out) ||
        PostEffectLayout::Within(at, 80, 4, offsetof(R, vignettingDarkness), out))
      return out;
    return PostEffectLayout::kNone;
  }
};

// Blur: enable +0, position vector +16, scale +32, colour vector +48.
template <>
struct RecordLayout<BlurRecord> {
  static std::size_t Map(std::size_t at) {
    using R = BlurRecord;
    std::size_t out = PostEffectLayout::kNone;
    if (PostEffectLayout::Within(at, 0, 1, offsetof(R, enabled), out) ||
        PostEffectLayout::Within(at, 16, 16, offsetof(R, position), out) ||
        PostEffectLayout::Within(at, 32, 4, offsetof(R, scale), out) ||
        PostEffectLayout::Within(at, 48, 16, offsetof(R, colour), out))
      return out;
    return PostEffectLayout::kNone;
  }
};

// Volumetric light: enable +0, ten floats +4, three vectors +48, two
// integers +96. The packed form's +104 has no field here.
template <>
struct RecordLayout<VolumetricLightRecord> {
  static std::size_t Map(std::size_t at) {
    using R = VolumetricLightRecord;
    std::size_t out = PostEffectLayout::kNone;
    if (PostEffectLayout::Within(at, 0, 1, offsetof(R, enabled), out) ||
        PostEffectLayout::Within(at, 4, 40, offsetof(R, values), out) ||
        PostEffectLayout::Within(at, 48, 48, offsetof(R, vectors), out) ||
        PostEffectLayout::Within(at, 96, 8, offsetof(R, integers), out))
      return out;
    return PostEffectLayout::kNone;
  }
};

// The records the clips address at their own offsets must keep them.
static_assert(offsetof(GlareRecord, type) == 4 && offsetof(GlareRecord, threshold) == 8 &&
              offsetof(GlareRecord, saturation) == 16);
static_assert(offsetof(DepthOfFieldRecord, focusDistance) == 4 &&
              offsetof(DepthOfFieldRecord, farLimit) == 28);
static_assert(offsetof(LatitudeRecord, minimum) == 0 && offsetof(LatitudeRecord, maximum) == 4);
static_assert(offsetof(ShadowRecord, directionFixed) == 2 && offsetof(ShadowRecord, bias) == 4 &&
              offsetof(ShadowRecord, value2) == 12 && offsetof(ShadowRecord, value9) == 44 &&
              offsetof(ShadowRecord, direction) == 48 && offsetof(ShadowRecord, colour) == 80 &&
              offsetof(ShadowRecord, values3to5) == 96 && offsetof(ShadowRecord, switch2) == 112);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
