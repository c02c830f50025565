#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Math/Vector.h"
#include "src/Vfx/Vek/Graph/RandomSource.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kWanderPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/Wander";

// A smooth random wander around a centre: position = centre + bounds * w,
// w the three-component smooth walk of the value-curve random sources
// (signed, each component within -1 .. 1), drawn from the shared generator.
// Output first.
struct WanderData {
  static constexpr std::size_t kStateBytes = 64;

  Math::Vector position;
  Math::Vector centre;
  float bounds[3] = {};
  std::int32_t periodTicks = 0;  // one swing, in ticks (5000 per frame)
  float time = 0.0f;             // frames since the start
  Vek::Graph::RandomBinding binding{};
  alignas(16) unsigned char state[kStateBytes] = {};
};

// The parameter block as effect files hold it (native order, 28 bytes):
// centre[3], bounds[3] (the walk's reach on each axis), the period in ticks.
// Refused whole when short or when SetWanderParameters refuses it.
struct WanderBlock {
  float centre[3] = {};
  float bounds[3] = {};
  std::int32_t periodTicks = 0;
};
static_assert(sizeof(WanderBlock) == 28);

// Parameters come from effect files: finite, non-negative bounds and a
// period of at least one tick are taken; anything else is refused.
bool SetWanderParameters(WanderData& data, const Math::Vector& centre, const float bounds[3],
                         std::int32_t periodTicks);

bool ReadWanderBlock(WanderData& data, const std::uint8_t* block, std::uint32_t size);

void UpdateWander(WanderData& data, float frames);

const ControlModuleDescriptor& WanderDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
