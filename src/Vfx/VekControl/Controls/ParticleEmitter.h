#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"
#include "src/Vfx/VekControl/Controls/Billboard.h"
#include "src/Vfx/VekControl/Controls/OverLife.h"
#include "src/Vfx/VekControl/Controls/ParticleMotion.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kParticleEmitterPath[] =
    "YORB/Ulka/Engine/Vfx/VekControl/Controls/ParticleEmitter";

// A particle system in one control: births come from the genesis curve a
// value slot binds to the control (deferred births), each one emitted from
// the emitter's shape through the linked world matrix; every update moves
// the particles (gravity, wind, drag), ages them, drops those past their
// life and sets colour, size and flipbook frame over life.
//
// Its parameter block, as the effect file holds it (native order, 4-byte
// fields, 404 bytes; ParticleEmitterBlock): capacity (1 .. 65536 particles),
// life (ticks, above 0), the emitter (shape 0 point, 1 sphere, 2 box, 3 disc;
// extent[3], direction[3], cone half angle, speed per frame), the motion
// (gravity[3], wind[3] per frame squared, drag per frame), colour keys and
// size keys over life (count, then eight {fraction, value[4]}), flipbook
// frames. A block that is short or fails the checks is refused whole.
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
  struct Keys {
    std::uint32_t count = 1;
    float key[LifeKeys::kMostKeys][5] = {{0.0f, 1.0f, 1.0f, 1.0f, 1.0f}};  // fraction, value[4]
  } color, size;
  std::uint32_t flipbookFrames = 0;
};
static_assert(sizeof(ParticleEmitterBlock) == 404);

inline constexpr std::uint32_t kMostParticles = 65536;

// What the draw side reads (the module's output): the live particles.
struct ParticleView {
  const BillboardParticle* particles = nullptr;
  std::uint32_t count = 0;
};

struct ParticleStore;

struct ParticleEmitterData {
  ParticleView view;
  const Math::Matrix* origin = nullptr;  // link 0: the emitter's world matrix (a matrix module)
  EmitterSettings emitter;
  MotionSettings motion;
  OverLifeSettings overLife;
  float lifeTicks = 30000.0f;
  std::uint32_t capacity = 256;
  std::uint32_t dropped = 0;  // births refused for want of room
  ParticleStore* store = nullptr;
};

enum ParticleEmitterCode : std::int32_t {
  kParticlesGet = 1,  // word 0: the ParticleView's address
};

// Reads a parameter block into `data` (all or nothing).
bool ReadParticleEmitterBlock(ParticleEmitterData& data, const std::uint8_t* block, std::uint32_t size);
const ControlModuleDescriptor& ParticleEmitterDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
