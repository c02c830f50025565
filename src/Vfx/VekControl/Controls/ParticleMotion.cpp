#include "src/Vfx/VekControl/Controls/ParticleMotion.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstddef>
#include <limits>

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kUnitFromWord = 1.0f / 4294967296.0f;
constexpr float kLongestStep = std::numeric_limits<float>::max();

float Unit(Common::Random::MersenneTwister& random) {
  // Top 24 bits, so that the float is exact and below 1.
  return static_cast<float>(random.GetUInt32() >> 8) * (kUnitFromWord * 256.0f);
}

bool AllFinite(const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

}  // namespace

bool CheckMotionSettings(const MotionSettings& s) {
  return AllFinite(s.gravity, 3) && AllFinite(s.wind, 3) && std::isfinite(s.drag) && s.drag >= 0.0f;
}

bool StepParticles(BillboardParticle* particles, std::size_t count, const MotionSettings& s, float frames) {
  if (!CheckMotionSettings(s) || !std::isfinite(frames) || frames < 0.0f ||
      (count != 0 && particles == nullptr)) {
    return false;
  }
  const float keep = std::fmax(0.0f, 1.0f - s.drag * frames);
  // Kept in locals: the particles' floats could alias the settings' ones, and
  // the compiler would read them again after every store.
  const float ax = (s.gravity[0] + s.wind[0]) * frames;
  const float ay = (s.gravity[1] + s.wind[1]) * frames;
  const float az = (s.gravity[2] + s.wind[2]) * frames;
  // Four lanes a particle: the velocity with the size after it, the position
  // with the velocity's x after it. The same adds and multiplies in the same
  // order as one float at a time, so the same bytes; the size is put back as
  // it was.
  static_assert(offsetof(BillboardParticle, velocity) ==
                offsetof(BillboardParticle, position) + 3 * sizeof(float));
  static_assert(offsetof(BillboardParticle, size) ==
                offsetof(BillboardParticle, velocity) + 3 * sizeof(float));
  const __m128 accel = _mm_setr_ps(ax, ay, az, 0.0f);
  const __m128 keepLanes = _mm_set1_ps(keep);
  const __m128 framesLanes = _mm_set1_ps(frames);
  const __m128 firstThree = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  for (std::size_t i = 0; i < count; ++i) {
    BillboardParticle& p = particles[i];
    const __m128 velocityAndSize = _mm_loadu_ps(p.velocity);
    const __m128 positionAndX = _mm_loadu_ps(p.position);
    const __m128 v = _mm_mul_ps(_mm_add_ps(velocityAndSize, accel), keepLanes);
    const __m128 moved = _mm_add_ps(positionAndX, _mm_mul_ps(v, framesLanes));
    // The position's fourth lane is the velocity's x: the velocity stored
    // next writes it over with the new one.
    _mm_storeu_ps(p.position, moved);
    _mm_storeu_ps(p.velocity,
                  _mm_or_ps(_mm_and_ps(firstThree, v), _mm_andnot_ps(firstThree, velocityAndSize)));
  }
  return true;
}

bool StepParticlesEach(BillboardParticle* particles, const float* frames, std::size_t count,
                       const MotionSettings& s) {
  if (!CheckMotionSettings(s) || (count != 0 && (particles == nullptr || frames == nullptr))) return false;
  const float ax = s.gravity[0] + s.wind[0];
  const float ay = s.gravity[1] + s.wind[1];
  const float az = s.gravity[2] + s.wind[2];
  const float drag = s.drag;
  for (std::size_t i = 0; i < count; ++i) {
    const float dt = frames[i];
    if (!(dt >= 0.0f && dt <= kLongestStep)) continue;  // negative, infinite or no number
    // The operations of StepParticles, in its order, so that both give the
    // same bytes for the same step.
    const float keep = std::fmax(0.0f, 1.0f - drag * dt);
    BillboardParticle& p = particles[i];
    const float vx = (p.velocity[0] + ax * dt) * keep;
    const float vy = (p.velocity[1] + ay * dt) * keep;
    const float vz = (p.velocity[2] + az * dt) * keep;
    p.velocity[0] = vx;
    p.velocity[1] = vy;
    p.velocity[2] = vz;
    p.position[0] += vx * dt;
    p.position[1] += vy * dt;
    p.position[2] += vz * dt;
  }
  return true;
}

namespace {

// One axis of the uniform step: v = (v + a) * keep, x += v * frames, with
// `a` the acceleration times the step (as StepParticles computes it). The
// arrays are separate (restrict), so the loop runs in vector lanes; the
// same operations lane by lane give the bytes of the record loop.
void StepAxis(float* __restrict x, float* __restrict v, std::size_t count, float a, float keep,
              float frames) {
  for (std::size_t i = 0; i < count; ++i) {
    const float moved = (v[i] + a) * keep;
    v[i] = moved;
    x[i] += moved * frames;
  }
}

}  // namespace

