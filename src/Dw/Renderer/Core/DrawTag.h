#pragma once

// A draw tag draws one thing (a mesh of a model instance, a depth silhouette,
// a projection shadow) and carries what the collector sorts it by. Tags
// belong to their drawables; the collector only links them into its buckets.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class DrawableNode;

class DrawTag : public Memory::Object {
 public:
  // flags
  static constexpr std::uint8_t kEnabled = 0x01;
  static constexpr std::uint8_t kSorted = 0x02;
  static constexpr std::uint8_t kFlushBefore = 0x20;
  static constexpr std::uint8_t kCulledOneByOne = 0x80;
  static constexpr std::uint8_t kDefaultFlags = 0x51;
  // second flags
  static constexpr std::uint8_t kHiddenByCuller = 0x01;
  static constexpr std::uint8_t kConstructed = 0x02;
  static constexpr std::uint8_t kOrdered = 0x04;
  // The sort value that asks for the depth of GetPosition (or the explicit key).
  static constexpr float kComputeSortValue = -1.0f;

  DrawTag() = default;
  DrawTag(const DrawTag&) = delete;
  DrawTag& operator=(const DrawTag&) = delete;
  ~DrawTag() override = default;

  virtual void Draw(DrawContext& context);
  virtual void DrawPrepass(DrawContext& context);
  virtual void GetPosition(float out[4]) const = 0;
  virtual std::int32_t GetLightListCount() const { return 0; }
  virtual const void* GetLightLists() const { return nullptr; }
  virtual const float* GetColor() const { return nullptr; }
  virtual void SetColor(const float*) {}
  virtual bool GetMeshFlag() const { return false; }
  // The z of GetPosition under the matrix, times scale in double precision, truncated.
  virtual std::int32_t GetDepthKey(const Math::Matrix& matrix, float scale) const;
  virtual void SetMaskMode(bool) {}
  virtual void SetMaskColor(const float*) {}

  std::uint16_t stateGroup = 1;
  std::uint8_t order = 0;
  std::uint32_t explicitKey = 0;
  float sortValue = kComputeSortValue;
  DrawableNode* owner = nullptr;
  DrawTag* next = nullptr;
  std::int8_t priority = -1;
  std::int8_t bucket = 0;
  std::uint8_t flags = kDefaultFlags;
  std::uint8_t secondFlags = kConstructed;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
