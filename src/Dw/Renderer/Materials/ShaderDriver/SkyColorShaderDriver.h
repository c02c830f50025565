#pragma once

// Sky colours for pixel programs, in one of two layouts: the gradation
// layout ("gradationAmbient" and its extras) or the gradient layout
// ("verticalColorStart" ... and, optionally, "lightColorStart" ...).

#include "src/Dw/Renderer/Core/IShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/DriverConstants.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
struct ColourKeyBlock;
}

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

class SkyColorShaderDriver : public IPixelShaderDriver {
 public:
  static constexpr int kKeys = 8;
  static constexpr int kExtras = 3;
  static constexpr int kLightExtras = 2;

  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;
  bool UsesGradation() const { return gradation_; }

 private:
  struct Gradient {
    Handle start = kNoHandle;
    Handle end = kNoHandle;
    Handle key = kNoHandle;
    Handle key2 = kNoHandle;
    Handle keys[kKeys] = {};
  };
  static void FindGradient(const RenderInterface::ShaderConstantTable* table, const char* prefix,
                           Gradient* out);
  static void UploadGradient(const PixelShader& program, const Gradient& handles,
                             const ColourKeyBlock& block);

  bool gradation_ = false;
  Handle ambient_ = kNoHandle;
  Handle diffuse_ = kNoHandle;
  Handle extraColour_[kExtras] = {};
  Handle extraParam_[kExtras] = {};
  Handle extraAlpha_[kExtras] = {};
  Handle mainLight_[kLightExtras] = {};
  Handle subLight_[kLightExtras] = {};
  Handle verticalVec_ = kNoHandle;
  Gradient vertical_;
  Gradient light_;
  Handle lightBlend_ = kNoHandle;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
