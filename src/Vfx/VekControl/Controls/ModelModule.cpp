#include "src/Vfx/VekControl/Controls/ModelModule.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

namespace {

constexpr std::size_t kModelWorldLink[] = {offsetof(ModelData, world)};
constexpr std::uint32_t kModelWorldLinkSizes[] = {sizeof(Math::Matrix)};
constexpr std::size_t kModelRendererReference[] = {offsetof(ModelData, renderer)};
constexpr std::size_t kModelValueSlots[] = {offsetof(ModelData, tint)};
constexpr std::uint32_t kModelColorChannels = 4;
constexpr std::uint32_t kModelColorOnly = 3;

ModelData& ModelDataOf(void* data) {
  return *static_cast<ModelData*>(data);
}

// Initialisation keeps what the core wrote before it (the link, the slot,
// the reference).
void InitModel(void* data, void*) {
  ModelData& d = ModelDataOf(data);
  const Math::Matrix* world = d.world;
  const ValueSlot tint = d.tint;
  IModelRenderer* renderer = d.renderer;
  new (data) ModelData();
  d.world = world;
  d.tint = tint;
  d.renderer = renderer;
}

bool ModelParameterBlock(void* data, const std::uint8_t* block, std::uint32_t size) {
  return ReadModelBlock(ModelDataOf(data), block, size);
}

// The colour of slot 0 (white without one, or when a value is no finite
// number).
void ReadModelTint(const ValueSlot& slot, float color[kModelColorChannels]) {
  for (std::uint32_t c = 0; c < kModelColorChannels; ++c) color[c] = 1.0f;
  if (slot.value == nullptr || slot.components == 0) return;
  float tint[kModelColorChannels] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (slot.components == 1) {
    for (std::uint32_t c = 0; c < kModelColorOnly; ++c) tint[c] = slot.value[0];
  } else {
    const std::uint32_t n = slot.components < kModelColorChannels ? slot.components : kModelColorChannels;
    for (std::uint32_t c = 0; c < n; ++c) tint[c] = slot.value[c];
  }
  for (std::uint32_t c = 0; c < kModelColorChannels; ++c)
    if (!std::isfinite(tint[c])) return;
  for (std::uint32_t c = 0; c < kModelColorChannels; ++c) color[c] = tint[c];
}

void PrepareModel(void* data, void*) {
  ModelData& d = ModelDataOf(data);
  d.output.shape = d.shape;
  d.output.blend = d.blend;
  d.output.world = d.world;
  d.output.lit = d.lit;
  d.output.texture = d.texture;
  d.output.model = d.model;
  ReadModelTint(d.tint, d.output.color);
}

void DrawModelControl(void* data, void* owner) {
  ModelData& d = ModelDataOf(data);
  if (d.renderer == nullptr) return;
  PrepareModel(data, owner);
  d.renderer->DrawModel(d.output);
}

std::intptr_t ModelCommand(void* data, ControlCommand& command) {
  if (data == nullptr) return 0;
  if (command.code == kModelGet) command.words[0].SetPointer(&ModelDataOf(data).output);
  return 0;
}

}  // namespace

bool ReadModelBlock(ModelData& data, const std::uint8_t* block, std::uint32_t size) {
  constexpr std::uint32_t kWithLook = sizeof(ModelBlock) + sizeof(ModelLookBlock);
  constexpr std::uint32_t kWithModel = kWithLook + sizeof(ModelSourceBlock);
  if (block == nullptr || (size != sizeof(ModelBlock) && size != kWithLook && size != kWithModel))
    return false;
  ModelBlock b;
  std::memcpy(&b, block, sizeof b);
  if (b.shape >= kModelShapeCount || b.blend > static_cast<std::uint32_t>(ModelBlend::Opaque)) return false;
  ModelLookBlock look;
  if (size >= kWithLook) {
    std::memcpy(&look, block + sizeof b, sizeof look);
    if ((look.flags & ~kModelKnownFlags) != 0 || look.texture < kModelNoTexture) return false;
  }
  ModelSourceBlock source;
  if (size == kWithModel) {
    std::memcpy(&source, block + kWithLook, sizeof source);
    if (source.model < kModelNoModel || source.spare != 0) return false;
  }
  data.shape = static_cast<ModelShape>(b.shape);
  data.blend = static_cast<ModelBlend>(b.blend);
  data.lit = (look.flags & kModelFlagLit) != 0;
  data.texture = look.texture;
  data.model = source.model;
  return true;
}

const ControlModuleDescriptor& ModelDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.dataSize = sizeof(ModelData);
    r.dataAlignment = alignof(ModelData);
    r.instanceSize = sizeof(ModelData);
    r.valueSlotTable = {kModelValueSlots, 1};
    r.linkTable = {kModelWorldLink, 1};
    r.linkSizes = kModelWorldLinkSizes;
    r.referenceTable = {kModelRendererReference, 1};
    r.classPath = kModelPath;
    r.moduleNumber = kModelNumber;
    r.functions.initialize = InitModel;
    r.functions.drawPrepare = PrepareModel;
    r.functions.draw = DrawModelControl;
    r.functions.parameterBlock = ModelParameterBlock;
    r.functions.command = ModelCommand;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
