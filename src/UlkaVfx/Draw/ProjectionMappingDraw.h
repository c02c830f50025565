#pragma once

// Projection mapping: an effect unit rendered from a projection's point of
// view into the renderer's projection texture and projected onto the scene
// drawables inside it. Every (unit, receiver) pair of a frame takes one
// caster from the collector's pool; the pool grows between frames to what
// the last frame asked for.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Dw/Renderer/Shadows/ProjectionShadow.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

class ProjectionMappingCaster;

// Renders the unit into the projection texture.
class ProjectionMappingCasterDrawTag final : public Dw::Renderer::DrawTag {
 public:
  ProjectionMappingCasterDrawTag();
  void Draw(Dw::Renderer::DrawContext& context) override;
  void GetPosition(float out[4]) const override;

  Math::Matrix matrix{};
};

// Draws the receiver with the projection texture.
class ProjectionMappingReceiverDrawTag final : public Dw::Renderer::DrawTag {
 public:
  ProjectionMappingReceiverDrawTag();
  void Draw(Dw::Renderer::DrawContext& context) override;
  void GetPosition(float out[4]) const override;

  Math::Matrix matrix{};
  std::uint64_t valueA = 0;
  std::uint64_t valueB = 0;
};

struct ProjectionMappingParameters {
  Math::Matrix projection;
  std::uint64_t valueA = 0;
  std::uint64_t valueB = 0;
};

class ProjectionMappingCaster final : public Dw::Renderer::BaseProjectionShadowCaster {
 public:
  ProjectionMappingCaster();

  // The tags take the projection in the renderer's (transposed) layout.
  Dw::Renderer::DrawTag* GetCasterDrawTag() override;
  Dw::Renderer::DrawTag* GetReceiverDrawTag() override;

  Math::Matrix projection{};
  std::uint64_t valueA = 0;
  std::uint64_t valueB = 0;
  ProjectionMappingCasterDrawTag casterTag;
  ProjectionMappingReceiverDrawTag receiverTag;
};

class ProjectionMappingCollector {
 public:
  static constexpr std::uint32_t kInitialCasters = 64;

  ProjectionMappingCollector();
  ProjectionMappingCollector(const ProjectionMappingCollector&) = delete;
  ProjectionMappingCollector& operator=(const ProjectionMappingCollector&) = delete;

  // Null when the pool is used up for this frame.
  ProjectionMappingCaster* Push(Dw::Renderer::DrawableNode* source,
                                const ProjectionMappingParameters& parameters);
  // Gives the frame's casters back (last first) and grows the pool to what
  // the frame asked for.
  void ResetFrame();
  // At least n casters in the pool.
  void Grow(std::uint32_t n);

  std::uint32_t GetPoolSize() const { return static_cast<std::uint32_t>(casters_.size()); }
  std::uint32_t GetUsedCount() const { return usedCount_; }
  std::uint32_t GetRequestedCount() const { return requestedCount_; }
  // The caster handed out `index`-th this frame; null beyond the used ones.
  const ProjectionMappingCaster* GetUsed(std::uint32_t index) const {
    return index < usedCount_ ? casters_[index].get() : nullptr;
  }

 private:
  // Casters are linked into their receivers' lists: their addresses stay put.
  std::vector<std::unique_ptr<ProjectionMappingCaster>> casters_;
  std::uint32_t usedCount_ = 0;
  std::uint32_t requestedCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
