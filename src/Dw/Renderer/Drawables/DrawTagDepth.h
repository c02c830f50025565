#pragma once

// The tag that lays down a whole drawable's depth with colour writes off.
// Every drawable node embeds one; the collector adds it while the node fades.

#include <cstdint>

#include "src/Dw/Renderer/Core/DrawTag.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DepthDrawTag : public DrawTag {
 public:
  static constexpr std::uint8_t kNodeFlags = 0x53;

  explicit DepthDrawTag(DrawableNode* node);
  ~DepthDrawTag() override = default;

  void Draw(DrawContext& context) override;
  // (0, 0, 0, 1).
  void GetPosition(float out[4]) const override;

  // The pixel program the tag selects while it draws (the depth-draw
  // program); null binds only the built-in pair. Set by the shadow passes.
  static void SetDepthDrawProgram(const void* program);
  static const void* GetDepthDrawProgram();

  DrawableNode* drawable;
  std::uint32_t frameStamp = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
