#include "src/Vfx/VekControl/Controls/Wander.h"

#include <cmath>
#include <cstring>
#include <new>

#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"
#include "src/Vfx/VekControl/Controls/TransformModules.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr std::uint8_t kWalkMode = 2;
constexpr std::uint8_t kThreeComponents = 3;
constexpr std::uint8_t kSigned = 0;
constexpr std::size_t kSourcesPerMode = 16;

const Vek::Graph::RandomSource& WalkSource() {
  return Vek::Graph::RandomSources[kWalkMode * kSourcesPerMode + kThreeComponents];
}

void Place(WanderData& d, const float* w) {
  d.position = Math::Vector{d.centre.x + d.bounds[0] * w[0], d.centre.y + d.bounds[1] * w[1],
                            d.centre.z + d.bounds[2] * w[2], 1.0f};
}

void InitWander(void* data, void*) {
  auto* d = new (data) WanderData();
  d->centre = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
  d->position = d->centre;
  d->binding.parameters = &d->periodTicks;
  d->binding.mode = kWalkMode;
  d->binding.distribution = kSigned;
}

void UpdateSlot(void* data, void*, float frames) {
  UpdateWander(*static_cast<WanderData*>(data), frames);
}

std::intptr_t Command(void* data, ControlCommand& command) {
  if (data == nullptr || command.code != kValueGet) return 0;
  command.words[0].SetPointer(&static_cast<WanderData*>(data)->position);
  return 0;
}

bool WanderParameters(void* data, const std::uint8_t* block, std::uint32_t size) {
  return ReadWanderBlock(*static_cast<WanderData*>(data), block, size);
}

}  // namespace

bool ReadWanderBlock(WanderData& data, const std::uint8_t* block, std::uint32_t size) {
  if (block == nullptr || size < sizeof(WanderBlock)) return false;
  WanderBlock b;
  std::memcpy(&b, block, sizeof b);
  return SetWanderParameters(data, Math::Vector{b.centre[0], b.centre[1], b.centre[2], 1.0f}, b.bounds,
                             b.periodTicks);
}

bool SetWanderParameters(WanderData& d, const Math::Vector& centre, const float bounds[3],
                         std::int32_t periodTicks) {
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(bounds[i]) || bounds[i] < 0.0f) return false;
  }
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) || periodTicks < 1) {
    return false;
  }
  d.centre = Math::Vector{centre.x, centre.y, centre.z, 1.0f};
  for (int i = 0; i < 3; ++i) d.bounds[i] = bounds[i];
  d.periodTicks = periodTicks;
  d.binding.parameters = &d.periodTicks;  // the data may have been copied
  d.time = 0.0f;
  Place(d, WalkSource().Start(&d.binding, d.state));
  return true;
}

void UpdateWander(WanderData& d, float frames) {
  if (d.periodTicks < 1 || !std::isfinite(frames) || frames < 0.0f) return;
  static_assert(alignof(WanderData) >= 16);
  if (WalkSource().stateSize > WanderData::kStateBytes) return;
  d.binding.parameters = &d.periodTicks;
  d.time += frames;
  Place(d, WalkSource().Sample(&d.binding, d.state, d.time));
}

const ControlModuleDescriptor& WanderDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.dataSize = sizeof(WanderData);
    r.dataAlignment = alignof(WanderData);
    r.instanceSize = sizeof(WanderData);
    r.classPath = kWanderPath;
    r.moduleNumber = kWanderNumber;
    r.functions.initialize = InitWander;
    r.functions.update = UpdateSlot;
    r.functions.command = Command;
    r.functions.parameterBlock = WanderParameters;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
