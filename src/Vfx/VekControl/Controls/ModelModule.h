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

// The model module's parameter block as effect files hold it (native order):
// the shape and the blend (8 bytes), optionally followed by the look (8
// more): flags (bit 0: lit by the unit's lights) and the texture, an index
// among the effect's texture references (-1: none), and optionally by the
// model (8 more): an index among the effect's model references (-1: none;
// the loaded model draws in place of the shape, the shape standing in while
// the effect has no such model) and a spare word that must be 0. An 8-byte
// block draws unlit and untextured.
inline constexpr std::uint32_t kModelFlagLit = 0x1;
inline constexpr std::uint32_t kModelKnownFlags = kModelFlagLit;
inline constexpr std::int32_t kModelNoTexture = -1;

struct ModelBlock {
  std::uint32_t shape = 0;
  std::uint32_t blend = 0;
};
static_assert(sizeof(ModelBlock) == 8);

struct ModelLookBlock {
  std::uint32_t flags = 0;
  std::int32_t texture = kModelNoTexture;
};
static_assert(sizeof(ModelLookBlock) == 8);

inline constexpr std::int32_t kModelNoModel = -1;
struct ModelSourceBlock {
  std::int32_t model = kModelNoModel;
  std::uint32_t spare = 0;
};
static_assert(sizeof(ModelSourceBlock) == 8);

// What the draw side reads (the module's output): which model, where (the
// linked matrix; null: the effect's space as it stands, identity), its
// colour (red, green, blue, alpha; the tint, white without one) and blend.
struct ModelOutput {
  ModelShape shape = ModelShape::Quad;
  ModelBlend blend = ModelBlend::Additive;
  const Math::Matrix* world = nullptr;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool lit = false;
  std::int32_t texture = kModelNoTexture;
  std::int32_t model = kModelNoModel;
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
  bool lit = false;
  std::int32_t texture = kModelNoTexture;
  std::int32_t model = kModelNoModel;
  IModelRenderer* renderer = nullptr;  // reference entry
};

enum ModelCode : std::int32_t {
  kModelGet = 1,  // word 0: the ModelOutput's address
};

// Reads a parameter block into `data` (all or nothing: an unknown shape,
// blend or flag, a texture or model index below -1, a spare word not 0, or
// a size other than 8, 16 or 24 refuses it).
bool ReadModelBlock(ModelData& data, const std::uint8_t* block, std::uint32_t size);
const ControlModuleDescriptor& ModelDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
