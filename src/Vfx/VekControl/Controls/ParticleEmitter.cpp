#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Vfx/Vek/Graph/RandomSource.h"
#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// The particles in arrays of their own (`buffer`, sized for the emitter's
// capacity once), with each one's age and, for a particle born within the
// coming step, the ticks it lives of that step (-1: the whole step); after
// an update, the frames each lived of it and its life fraction.
struct ParticleStore {
  explicit ParticleStore(std::uint32_t capacity) : buffer(capacity) {
    for (std::vector<float>* v : {&ages, &pending, &steps, &fractions}) v->reserve(capacity);
  }
  ParticleBuffer buffer;
  std::size_t count = 0;
  std::vector<float> ages;
  std::vector<float> pending;
  std::vector<float> steps;
  std::vector<float> fractions;
};

namespace {

constexpr float kTicksPerFrame = static_cast<float>(Engine::Common::kTicksPerEffectFrame);
constexpr std::uint32_t kEmitterLanes = 4;
constexpr std::size_t kOriginLink[] = {offsetof(ParticleEmitterData, origin)};
constexpr std::uint32_t kOriginLinkSize[] = {sizeof(Math::Matrix)};

ParticleEmitterData& EmitterData(void* data) {
  return *static_cast<ParticleEmitterData*>(data);
}

void SetEmitterDefaults(ParticleEmitterData& d) {
  const ParticleEmitterBlock defaults;
  (void)ReadParticleEmitterBlock(d, reinterpret_cast<const std::uint8_t*>(&defaults), sizeof defaults);
}

// Initialisation keeps the link the core resolved before it.
void InitEmitter(void* data, void*) {
  ParticleEmitterData& d = EmitterData(data);
  const Math::Matrix* origin = d.origin;
  new (data) ParticleEmitterData();
  d.origin = origin;
  d.view.birthLook = &d.birthLook;
  SetEmitterDefaults(d);
}

void FinalizeEmitter(void* data, void*) {
  ParticleEmitterData& d = EmitterData(data);
  delete d.store;
  d.store = nullptr;
  d.view = {};
  d.view.birthLook = &d.birthLook;
}

bool EmitterParameters(void* data, const std::uint8_t* block, std::uint32_t size) {
  ParticleEmitterData& d = EmitterData(data);
  if (d.store != nullptr) return false;  // the pool is sized: parameters come before births
  return ReadParticleEmitterBlock(d, block, size);
}

// The step and fraction arrays run with the particles (a birth after the
// update has lived nothing of it and is at fraction 0).
void PublishParticles(ParticleEmitterData& d) {
  ParticleStore& s = *d.store;
  s.steps.resize(s.count, 0.0f);
  s.fractions.resize(s.count, 0.0f);
  d.view = {s.buffer.Arrays(), static_cast<std::uint32_t>(s.count), s.steps.data(), s.fractions.data(),
            &d.birthLook};
}

void TransformByOrigin(const Math::Matrix* m, float v[3], float w) {
  if (m == nullptr) return;
  float out[3];
  for (int c = 0; c < 3; ++c)
    out[c] = v[0] * m->m[0][c] + v[1] * m->m[1][c] + v[2] * m->m[2][c] + w * m->m[3][c];
  std::memcpy(v, out, sizeof out);
}

bool EmitterBirth(void* data, void*, float frames, bool withinStep) {
  ParticleEmitterData& d = EmitterData(data);
  if (d.store == nullptr) d.store = new ParticleStore(d.capacity);
  ParticleStore& s = *d.store;
  if (s.count >= d.capacity) {
    ++d.dropped;  // a full pool skips the birth; the effect's other births go on
    return true;
  }
  BillboardParticle p{};
  EmitParticle(d.emitter, d.cone, Vek::Graph::RandomGenerator(), p.position, p.velocity);
  TransformByOrigin(d.origin, p.position, 1.0f);
  TransformByOrigin(d.origin, p.velocity, 0.0f);
  if (d.ownMotion) {
    float start[4];
    SampleLifeKeys(d.overLife.color, 0.0f, start);
    std::memcpy(p.color, start, sizeof p.color);
    SampleLifeKeys(d.overLife.size, 0.0f, start);
    p.size = start[0];
  } else {
    std::memcpy(p.color, d.birthLook.color, sizeof p.color);
    p.size = d.birthLook.size;
    p.frame = d.birthLook.frame;
  }
  s.buffer.Arrays().Set(s.count, p);
  ++s.count;
  s.ages.push_back(0.0f);
  s.pending.push_back(withinStep ? std::fmax(0.0f, frames) : -1.0f);
  // It has lived nothing of the last update: no step, fraction 0.
  s.steps.push_back(0.0f);
  s.fractions.push_back(0.0f);
  PublishParticles(d);
  return true;
}

void UpdateEmitter(void* data, void*, float ticks) {
  ParticleEmitterData& d = EmitterData(data);
  if (d.store == nullptr || !(ticks >= 0.0f)) return;
  ParticleStore& s = *d.store;
  const ParticleArrays& particles = s.buffer.Arrays();
  const std::size_t n = s.count;
  // A particle born within this step lives only its part of it. Births
  // append, so those are the last ones: the others live the whole step.
  s.steps.resize(n);
  const float wholeStep = ticks / kTicksPerFrame;
  float* ages = s.ages.data();
  float* steps = s.steps.data();
  float* pending = s.pending.data();
  std::size_t whole = n;
  while (whole > 0 && pending[whole - 1] >= 0.0f) --whole;
  for (std::size_t i = 0; i < whole; ++i) {
    ages[i] += ticks;
    steps[i] = wholeStep;
  }
  for (std::size_t i = whole; i < n; ++i) {
    steps[i] = pending[i] / kTicksPerFrame;
    ages[i] += pending[i];
    pending[i] = -1.0f;
  }
  if (d.ownMotion) {
    // The bytes StepParticlesEach would give, without a step to read per
    // particle for the whole ones.
    (void)StepParticles(particles, whole, d.motion, wholeStep);
    (void)StepParticlesEach(particles.From(whole), steps + whole, n - whole, d.motion);
  }
  // Those past their life go (the last one takes the place). The live count
  // is kept here and the arrays cut once at the end. Four living particles
  // pass at once (one compare of four ages; no number counts as past its
  // life, as below). An emitter running its own over-life writes every
  // colour and size again below: its moves leave them.
  const float life = d.lifeTicks;
  const __m128 lifeLanes = _mm_set1_ps(life);
  constexpr int kAllLiving = (1 << kEmitterLanes) - 1;
  const bool recolour = d.ownMotion && CheckOverLifeSettings(d.overLife);
  std::size_t live = n;
  for (std::size_t i = 0; i < live;) {
    if (i + kEmitterLanes <= live &&
        _mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(ages + i), lifeLanes)) == kAllLiving) {
      i += kEmitterLanes;
      continue;
    }
    if (ages[i] < life) {
      ++i;
      continue;
    }
    --live;
    if (recolour) {
      particles.MoveAllButColorAndSize(i, live);
    } else {
      particles.Move(i, live);
    }
    ages[i] = ages[live];
    pending[i] = pending[live];
    steps[i] = steps[live];
  }
  s.count = live;
  s.ages.resize(live);
  s.pending.resize(live);
  s.steps.resize(live);
  s.fractions.resize(live);
  const float inverseLife = 1.0f / life;
  float* fractions = s.fractions.data();
  ages = s.ages.data();
  for (std::size_t i = 0; i < live; ++i) fractions[i] = ages[i] * inverseLife;
  if (d.ownMotion) (void)ApplyOverLife(d.overLife, fractions, particles, live);
  PublishParticles(d);
}

