#pragma once

// The particle textures of the effect kit as 32-bit DDS images (one level):
// a flame tongue, a smoke puff, a spark and a soft glow, each white or tinted
// with its shape in the alpha channel (the effects colour them), drawn with
// integer arithmetic so the bytes never depend on the compiler.

#include <cstdint>
#include <vector>

namespace Corvane::Tools::EffectKit {

// The texture of a kit texture file (kFlameTextureFile ... kGlowTextureFile)
// at `size` texels square; a soft disc for any other id.
std::vector<std::uint8_t> ParticleTexture(std::uint32_t fileId, std::uint32_t size, std::uint32_t seed);

}  // namespace Corvane::Tools::EffectKit
