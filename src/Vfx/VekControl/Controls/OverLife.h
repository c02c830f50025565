#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Vfx/VekControl/Controls/Billboard.h"
#include "src/Vfx/VekControl/Controls/ParticleArrays.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// A value over a particle's life: up to eight keys at life fractions 0 .. 1
// in rising order, straight lines between them, the end keys held outside.
struct LifeKeys {
  static constexpr std::uint32_t kMostKeys = 8;

  std::uint32_t count = 0;
  float fraction[kMostKeys] = {};
  float value[kMostKeys][4] = {};
};

// Keys as effect files hold them (native order, 164 bytes): the count, then
// eight {fraction, value[4]}; keys past the count are not read.
struct LifeKeysBlock {
  std::uint32_t count = 1;
  float key[LifeKeys::kMostKeys][5] = {{0.0f, 1.0f, 1.0f, 1.0f, 1.0f}};  // fraction, value[4]
};
static_assert(sizeof(LifeKeysBlock) == 164);

// Colour, size and atlas flipbook over life.
struct OverLifeSettings {
  LifeKeys color;                    // four components
  LifeKeys size;                     // first component
  std::uint32_t flipbookFrames = 0;  // 0: the frame is left alone
};

// Keys come from effect files: 1 to 8 keys, fractions finite, within 0 .. 1
// and not falling, values finite. Anything else is refused.
bool CheckLifeKeys(const LifeKeys& keys);
bool CheckOverLifeSettings(const OverLifeSettings& settings);
// Reads keys from their file form; false (and `out` unchanged) unless
// CheckLifeKeys takes them.
bool ReadLifeKeysBlock(const LifeKeysBlock& in, LifeKeys& out);

// The keys' value at a life fraction (all four components).
void SampleLifeKeys(const LifeKeys& keys, float fraction, float out[4]);

// Sets colour, size and flipbook frame of every particle from its life
// fraction (age / lifetime). Refused settings change nothing (answer false).
bool ApplyOverLife(const OverLifeSettings& settings, const float* lifeFractions, BillboardParticle* particles,
                   std::size_t count);
// The same over particle arrays, with the same bytes (each colour channel
// and the size stream in vector lanes).
bool ApplyOverLife(const OverLifeSettings& settings, const float* lifeFractions,
                   const ParticleArrays& particles, std::size_t count);

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
