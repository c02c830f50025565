#include "src/Vfx/VekControl/Controls/ParticleModules.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr std::size_t kMotionLink[] = {offsetof(ParticleMotionData, particles)};
constexpr std::size_t kMotionSlots[] = {offsetof(ParticleMotionData, gust)};
constexpr std::size_t kOverLifeLink[] = {offsetof(ParticleOverLifeData, particles)};
constexpr std::uint32_t kViewLinkSize[] = {sizeof(ParticleView)};
constexpr std::uint32_t kGustAxes = 3;

// Initialisation keeps what the core wrote before it (the link, the slot).
void InitMotion(void* data, void*) {
  auto& d = *static_cast<ParticleMotionData*>(data);
  const ParticleView* particles = d.particles;
  const ValueSlot gust = d.gust;
  new (data) ParticleMotionData();
  d.particles = particles;
  d.gust = gust;
}

void InitOverLife(void* data, void*) {
  auto& d = *static_cast<ParticleOverLifeData*>(data);
  const ParticleView* particles = d.particles;
  new (data) ParticleOverLifeData();
  d.particles = particles;
  const ParticleOverLifeBlock neutral;
  (void)ReadParticleOverLifeBlock(d, reinterpret_cast<const std::uint8_t*>(&neutral), sizeof neutral);
}

bool MotionParameters(void* data, const std::uint8_t* block, std::uint32_t size) {
  return ReadParticleMotionBlock(*static_cast<ParticleMotionData*>(data), block, size);
}

bool OverLifeParameters(void* data, const std::uint8_t* block, std::uint32_t size) {
  return ReadParticleOverLifeBlock(*static_cast<ParticleOverLifeData*>(data), block, size);
}

void MotionUpdate(void* data, void*, float) {
  UpdateParticleMotion(*static_cast<ParticleMotionData*>(data));
}

void OverLifeUpdate(void* data, void*, float) {
  UpdateParticleOverLife(*static_cast<ParticleOverLifeData*>(data));
}

}  // namespace

bool ReadParticleMotionBlock(ParticleMotionData& data, const std::uint8_t* block, std::uint32_t size) {
  if (block == nullptr || size < sizeof(ParticleMotionBlock)) return false;
  ParticleMotionBlock b;
  std::memcpy(&b, block, sizeof b);
  MotionSettings motion;
  std::memcpy(motion.gravity, b.gravity, sizeof motion.gravity);
  std::memcpy(motion.wind, b.wind, sizeof motion.wind);
  motion.drag = b.drag;
  if (!CheckMotionSettings(motion)) return false;
  data.motion = motion;
  return true;
}

bool ReadParticleOverLifeBlock(ParticleOverLifeData& data, const std::uint8_t* block, std::uint32_t size) {
  if (block == nullptr || size < sizeof(ParticleOverLifeBlock)) return false;
  ParticleOverLifeBlock b;
  std::memcpy(&b, block, sizeof b);
  OverLifeSettings overLife;
  overLife.flipbookFrames = b.flipbookFrames;
  if (!ReadLifeKeysBlock(b.color, overLife.color) || !ReadLifeKeysBlock(b.size, overLife.size)) return false;
  data.overLife = overLife;
  return true;
}

void UpdateParticleMotion(ParticleMotionData& d) {
  const ParticleView* view = d.particles;
  if (view == nullptr || view->count == 0 || view->stepFrames == nullptr || view->particles.Empty()) return;
  MotionSettings motion = d.motion;
  if (d.gust.value != nullptr) {
    const std::uint32_t n = d.gust.components < kGustAxes ? d.gust.components : kGustAxes;
    for (std::uint32_t c = 0; c < n; ++c)
      if (std::isfinite(d.gust.value[c])) motion.wind[c] += d.gust.value[c];
  }
  (void)StepParticlesEach(view->particles, view->stepFrames, view->count, motion);
}

void UpdateParticleOverLife(ParticleOverLifeData& d) {
  const ParticleView* view = d.particles;
  if (view == nullptr) return;
  if (view->birthLook != nullptr && CheckOverLifeSettings(d.overLife)) {
    BillboardParticle newborn{};
    const float start = 0.0f;
    (void)ApplyOverLife(d.overLife, &start, &newborn, 1);
    ParticleLook& look = *view->birthLook;
    std::memcpy(look.color, newborn.color, sizeof look.color);
    look.size = newborn.size;
    look.frame = newborn.frame;
  }
  if (view->count == 0 || view->lifeFractions == nullptr || view->particles.Empty()) return;
  (void)ApplyOverLife(d.overLife, view->lifeFractions, view->particles, view->count);
}

const ControlModuleDescriptor& ParticleMotionDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.dataSize = sizeof(ParticleMotionData);
    r.dataAlignment = alignof(ParticleMotionData);
    r.instanceSize = sizeof(ParticleMotionData);
    r.valueSlotTable = {kMotionSlots, 1};
    r.linkTable = {kMotionLink, 1};
    r.linkSizes = kViewLinkSize;
    r.classPath = kParticleMotionPath;
    r.moduleNumber = kParticleMotionNumber;
    r.functions.initialize = InitMotion;
    r.functions.update = MotionUpdate;
    r.functions.parameterBlock = MotionParameters;
    return r;
  }();
  return d;
}

const ControlModuleDescriptor& ParticleOverLifeDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.dataSize = sizeof(ParticleOverLifeData);
    r.dataAlignment = alignof(ParticleOverLifeData);
    r.instanceSize = sizeof(ParticleOverLifeData);
    r.linkTable = {kOverLifeLink, 1};
    r.linkSizes = kViewLinkSize;
    r.classPath = kParticleOverLifePath;
    r.moduleNumber = kParticleOverLifeNumber;
    r.functions.initialize = InitOverLife;
    r.functions.update = OverLifeUpdate;
    r.functions.parameterBlock = OverLifeParameters;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
