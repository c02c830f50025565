#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/VekControl/Controls/Billboard.h"
#include "src/Vfx/VekControl/Controls/ParticleArrays.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// Accelerations in units per frame squared, drag per frame.
struct MotionSettings {
  float gravity[3] = {0.0f, 0.0f, 0.0f};
  float wind[3] = {0.0f, 0.0f, 0.0f};
  float drag = 0.0f;
};

// Parameters come from effect files: every value finite, drag not negative.
bool CheckMotionSettings(const MotionSettings& settings);

// One step of `frames` (semi-implicit Euler): v += (gravity + wind) dt, then
// v *= max(0, 1 - drag dt), then x += v dt. Refused settings or a negative or
// non-finite step move nothing (answer false).
bool StepParticles(BillboardParticle* particles, std::size_t count, const MotionSettings& settings,
                   float frames);

// The same step with each particle's own length (`frames[i]`, as the
// emitter publishes them: a particle born within the step lives only part
// of it). Refused settings move nothing (answer false); a particle whose
// step is negative or no number stays where it is.
bool StepParticlesEach(BillboardParticle* particles, const float* frames, std::size_t count,
                       const MotionSettings& settings);

// The same two steps over particle arrays, with the same bytes: each
// velocity and position array streams once, four particles a vector.
bool StepParticles(const ParticleArrays& particles, std::size_t count, const MotionSettings& settings,
                   float frames);
bool StepParticlesEach(const ParticleArrays& particles, const float* frames, std::size_t count,
                       const MotionSettings& settings);

enum class EmitterShape : std::uint8_t { Point, Sphere, Box, Disc };

// Where new particles start, around the emitter's origin: a sphere of radius
// extent[0], a box of half extents extent[0..2], a disc of radius extent[0]
// in the XZ plane.
struct EmitterSettings {
  EmitterShape shape = EmitterShape::Point;
  float extent[3] = {0.0f, 0.0f, 0.0f};
  float direction[3] = {0.0f, 1.0f, 0.0f};  // the cone's axis, unit length not needed
  float coneAngle = 0.0f;                   // half angle, radians, 0 .. pi
  float speed = 0.0f;
};

bool CheckEmitterSettings(const EmitterSettings& settings);

// What every birth of an emitter shares: the cosine of the cone's half
// angle and the cone's frame (its unit axis and two unit vectors across it).
struct EmitterCone {
  float cosCone = 1.0f;
  float axis[3] = {0.0f, 1.0f, 0.0f};
  float across[3] = {1.0f, 0.0f, 0.0f};
  float across2[3] = {0.0f, 0.0f, 1.0f};
};
EmitterCone MakeEmitterCone(const EmitterSettings& settings);

// A start position (uniform over the shape's volume or area) and a velocity
// (uniform over the cone's cap, at `speed`), drawn from the generator.
void EmitParticle(const EmitterSettings& settings, Common::Random::MersenneTwister& random, float position[3],
                  float velocity[3]);
// The same with the cone made once (MakeEmitterCone of the same settings):
// the same draws and the same bytes, without a cosine and three square roots
// a birth.
void EmitParticle(const EmitterSettings& settings, const EmitterCone& cone,
                  Common::Random::MersenneTwister& random, float position[3], float velocity[3]);

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
