#pragma once

// Shadow-map reception in pixel programs: the split shadow maps bound at
// stages 10 and 11, the per-split projection matrices, filter tap offsets or
// inverse texture sizes, the light view, the shadow colour, the fade and the
// split ranges.

#include "src/Dw/Renderer/Core/IShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/DriverConstants.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

class ShadowMapShaderDriver : public IPixelShaderDriver {
 public:
  static constexpr int kSplits = 2;
  static constexpr int kMaxTaps = 12;
  static constexpr int kFilterTaps = 8;
  static constexpr int kFirstStage = 10;
  static constexpr float kSingleSplitRange = 10000.0f;

  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

  Handle GetOffsetHandle(int split, int tap) const { return offsets_[split][tap]; }

 private:
  static void BindShadowMap(int stage, const DrawContext& context, int split);

  Handle colour_ = kNoHandle;
  Handle splitRange_ = kNoHandle;
  Handle fade_ = kNoHandle;
  Handle projection_[kSplits][4] = {};
  Handle invTexSize_[kSplits] = {};
  Handle offsets_[kSplits][kMaxTaps] = {};
  Handle view_[4] = {};
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
