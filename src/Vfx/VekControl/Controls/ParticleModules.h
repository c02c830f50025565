#pragma once

#include <cstdint>

#include "src/Vfx/VekControl/ControlModuleDescriptor.h"
#include "src/Vfx/VekControl/Controls/OverLife.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "src/Vfx/VekControl/Controls/ParticleMotion.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kParticleMotionPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/ParticleMotion";
inline constexpr const char kParticleOverLifePath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/ParticleOverLife";

// The motion module's parameter block (native order, 28 bytes): gravity[3]
// and wind[3] in units per frame squared, drag per frame (not negative).
// Refused whole when short or not finite.
struct ParticleMotionBlock {
  float gravity[3] = {};
  float wind[3] = {};
  float drag = 0.0f;
};
static_assert(sizeof(ParticleMotionBlock) == 28);

// Moves the particles of the emitter it links to (link 0, the emitter's
// ParticleView), each by the frames it lived of the emitter's last update:
// v += (gravity + wind) dt, v *= max(0, 1 - drag dt), x += v dt. Value
// slot 0 adds a gust to the wind (1 to 3 floats: x, y, z; non-finite values
// ignored). Listed after its emitter in the unit.
struct ParticleMotionData {
  MotionSettings motion;
  const ParticleView* particles = nullptr;  // link 0
  ValueSlot gust;
};

// The over-life module's parameter block (native order, 332 bytes): colour
// keys and size keys over life (LifeKeysBlock each) and the flipbook frames
// (0: the atlas cell is left alone). Refused whole when short or failing
// CheckLifeKeys.
struct ParticleOverLifeBlock {
  LifeKeysBlock color;
  LifeKeysBlock size;
  std::uint32_t flipbookFrames = 0;
};
static_assert(sizeof(ParticleOverLifeBlock) == 332);

// Sets colour, size and flipbook cell of the particles of the emitter it
// links to (link 0) from their life fractions (ApplyOverLife), and the
// emitter's look at birth (fraction 0). Listed after its emitter (and after
// the motion) in the unit.
struct ParticleOverLifeData {
  OverLifeSettings overLife;
  const ParticleView* particles = nullptr;  // link 0
};

// Read a parameter block into `data` (all or nothing).
bool ReadParticleMotionBlock(ParticleMotionData& data, const std::uint8_t* block, std::uint32_t size);
bool ReadParticleOverLifeBlock(ParticleOverLifeData& data, const std::uint8_t* block, std::uint32_t size);

// One update of each (what the module's update function runs).
void UpdateParticleMotion(ParticleMotionData& data);
void UpdateParticleOverLife(ParticleOverLifeData& data);

const ControlModuleDescriptor& ParticleMotionDescriptor();
const ControlModuleDescriptor& ParticleOverLifeDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