bool StepParticles(const ParticleArrays& p, std::size_t count, const MotionSettings& s, float frames) {
  if (!CheckMotionSettings(s) || !std::isfinite(frames) || frames < 0.0f || (count != 0 && p.Empty())) {
    return false;
  }
  const float keep = std::fmax(0.0f, 1.0f - s.drag * frames);
  for (int c = 0; c < 3; ++c)
    StepAxis(p.position[c], p.velocity[c], count, (s.gravity[c] + s.wind[c]) * frames, keep, frames);
  return true;
}

bool StepParticlesEach(const ParticleArrays& p, const float* frames, std::size_t count,
                       const MotionSettings& s) {
  if (!CheckMotionSettings(s) || (count != 0 && (p.Empty() || frames == nullptr))) return false;
  const float acceleration[3] = {s.gravity[0] + s.wind[0], s.gravity[1] + s.wind[1],
                                 s.gravity[2] + s.wind[2]};
  const float drag = s.drag;
  for (std::size_t i = 0; i < count; ++i) {
    const float dt = frames[i];
    if (!(dt >= 0.0f && dt <= kLongestStep)) continue;  // negative, infinite or no number
    const float keep = std::fmax(0.0f, 1.0f - drag * dt);
    for (int c = 0; c < 3; ++c) {
      const float v = (p.velocity[c][i] + acceleration[c] * dt) * keep;
      p.velocity[c][i] = v;
      p.position[c][i] += v * dt;
    }
  }
  return true;
}

bool CheckEmitterSettings(const EmitterSettings& s) {
  if (!AllFinite(s.extent, 3) || !AllFinite(s.direction, 3) || !std::isfinite(s.coneAngle) ||
      !std::isfinite(s.speed)) {
    return false;
  }
  if (s.extent[0] < 0.0f || s.extent[1] < 0.0f || s.extent[2] < 0.0f) return false;
  if (s.coneAngle < 0.0f || s.coneAngle > kPi) return false;
  const float length2 =
      s.direction[0] * s.direction[0] + s.direction[1] * s.direction[1] + s.direction[2] * s.direction[2];
  return length2 > 0.0f &&
         static_cast<std::uint8_t>(s.shape) <= static_cast<std::uint8_t>(EmitterShape::Disc);
}

EmitterCone MakeEmitterCone(const EmitterSettings& s) {
  EmitterCone cone;
  cone.cosCone = std::cos(s.coneAngle);
  const float length = std::sqrt(s.direction[0] * s.direction[0] + s.direction[1] * s.direction[1] +
                                 s.direction[2] * s.direction[2]);
  const float a[3] = {s.direction[0] / length, s.direction[1] / length, s.direction[2] / length};
  // Two unit vectors across the axis.
  const float helper[3] = {std::fabs(a[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(a[0]) < 0.9f ? 0.0f : 1.0f, 0.0f};
  float b[3] = {a[1] * helper[2] - a[2] * helper[1], a[2] * helper[0] - a[0] * helper[2],
                a[0] * helper[1] - a[1] * helper[0]};
  const float bl = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  for (float& c : b) c /= bl;
  const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int k = 0; k < 3; ++k) {
    cone.axis[k] = a[k];
    cone.across[k] = b[k];
    cone.across2[k] = c[k];
  }
  return cone;
}

void EmitParticle(const EmitterSettings& s, Common::Random::MersenneTwister& random, float position[3],
                  float velocity[3]) {
  EmitParticle(s, MakeEmitterCone(s), random, position, velocity);
}

void EmitParticle(const EmitterSettings& s, const EmitterCone& cone, Common::Random::MersenneTwister& random,
                  float position[3], float velocity[3]) {
  position[0] = position[1] = position[2] = 0.0f;
  switch (s.shape) {
    case EmitterShape::Point:
      break;
    case EmitterShape::Sphere: {
      // Direction uniform on the sphere, radius by the cube root for a uniform volume.
      const float z = 2.0f * Unit(random) - 1.0f;
      const float phi = 2.0f * kPi * Unit(random);
      const float r = s.extent[0] * std::cbrt(Unit(random));
      const float ring = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
      position[0] = r * ring * std::cos(phi);
      position[1] = r * ring * std::sin(phi);
      position[2] = r * z;
      break;
    }
    case EmitterShape::Box:
      for (int k = 0; k < 3; ++k) position[k] = s.extent[k] * (2.0f * Unit(random) - 1.0f);
      break;
    case EmitterShape::Disc: {
      const float r = s.extent[0] * std::sqrt(Unit(random));
      const float phi = 2.0f * kPi * Unit(random);
      position[0] = r * std::cos(phi);
      position[2] = r * std::sin(phi);
      break;
    }
  }
  // Uniform over the cap: cos(theta) uniform in [cos(cone), 1].
  const float cosTheta = 1.0f - Unit(random) * (1.0f - cone.cosCone);
  const float sinTheta = std::sqrt(std::fmax(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = 2.0f * kPi * Unit(random);
  const float cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  for (int k = 0; k < 3; ++k) {
    velocity[k] =
        s.speed * (cosTheta * cone.axis[k] + sinTheta * (cosPhi * cone.across[k] + sinPhi * cone.across2[k]));
  }
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
