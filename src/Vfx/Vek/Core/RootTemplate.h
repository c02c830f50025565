#pragma once

#include <cstdint>
#include <memory>

#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

class Context;

// Reserved control ids of an effect's root unit.
inline constexpr std::int16_t kMatrixControlId = -1;
inline constexpr std::int16_t kRootControlId = -2;
inline constexpr std::int16_t kLifeControlId = -3;

namespace Control::DefaultLeafControl {

// The default parameters of the three leaf controls of a root unit.
struct LeafLifeParameters {
  float frame = 0.0f;
  float length = 0.0f;
  std::uint8_t running = 1;
};
struct MatrixParameters {
  alignas(16) float position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  alignas(16) float rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  alignas(16) float scale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
};

struct LeafParameterEntry {
  std::int16_t id = 0;
  const void* data = nullptr;
  const VekControl::ControlModuleDescriptor* descriptor = nullptr;
};

// The leaf parameter list of a root without resource parameters: life (-3),
// matrix (-1), colour (-2), with their data in the same block.
struct LeafParamsHeader {
  static constexpr std::int32_t kCount = 3;
  std::int32_t count = kCount;
  LeafParameterEntry entries[kCount];
  alignas(16) LeafLifeParameters life;
  MatrixParameters matrix;
  alignas(16) float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

std::unique_ptr<LeafParamsHeader> CreateLeafParamsHeader_(const VekControl::ControlModuleDescriptor* life,
                                                          const VekControl::ControlModuleDescriptor* matrix,
                                                          const VekControl::ControlModuleDescriptor* colour);

}  // namespace Control::DefaultLeafControl

// What a context's root effect is built with: the three leaf modules and
// their default parameters.
struct RootTemplate {
  Context* context = nullptr;
  const VekControl::ControlModuleDescriptor* life = nullptr;
  const VekControl::ControlModuleDescriptor* matrix = nullptr;
  const VekControl::ControlModuleDescriptor* colour = nullptr;
  std::unique_ptr<Control::DefaultLeafControl::LeafParamsHeader> parameters;
};

// Null unless the three leaf modules are registered.
std::unique_ptr<RootTemplate> CreateRootTemplate(Context& context);

}  // namespace YORB::Ulka::Engine::Vfx::Vek
