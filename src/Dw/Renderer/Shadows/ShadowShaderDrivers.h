#pragma once

// The drivers of the shadow path's programs. Each sits in the material list
// of its program (ShadowShaders.h), looks its constants up once by name when
// attached (a handle of 0 means the program lacks the constant, and the
// upload is skipped) and, whenever a material commits the program, sets them
// and the device states the program needs from the draw context. They run
// through the same driver lists as the drivers of the materials' own
// programs.

#include <cstdint>

#include "src/Dw/Renderer/Core/IShaderDriver.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class PixelShader;

// The bias every depth driver uses: split bias scale times the override when
// it is not negative, else the depth bias.
float ShadowDepthBias(const DrawContext& context);

class ShadowDriverBase : public IPixelShaderDriver {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.RenderInterface.Shader";
  using Handle = std::int32_t;
};

// Shadow depth of the uniform and trapezoid maps (and the depth pre-pass).
class DepthBufferShaderDriver : public ShadowDriverBase {
 public:
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

 private:
  Handle mask_ = 0, uvIndex_ = 0, worldView_[4] = {}, viewProjection_[4] = {}, zBias_ = 0;
};

// Depth of the scene-trapezoid map: the warp is all in one matrix, and the
// bias goes into the shader alone (the device's bias would be warped).
class DepthBufferTrapezoidSceShaderDriver : public ShadowDriverBase {
 public:
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

 private:
  Handle mask_ = 0, uvIndex_ = 0, worldViewProjection_[4] = {}, zBias_ = 0;
};

class VarianceDepthDrawShaderDriver : public ShadowDriverBase {
 public:
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

 private:
  Handle view_[4] = {}, normalizeFactor_ = 0, zBias_ = 0;
};

class DepthDrawShaderDriver : public ShadowDriverBase {
 public:
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

 private:
  Handle mask_ = 0, uvIndex_ = 0;
};

// Receivers of a projected shadow (not the material projector driver of the
// shaderDriver module, which places textures by material parameters).
class TextureProjectionShaderDriver : public ShadowDriverBase {
 public:
  bool Initialize(PixelShader& program) override;
  // Only while the context's projection flag is set.
  void Apply(DrawContext& context, PixelShader& program) override;

 private:
  Handle matrix_[4] = {}, direction_ = 0;
};

class FlatColorShaderDriver : public ShadowDriverBase {
 public:
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

 private:
  Handle colour_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
