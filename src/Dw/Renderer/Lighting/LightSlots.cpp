#include "src/Dw/Renderer/Lighting/LightSlots.h"

#include <cstring>
#include <vector>

#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

struct TypeCounts {
  int directional = 0;
  int point = 0;
  int spot = 0;
  void Count(const LightNode* light) {
    if (light == nullptr) return;
    switch (light->GetType()) {
      case LightType::DIRECTIONAL:
        ++directional;
        break;
      case LightType::POINT:
        ++point;
        break;
      case LightType::SPOT:
        ++spot;
        break;
      default:
        break;
    }
  }
  std::uint32_t Code() const {
    return (LightSlots::Thermometer(directional) << LightSlots::kDirectionalShift) |
           (LightSlots::Thermometer(point) << LightSlots::kPointShift) |
           (LightSlots::Thermometer(spot) << LightSlots::kSpotShift);
  }
};

}  // namespace

LightSlots::LightSlots() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void LightSlots::Reset() {
  count = 0;
  perPixelCount = 0;
  perVertexCount = 0;
  for (std::int32_t& c : slotUseCounters) c = 0;
}

void LightSlots::Clear() {
  for (LightSlotEntry& slot : slots) slot.light = nullptr;
  count = 0;
}

void LightSlots::AddAmbient(const Math::Vector& colour) {
  ambient += colour;
}

bool LightSlots::Add(LightNode* light, std::uint8_t kind) {
  if (light == nullptr) return false;
  if (light->GetType() == LightType::AMBIENT) {
    Math::Vector scaled;
    light->GetColor().Scale(scaled, light->GetIntensity());
    ambient += scaled;
    return false;
  }
  std::uint8_t& kindCount = kind == kPerVertex ? perVertexCount : perPixelCount;
  if (count >= kSlots || kindCount >= kPerKindLimit) return false;
  LightSlotEntry& slot = slots[count];
  slot.colourScale = Math::Vector{1.0f, 1.0f, 1.0f, 1.0f};
  slot.vector = Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
  slot.light = light;
  slotKind[count] = kind;
  ++count;
  ++kindCount;
  return true;
}

std::uint32_t LightSlots::Thermometer(int n) {
  if (n <= 0) return 0;
  if (n > kPerKindLimit) n = kPerKindLimit;
  return (1u << n) - 1u;
}

void LightSlots::ComputeShaderKeys(ShaderRequirement& vertex, ShaderRequirement& pixel,
                                   const DrawTag* tag) const {
  TypeCounts vertexCounts;
  TypeCounts pixelCounts;
  if (tag != nullptr) {
    // A tag's own light lists are vectors of light pointers.
    const auto* lists = static_cast<const std::vector<LightNode*>*>(tag->GetLightLists());
    const std::int32_t listCount = lists != nullptr ? tag->GetLightListCount() : 0;
    for (std::int32_t i = 0; i < listCount; ++i)
      for (const LightNode* light : lists[i]) pixelCounts.Count(light);
  }
  const int used = count < kSlots ? count : kSlots;
  for (int i = 0; i < used; ++i) {
    if (slotKind[i] != kPerVertex) pixelCounts.Count(slots[i].light);
    if (slotKind[i] != kPerPixel) vertexCounts.Count(slots[i].light);
  }
  vertex.required0 = (vertex.required0 & ~kLightFieldsMask) | vertexCounts.Code();
  pixel.required0 = (pixel.required0 & ~kLightFieldsMask) | pixelCounts.Code();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