// One axis of the box, one particle after the other.
void SideInOrder(const ParticleArrays& p, std::uint32_t count, int axis, float& lo, float& hi) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const float reach = 0.5f * std::fabs(p.size[i]);
    const float low = p.position[axis][i] - reach, high = p.position[axis][i] + reach;
    lo = i == 0 || low < lo ? low : lo;
    hi = i == 0 || high > hi ? high : hi;
  }
}

// The box around the live particles (each as far as half its size reaches);
// without particles, the point of the emitter's origin.
void EmitterBounds(const void* data, void*, Vek::Graph::UnitBounds& out) {
  const ParticleEmitterData& d = *static_cast<const ParticleEmitterData*>(data);
  Vek::Graph::ResetUnitBounds(out);
  float lo[3] = {}, hi[3] = {};
  if (d.origin != nullptr)
    for (int c = 0; c < 3; ++c) lo[c] = hi[c] = d.origin->m[3][c];
  const ParticleArrays& p = d.view.particles;
  const std::uint32_t count = d.view.count;
  if (count != 0 && !p.Empty()) {
    // The first particle starts the box; the others only widen it, four at
    // a time: a lane takes the new side only when it is below (above) the
    // lane's, as a compare and select would, and the lanes meet the same way
    // at the end.
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const auto reachOf = [&](__m128 size) { return _mm_mul_ps(half, _mm_andnot_ps(signBit, size)); };
    const __m128 firstReach = _mm_set1_ps(0.5f * std::fabs(p.size[0]));
    __m128 low[3], high[3];
    for (int c = 0; c < 3; ++c) {
      const __m128 first = _mm_set1_ps(p.position[c][0]);
      low[c] = _mm_sub_ps(first, firstReach);
      high[c] = _mm_add_ps(first, firstReach);
    }
    std::uint32_t i = 1;
    for (; i + kEmitterLanes <= count; i += kEmitterLanes) {
      const __m128 reach = reachOf(_mm_loadu_ps(p.size + i));
      for (int c = 0; c < 3; ++c) {
        const __m128 at = _mm_loadu_ps(p.position[c] + i);
        low[c] = _mm_min_ps(_mm_sub_ps(at, reach), low[c]);
        high[c] = _mm_max_ps(_mm_add_ps(at, reach), high[c]);
      }
    }
    for (; i < count; ++i) {
      const __m128 reach = _mm_set1_ps(0.5f * std::fabs(p.size[i]));
      for (int c = 0; c < 3; ++c) {
        const __m128 at = _mm_set1_ps(p.position[c][i]);
        low[c] = _mm_min_ps(_mm_sub_ps(at, reach), low[c]);
        high[c] = _mm_max_ps(_mm_add_ps(at, reach), high[c]);
      }
    }
    for (int c = 0; c < 3; ++c) {
      float lanes[kEmitterLanes];
      _mm_storeu_ps(lanes, low[c]);
      lo[c] = lanes[0];
      for (std::uint32_t k = 1; k < kEmitterLanes; ++k) lo[c] = lanes[k] < lo[c] ? lanes[k] : lo[c];
      _mm_storeu_ps(lanes, high[c]);
      hi[c] = lanes[0];
      for (std::uint32_t k = 1; k < kEmitterLanes; ++k) hi[c] = lanes[k] > hi[c] ? lanes[k] : hi[c];
      // Equal sides keep the one met first. Only zeros (+0 and -0) are equal
      // yet differ, and lanes meet them out of order: such a side is walked
      // again one particle at a time.
      if (lo[c] == 0.0f || hi[c] == 0.0f) SideInOrder(p, count, c, lo[c], hi[c]);
    }
  }
  std::memcpy(out.boxMin, lo, sizeof lo);
  std::memcpy(out.boxMax, hi, sizeof hi);
}

