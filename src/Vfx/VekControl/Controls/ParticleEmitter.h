#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"
#include "src/Vfx/VekControl/Controls/Billboard.h"
#include "src/Vfx/VekControl/Controls/OverLife.h"
#include "src/Vfx/VekControl/Controls/ParticleArrays.h"
#include "src/Vfx/VekControl/Controls/ParticleMotion.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kParticleEmitterPath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/ParticleEmitter";

// A particle emitter: births come from the genesis curve a value slot binds
// to the control (deferred births), each one emitted from the emitter's
// shape through the linked world matrix; every update ages the particles,
// drops those past their life and publishes, per particle, the frames it
// lived of the step and its life fraction. The particles are moved and
// coloured by the motion and over-life modules linked to the emitter
// (ParticleModules.h), listed after it in the unit; an emitter read from the
// older full block runs that block's motion and over-life itself.
//
// Its parameter block, as the effect file holds it (native order, 4-byte
// fields), one of two sizes:
// - 44 bytes (ParticleEmissionBlock): capacity (1 .. 65536 particles), life
//   (ticks, above 0), the emitter (shape 0 point, 1 sphere, 2 box, 3 disc;
//   extent[3], direction[3], cone half angle, speed per frame);
// - 404 bytes or more (ParticleEmitterBlock, the first form effect files
//   had): the same, then the motion (gravity[3], wind[3] per frame squared,
//   drag per frame), colour keys and size keys over life and the flipbook
//   frames, which the emitter runs itself.
// Any other size, or a block failing the checks, is refused whole.
struct ParticleEmissionBlock {
  std::uint32_t capacity = 256;
  float lifeTicks = 30000.0f;
  std::uint32_t shape = 0;
  float extent[3] = {};
  float direction[3] = {0.0f, 1.0f, 0.0f};
  float coneAngle = 0.0f;
  float speed = 0.0f;
};
static_assert(sizeof(ParticleEmissionBlock) == 44);

struct ParticleEmitterBlock {
  std::uint32_t capacity = 256;
  float lifeTicks = 30000.0f;
  std::uint32_t shape = 0;
  float extent[3] = {};
  float direction[3] = {0.0f, 1.0f, 0.0f};
  float coneAngle = 0.0f;
  float speed = 0.0f;
  float gravity[3] = {};
  float wind[3] = {};
  float drag = 0.0f;
  using Keys = LifeKeysBlock;
  Keys color, size;
  std::uint32_t flipbookFrames = 0;
};
static_assert(sizeof(ParticleEmitterBlock) == 404);

inline constexpr std::uint32_t kMostParticles = 65536;

// How a particle looks at birth (life fraction 0): the over-life module
// linked to an emitter keeps it up to date, so that a particle born after a
// step (drawn before its first update) starts with the right colour and size.
struct ParticleLook {
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float size = 1.0f;
  std::uint32_t frame = 0;
};

// The module's output: the live particles, one array per field (the draw
// side reads them, the motion and over-life modules change them; their
// addresses stay for the emitter's life) and, per particle, what the last
// update gave it: the frames it lived of that step (a particle born within
// the step lives only its part) and its life fraction (age / life); and the
// emitter's look at birth.
struct ParticleView {
  ParticleArrays particles;
  std::uint32_t count = 0;
  const float* stepFrames = nullptr;
  const float* lifeFractions = nullptr;
  ParticleLook* birthLook = nullptr;
};

struct ParticleStore;

struct ParticleEmitterData {
  ParticleView view;
  const Math::Matrix* origin = nullptr;  // link 0: the emitter's world matrix (a matrix module)
  EmitterSettings emitter;
  EmitterCone cone;  // made from `emitter` with it
  MotionSettings motion;
  OverLifeSettings overLife;
  float lifeTicks = 30000.0f;
  std::uint32_t capacity = 256;
  std::uint32_t dropped = 0;  // births refused for want of room
  bool ownMotion = true;      // read from the full block: runs `motion` and `overLife` itself
  ParticleLook birthLook;     // without its own over-life: what the over-life module set
  ParticleStore* store = nullptr;
};

enum ParticleEmitterCode : std::int32_t {
  kParticlesGet = 1,  // word 0: the ParticleView's address
};

// Reads a parameter block into `data` (all or nothing).
bool ReadParticleEmitterBlock(ParticleEmitterData& data, const std::uint8_t* block, std::uint32_t size);
const ControlModuleDescriptor& ParticleEmitterDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
