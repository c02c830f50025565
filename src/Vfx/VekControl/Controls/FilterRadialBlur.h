#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kFilterRadialBlurPath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/FilterRadialBlur";
inline constexpr const char kFilterRadialBlurCirclePath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/FilterRadialBlurCircle";

// The part of the renderer's radial blur that the blur modules write. The
// blur clears `active` and `claimed` after it drew a frame, so a module asks
// again in every frame that wants the blur. color[3] is the strength.
struct RadialBlurState {
  static constexpr std::uint8_t kVariantCount = 6;

  Math::Matrix textureMatrix;
  float blurParam[4] = {};
  float textureScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::uint8_t variant = 0;
  std::uint8_t parameterAddress = 0;
  std::int32_t blendMode = 0;
  std::uint8_t useMesh = 0;
  const void* customTexture = nullptr;
  const void* mesh = nullptr;
  std::uint8_t active = 0;
  std::uint8_t claimed = 0;
};

// What one module asks for in a frame.
struct RadialBlurRequest {
  Math::Matrix textureMatrix;
  float blurParam[4] = {};
  float textureScale0 = 1.0f;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::uint8_t variant = 0;
  std::uint8_t parameterAddress = 0;
  std::int32_t blendMode = 0;
  const void* customTexture = nullptr;
  const void* mesh = nullptr;  // the circle variant draws this mesh
};

enum class RadialBlurAnswer : std::uint8_t {
  Written,     // the blur takes this request
  Claimed,     // an earlier request of this frame holds the blur
  BadRequest,  // a variant outside 0..5 or a strength that is not a number
};

// Writes a request into the blur. A request without a mesh draws the screen
// quad and claims the blur for the frame; while the blur is active with a
// positive strength and claimed, later requests of the frame are ignored.
RadialBlurAnswer RequestRadialBlur(RadialBlurState& blur, const RadialBlurRequest& request);

// Instance data of both blur modules. `blur` is a reference entry: the
// runtime points it at the renderer's blur.
struct FilterRadialBlurData {
  RadialBlurRequest request;
  RadialBlurState* blur = nullptr;
  std::uint8_t enabled = 1;
};

const ControlModuleDescriptor& FilterRadialBlurDescriptor();
const ControlModuleDescriptor& FilterRadialBlurCircleDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
