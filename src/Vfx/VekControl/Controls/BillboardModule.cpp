#include "src/Vfx/VekControl/Controls/BillboardModule.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

struct BillboardStore {
  std::vector<BillboardVertex> vertices;
  std::vector<BillboardParticle> particles;  // the emitter's arrays as records, tinted and scaled
};

namespace {

constexpr std::size_t kParticleLink[] = {offsetof(BillboardData, particles)};
constexpr std::uint32_t kParticleLinkSize[] = {sizeof(ParticleView)};
constexpr std::size_t kRendererReference[] = {offsetof(BillboardData, renderer)};
// Value slot 0 tints, 1 scales.
constexpr std::size_t kValueSlots[] = {offsetof(BillboardData, tint), offsetof(BillboardData, scale)};
constexpr std::uint32_t kColorChannels = 4;
constexpr std::uint32_t kColorOnly = 3;

BillboardData& Data(void* data) {
  return *static_cast<BillboardData*>(data);
}

// Initialisation keeps what the core wrote before it (the link, the slots).
void InitBillboard(void* data, void*) {
  BillboardData& d = Data(data);
  const ParticleView* particles = d.particles;
  const ValueSlot tint = d.tint;
  const ValueSlot scale = d.scale;
  IBillboardRenderer* renderer = d.renderer;
  new (data) BillboardData();
  d.particles = particles;
  d.tint = tint;
  d.scale = scale;
  d.renderer = renderer;
}

void FinalizeBillboard(void* data, void*) {
  BillboardData& d = Data(data);
  delete d.store;
  d.store = nullptr;
  d.output = {};
}

bool BillboardParameters(void* data, const std::uint8_t* block, std::uint32_t size) {
  return ReadBillboardBlock(Data(data), block, size);
}

// The tint of slot 0 as four channels (missing ones 1); false when nothing
// drives it or a value is no finite number.
bool ReadTint(const ValueSlot& slot, float tint[kColorChannels]) {
  if (slot.value == nullptr || slot.components == 0) return false;
  for (std::uint32_t c = 0; c < kColorChannels; ++c) tint[c] = 1.0f;
  if (slot.components == 1) {
    for (std::uint32_t c = 0; c < kColorOnly; ++c) tint[c] = slot.value[0];
  } else {
    const std::uint32_t n = slot.components < kColorChannels ? slot.components : kColorChannels;
    for (std::uint32_t c = 0; c < n; ++c) tint[c] = slot.value[c];
  }
  for (std::uint32_t c = 0; c < kColorChannels; ++c)
    if (!std::isfinite(tint[c])) return false;
  return true;
}

bool ReadScale(const ValueSlot& slot, float& scale) {
  if (slot.value == nullptr || slot.components == 0 || !std::isfinite(slot.value[0])) return false;
  scale = slot.value[0];
  return true;
}

void PrepareBillboard(void* data, void*) {
  BillboardData& d = Data(data);
  d.output.vertices = nullptr;
  d.output.count = 0;
  d.output.blend = d.blend;
  d.output.texture = d.texture;
  if (d.particles == nullptr || d.particles->particles.Empty() || d.particles->count == 0) return;
  if (d.store == nullptr) d.store = new BillboardStore();
  BillboardStore& s = *d.store;
  const std::size_t count = d.particles->count;
  // The quads are built from records: one gather from the emitter's arrays.
  GatherParticles(d.particles->particles, count, s.particles);
  float tint[kColorChannels];
  float scale = 1.0f;
  const bool tinted = ReadTint(d.tint, tint);
  const bool scaled = ReadScale(d.scale, scale);
  if (tinted || scaled) {
    for (BillboardParticle& p : s.particles) {
      if (tinted)
        for (std::uint32_t c = 0; c < kColorChannels; ++c) p.color[c] *= tint[c];
      if (scaled) p.size *= scale;
    }
  }
  const BillboardParticle* source = s.particles.data();
  s.vertices.resize(count * kBillboardCorners);
  const std::size_t written =
      BuildBillboardVertices(source, count, d.axes, d.settings, s.vertices.data(), s.vertices.size());
  d.output.vertices = s.vertices.data();
  d.output.count = static_cast<std::uint32_t>(written);
}

// The quads face the camera the renderer draws with at this moment (a pass
// or screen of its own), so they are built again before they are handed over.
void DrawBillboard(void* data, void* owner) {
  BillboardData& d = Data(data);
  if (d.renderer == nullptr) return;
  if (const Math::Matrix* view = d.renderer->GetView()) d.axes = AxesFromView(*view);
  PrepareBillboard(data, owner);
  if (d.output.vertices != nullptr && d.output.count != 0) d.renderer->DrawBillboards(d.output);
}

std::intptr_t BillboardCommand(void* data, ControlCommand& command) {
  if (data == nullptr) return 0;
  BillboardData& d = Data(data);
  if (command.code == kBillboardGet) {
    command.words[0].SetPointer(&d.output);
  } else if (command.code == kBillboardSetView) {
    if (const auto* view = command.words[0].Pointer<const Math::Matrix>()) d.axes = AxesFromView(*view);
  }
  return 0;
}

}  // namespace

bool ReadBillboardBlock(BillboardData& data, const std::uint8_t* block, std::uint32_t size) {
  constexpr std::uint32_t kWithTexture = sizeof(BillboardBlock) + sizeof(std::int32_t);
  if (block == nullptr || (size != sizeof(BillboardBlock) && size != kWithTexture)) return false;
  BillboardBlock b;
  std::memcpy(&b, block, sizeof b);
  const BillboardSettings settings{b.atlasColumns, b.atlasRows, b.stretch};
  if (!CheckBillboardSettings(settings) || b.blend > static_cast<std::uint32_t>(BillboardBlend::Alpha))
    return false;
  std::int32_t texture = kBillboardNoTexture;
  if (size == kWithTexture) {
    std::memcpy(&texture, block + sizeof b, sizeof texture);
    if (texture < kBillboardNoTexture) return false;
  }
  data.settings = settings;
  data.blend = static_cast<BillboardBlend>(b.blend);
  data.texture = texture;
  return true;
}

const ControlModuleDescriptor& BillboardDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.dataSize = sizeof(BillboardData);
    r.dataAlignment = alignof(BillboardData);
    r.instanceSize = sizeof(BillboardData);
    r.valueSlotTable = {kValueSlots, 2};
    r.linkTable = {kParticleLink, 1};
    r.linkSizes = kParticleLinkSize;
    r.referenceTable = {kRendererReference, 1};
    r.classPath = kBillboardPath;
    r.moduleNumber = kBillboardNumber;
    r.functions.initialize = InitBillboard;
    r.functions.finalize = FinalizeBillboard;
    r.functions.drawPrepare = PrepareBillboard;
    r.functions.draw = DrawBillboard;
    r.functions.parameterBlock = BillboardParameters;
    r.functions.command = BillboardCommand;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
