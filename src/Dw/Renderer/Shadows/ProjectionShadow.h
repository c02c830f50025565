#pragma once

// Projected shadows: a projector (a drawable with a projection, such as a
// character's blob shadow) draws its casters flat into a small texture, which
// is blurred and projected onto each drawable that receives it. Every
// projector-receiver pair of a frame is one caster from a fixed pool.

#include <cstdint>

#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class GaussFilter;

// What the draw manager computes once per projector.
struct ProjectionShadowParams {
  Math::Matrix matrix;  // the projector's view-projection
  Math::Vector direction;
  float parameter;
};

// Draws the projector's casters flat into the projection texture, then blurs it.
class ProjectionShadowCasterDrawTag : public DrawTag {
 public:
  // Opaque white, depth 1: what the texture holds where nothing casts.
  static constexpr std::uint32_t kClearColour = 0xFFFFFFFFu;
  static constexpr float kAlphaReference = 0.01f;

  void Draw(DrawContext& context) override;
  void GetPosition(float out[4]) const override;

  DrawableNode* projector = nullptr;
  Math::Matrix matrix{};
  float parameter = 0.0f;
  GaussFilter* filter = nullptr;
};

// Draws the receiver with the projection texture mapped onto it.
class ProjectionShadowReceiverDrawTag : public DrawTag {
 public:
  void Draw(DrawContext& context) override;
  void GetPosition(float out[4]) const override;

  Math::Matrix matrix{};
  Math::Vector direction{};
};

// One projector-receiver pair. The receiver's list of casters runs through
// ITagOwner::nextOwner; the receiver is ITagOwner::receiver.
class BaseProjectionShadowCaster : public ITagOwner {
 public:
  BaseProjectionShadowCaster() = default;
  ~BaseProjectionShadowCaster() override = default;
  BaseProjectionShadowCaster(const BaseProjectionShadowCaster&) = delete;
  BaseProjectionShadowCaster& operator=(const BaseProjectionShadowCaster&) = delete;

  // Frees the caster. The receiver's whole list is dropped with it, so every
  // caster of that receiver must be reset together (the collector does).
  void Reset();

  DrawableNode* projector = nullptr;
};

class ProjectionShadowCaster : public BaseProjectionShadowCaster {
 public:
  ProjectionShadowCaster();

  DrawTag* GetCasterDrawTag() override;
  DrawTag* GetReceiverDrawTag() override;

  Math::Matrix matrix{};
  Math::Vector direction{};
  float parameter = 0.0f;
  ProjectionShadowCasterDrawTag casterTag;
  ProjectionShadowReceiverDrawTag receiverTag;
};

// The draw manager's pool: the casters in use are always the first count.
class ProjectionShadowCollector {
 public:
  static constexpr std::int32_t kCapacity = 1024;

  ProjectionShadowCollector();
  ~ProjectionShadowCollector();
  ProjectionShadowCollector(const ProjectionShadowCollector&) = delete;
  ProjectionShadowCollector& operator=(const ProjectionShadowCollector&) = delete;

  // Null when the pool is used up (the pair then draws no shadow).
  ProjectionShadowCaster* Add(DrawableNode* projector, const ProjectionShadowParams& params);
  // Frees the casters in use, last first.
  void Reset();
  // Every caster's tag blurs with the filter.
  void SetFilter(GaussFilter* filter);

  std::int32_t GetCount() const { return count_; }
  ProjectionShadowCaster& GetCaster(std::int32_t index) { return pool_[index]; }

 private:
  ProjectionShadowCaster* pool_;
  std::int32_t count_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