std::intptr_t EmitterCommand(void* data, ControlCommand& command) {
  if (data == nullptr || command.code != kParticlesGet) return 0;
  command.words[0].SetPointer(&EmitterData(data).view);
  return 0;
}

}  // namespace

bool ReadParticleEmitterBlock(ParticleEmitterData& data, const std::uint8_t* block, std::uint32_t size) {
  const bool full = size >= sizeof(ParticleEmitterBlock);
  if (block == nullptr || (!full && size != sizeof(ParticleEmissionBlock))) return false;
  // The emission fields lead both forms.
  ParticleEmitterBlock b;
  std::memcpy(&b, block, full ? sizeof b : sizeof(ParticleEmissionBlock));
  if (b.capacity == 0 || b.capacity > kMostParticles || !std::isfinite(b.lifeTicks) || b.lifeTicks <= 0.0f ||
      b.shape > static_cast<std::uint32_t>(EmitterShape::Disc))
    return false;
  EmitterSettings emitter;
  emitter.shape = static_cast<EmitterShape>(b.shape);
  std::memcpy(emitter.extent, b.extent, sizeof emitter.extent);
  std::memcpy(emitter.direction, b.direction, sizeof emitter.direction);
  emitter.coneAngle = b.coneAngle;
  emitter.speed = b.speed;
  if (!CheckEmitterSettings(emitter)) return false;
  // The emission form leaves motion and colour to their modules: the
  // emitter keeps neutral ones for the start colour and size of a birth.
  MotionSettings motion;
  OverLifeSettings overLife;
  const ParticleEmitterBlock neutral;
  (void)ReadLifeKeysBlock(neutral.color, overLife.color);
  (void)ReadLifeKeysBlock(neutral.size, overLife.size);
  if (full) {
    std::memcpy(motion.gravity, b.gravity, sizeof motion.gravity);
    std::memcpy(motion.wind, b.wind, sizeof motion.wind);
    motion.drag = b.drag;
    overLife.flipbookFrames = b.flipbookFrames;
    if (!CheckMotionSettings(motion) || !ReadLifeKeysBlock(b.color, overLife.color) ||
        !ReadLifeKeysBlock(b.size, overLife.size) || !CheckOverLifeSettings(overLife))
      return false;
  }
  data.capacity = b.capacity;
  data.lifeTicks = b.lifeTicks;
  data.emitter = emitter;
  data.cone = MakeEmitterCone(emitter);
  data.motion = motion;
  data.overLife = overLife;
  data.ownMotion = full;
  return true;
}

const ControlModuleDescriptor& ParticleEmitterDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.flags = kModuleFlagGenesis;
    r.dataSize = sizeof(ParticleEmitterData);
    r.dataAlignment = alignof(ParticleEmitterData);
    r.instanceSize = sizeof(ParticleEmitterData);
    r.linkTable = {kOriginLink, 1};
    r.linkSizes = kOriginLinkSize;
    r.classPath = kParticleEmitterPath;
    r.moduleNumber = kParticleEmitterNumber;
    r.functions.initialize = InitEmitter;
    r.functions.finalize = FinalizeEmitter;
    r.functions.update = UpdateEmitter;
    r.functions.deferredBirth = EmitterBirth;
    r.functions.parameterBlock = EmitterParameters;
    r.functions.command = EmitterCommand;
    r.functions.bounds = EmitterBounds;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
