#pragma once

// The drivers of the shadow path's programs: each looks its constants up
// once by name (a handle of 0 means the program lacks the constant, and the
// upload is skipped) and sets them, and the device states its program needs,
// from the draw context before a draw.

#include <cstdint>

#include "src/Dw/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class PixelShader;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;

class ShadowShaderDriver : public DwMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.RenderInterface.Shader";
  ~ShadowShaderDriver() override = default;
  // Looks the handles up in the program's constant table; true.
  virtual bool Initialize(const RenderInterface::PixelShader& shader) = 0;
  virtual void Apply(DrawContext& context) = 0;

 protected:
  const RenderInterface::PixelShader* shader_ = nullptr;
};

// The bias every depth driver uses: split bias scale times the override when
// it is not negative, else the depth bias.
float ShadowDepthBias(const DrawContext& context);

class DepthBufferShaderDriver : public ShadowShaderDriver {
 public:
  bool Initialize(const RenderInterface::PixelShader& shader) override;
  void Apply(DrawContext& context) override;

 private:
  int mask_ = 0, uvIndex_ = 0, worldView_[4] = {}, viewProjection_[4] = {}, zBias_ = 0;
};

class DepthBufferTrapezoidSceShaderDriver : public ShadowShaderDriver {
 public:
  bool Initialize(const RenderInterface::PixelShader& shader) override;
  void Apply(DrawContext& context) override;

 private:
  int mask_ = 0, uvIndex_ = 0, worldViewProjection_[4] = {}, zBias_ = 0;
};

class VarianceDepthDrawShaderDriver : public ShadowShaderDriver {
 public:
  bool Initialize(const RenderInterface::PixelShader& shader) override;
  void Apply(DrawContext& context) override;

 private:
  int view_[4] = {}, normalizeFactor_ = 0, zBias_ = 0;
};

class DepthDrawShaderDriver : public ShadowShaderDriver {
 public:
  bool Initialize(const RenderInterface::PixelShader& shader) override;
  void Apply(DrawContext& context) override;

 private:
  int mask_ = 0, uvIndex_ = 0;
};

class TextureProjectionShaderDriver : public ShadowShaderDriver {
 public:
  bool Initialize(const RenderInterface::PixelShader& shader) override;
  // Only while the context's projection flag is set.
  void Apply(DrawContext& context) override;

 private:
  int matrix_[4] = {}, direction_ = 0;
};

class FlatColorShaderDriver : public ShadowShaderDriver {
 public:
  bool Initialize(const RenderInterface::PixelShader& shader) override;
  void Apply(DrawContext& context) override;

 private:
  int colour_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
