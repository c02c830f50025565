#pragma once

// A drawable's lights for one frame: the ambient sum and up to eight lights,
// at most four lit per pixel and four per vertex. The light gatherer fills
// it, the draw context points at the one of the node being drawn, the light
// drivers upload it, and the mesh draw tag turns it into the program
// requirement. Plain data: copied whole when a node takes its ancestor's
// lights.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawTag;
class LightNode;
struct ShaderRequirement;

struct LightSlotEntry {
  Math::Vector colourScale;
  Math::Vector vector;
  LightNode* light;
};

class LightSlots {
 public:
  static constexpr int kSlots = 8;
  static constexpr int kEnvironmentSlots = 6;
  static constexpr std::uint8_t kPerKindLimit = 4;
  static constexpr std::uint8_t kPerPixel = 0;
  static constexpr std::uint8_t kPerVertex = 1;
  // Thermometer fields of required0.
  static constexpr std::uint32_t kDirectionalShift = 0;
  static constexpr std::uint32_t kPointShift = 4;
  static constexpr std::uint32_t kSpotShift = 8;
  static constexpr std::uint32_t kLightFieldsMask = 0xFFF;
  static constexpr std::uint32_t kShadowReceiveBit = 0x1;

  // Counters zero, ambient (0, 0, 0, 0), no lights.
  LightSlots();

  // Counters and the six slot-use counters := 0 (lights and ambient stay).
  void Reset();
  // The eight light pointers and the count := 0.
  void Clear();
  void AddAmbient(const Math::Vector& colour);
  // AMBIENT lights add colour x intensity to the ambient sum; any other
  // light takes the next slot unless eight are used or its kind already
  // holds four. Returns whether the light took a slot.
  bool Add(LightNode* light, std::uint8_t kind);

  // The vertex requirement counts the per-vertex slots; the pixel one counts
  // the per-pixel slots and every light of the tag's own light lists. Only
  // the bits below 12 of required0 are written.
  void ComputeShaderKeys(ShaderRequirement& vertex, ShaderRequirement& pixel, const DrawTag* tag) const;

  // n lights (capped at 4) as the lowest n bits of a four-bit field.
  static std::uint32_t Thermometer(int count);

  Math::Vector ambient;
  LightSlotEntry slots[kSlots];
  std::int32_t slotUseCounters[kEnvironmentSlots];
  std::uint8_t slotKind[kSlots];
  std::uint8_t count;
  std::uint8_t perPixelCount;
  std::uint8_t perVertexCount;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
