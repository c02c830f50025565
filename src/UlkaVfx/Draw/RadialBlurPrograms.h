#pragma once

// The radial blur's six variant programs (shader model 3.0), written with the
// project's shader writer. Vertex program: "mTextureMatrix", "vBlurParam",
// "vColor". Pixel program: "radialBlurSampler", "vBlurParam",
// "vTextureScaleParam" and, except for the sixth variant, "parameterSampler".
// Variant i averages 4 + 2i taps towards the blur centre (the sixth 8 taps);
// vBlurParam = (centre u, centre v, reach, unused); the parameter texture
// multiplies the result.

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

struct RadialBlurProgram {
  std::vector<std::uint32_t> vertex;
  std::vector<std::uint32_t> pixel;
  std::uint32_t taps = 0;
  bool parameterSampler = false;
};

// Variants 0 .. 5; an empty program for any other index.
RadialBlurProgram BuildRadialBlurProgram(std::uint8_t variant);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
