#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kModelPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/Model";

// The models every effect can draw: the effect writer's unit quad (XY plane,
// facing +z) and unit cube.
enum class ModelShape : std::uint32_t { Quad = 0, Cube = 1 };
inline constexpr std::uint32_t kModelShapeCount = 2;

// How the model is blended into the frame.
enum class ModelBlend : std::uint32_t { Additive = 0, Alpha = 1, Opaque = 2 };

// The model module's parameter block as effect files hold it (native order,
// 8 bytes): the shape and the blend.
struct ModelBlock {
  std::uint32_t shape = 0;
  std::uint32_t blend = 0;
};
static_assert(sizeof(ModelBlock) == 8);

// What the draw side reads (the module's output): which model, where (the
// linked matrix; null: the effect's space as it stands, identity), its
// colour (red, green, blue, alpha; the tint, white without one) and blend.
struct ModelOutput {
  ModelShape shape = ModelShape::Quad;
  ModelBlend blend = ModelBlend::Additive;
  const Math::Matrix* world = nullptr;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Who draws the model: the renderer side implements it and the runtime
// points the module's reference entry at it.
class IModelRenderer {
 public:
  virtual ~IModelRenderer() = default;
  virtual void DrawModel(const ModelOutput& output) = 0;
};

// One model of the shape set. Link 0 (optional) is its world matrix, value
// slot 0 tints it (1 float: red, green and blue; 3: per channel; 4: with
// alpha; non-finite values ignored). The draw hands the output to the
// renderer (reference entry `renderer`; nothing is drawn without one).
struct ModelData {
  ModelOutput output;
  const Math::Matrix* world = nullptr;  // link 0
  ValueSlot tint;
  ModelShape shape = ModelShape::Quad;
  ModelBlend blend = ModelBlend::Additive;
  IModelRenderer* renderer = nullptr;  // reference entry
};

enum ModelCode : std::int32_t {
  kModelGet = 1,  // word 0: the ModelOutput's address
};

// Reads a parameter block into `data` (all or nothing: an unknown shape or
// blend refuses it).
bool ReadModelBlock(ModelData& data, const std::uint8_t* block, std::uint32_t size);
const ControlModuleDescriptor& ModelDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
