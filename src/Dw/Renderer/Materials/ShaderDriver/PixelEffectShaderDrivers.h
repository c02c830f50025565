#pragma once

// The small pixel-program drivers: per-object clipping by view distance, the
// cell-shade colour, the alpha offset that depends on the target's
// multisampling, the blend towards a draw environment's cube map, and the
// screen distortion that samples the screen copy.

#include <atomic>

#include "src/Dw/Renderer/Core/IShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/DriverConstants.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

class ZPixelClipShaderDriver : public IPixelShaderDriver {
 public:
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

 private:
  Handle distance_ = kNoHandle;
};

class CellShaderDriver : public IPixelShaderDriver {
 public:
  static constexpr std::uint8_t kShadeMask = 0x3F;
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

 private:
  Handle colour_ = kNoHandle;
};

class AlphaOffsetShaderDriver : public IPixelShaderDriver {
 public:
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;
  // The offset for a multisample index of the colour target.
  static float OffsetFor(std::uint32_t multisampleIndex);

 private:
  Handle offset_ = kNoHandle;
};

class DrawEnvCubeBlendShaderDriver : public IPixelShaderDriver {
 public:
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;
  std::int32_t GetSamplerRegister() const { return sampler_; }

 private:
  std::int32_t sampler_ = -1;
  Handle ratio_ = kNoHandle;
};

class DistortionShaderDriver : public IPixelShaderDriver {
 public:
  DistortionShaderDriver();
  ~DistortionShaderDriver() override;
  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

  // Drivers alive now: the framework copies the screen only while one exists.
  static std::int32_t GetLiveCount();

 private:
  Handle xVector_ = kNoHandle;
  Handle yVector_ = kNoHandle;
  Handle texture_ = kNoHandle;
  std::int32_t sampler_ = -1;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
