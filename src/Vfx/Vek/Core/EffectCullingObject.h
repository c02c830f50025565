#pragma once

// The renderer culling node that stands for an effect in its context's
// culling tree: the effect's world matrix and the box of its effect data.
// The context's running pass queries the tree with each screen's camera; an
// effect found there is seen by that screen.

#include <cstdint>

#include "src/Dw/Renderer/Culling/CullingObject.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

class BaseUpdatableEffect;

class EffectCullingObject final : public Dw::Renderer::CullingObject {
 public:
  static constexpr std::uint32_t kVisible = 0x1;
  // Screens are recorded by position (the first 32).
  static constexpr std::int32_t kMaxRecordedScreens = 32;

  explicit EffectCullingObject(BaseUpdatableEffect& effect);
  ~EffectCullingObject() override;
  EffectCullingObject(const EffectCullingObject&) = delete;
  EffectCullingObject& operator=(const EffectCullingObject&) = delete;

  BaseUpdatableEffect& GetEffect() const { return effect_; }

  // Which screens (bit = position) found the effect in this frame's
  // running pass; cleared when the pass starts culling.
  std::uint32_t GetSeenScreens() const { return seenScreens_; }
  bool IsSeen() const { return seenScreens_ != 0; }
  void ClearSeen() { seenScreens_ = 0; }
  void MarkSeen(std::int32_t screenIndex);

 private:
  BaseUpdatableEffect& effect_;
  std::uint32_t seenScreens_ = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
