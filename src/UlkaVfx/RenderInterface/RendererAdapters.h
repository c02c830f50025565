#pragma once

#include <cstdint>

#include "src/Vfx/RenderInterface/RendererFaces.h"

// The effects engine's views of the renderer's programs, per-view drawing
// state and render textures (stateless), and the shader patch, which keeps
// the one current patch.

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer {

class VertexShader final : public Vfx::RenderInterface::Renderer::IVertexShader {
 public:
  Dw::RenderInterface::VertexShader* GetShader(const Dw::Renderer::VertexShader* shader) const override;
};

class PixelShader final : public Vfx::RenderInterface::Renderer::IPixelShader {
 public:
  Dw::RenderInterface::PixelShader* GetShader(const Dw::Renderer::PixelShader* shader) const override;
  // The material drivers, then the instance drivers, each list in order.
  void ApplyDrivers(Dw::Renderer::PixelShader* shader, Dw::Renderer::DrawContext& context) const override;
};

class RenderState final : public Vfx::RenderInterface::Renderer::IRenderState {
 public:
  Dw::Renderer::VertexShader* GetVertexShader(const Dw::Renderer::CurrentDrawState& state) const override;
  Dw::Renderer::PixelShader* GetPixelShader(const Dw::Renderer::CurrentDrawState& state) const override;
};

class RenderTexture final : public Vfx::RenderInterface::Renderer::IRenderTexture {
 public:
  std::uint32_t GetWidth(const Dw::Renderer::RenderTexture* texture) const override;
  std::uint32_t GetHeight(const Dw::Renderer::RenderTexture* texture) const override;
  Vfx::RenderInterface::Format GetFormat(const Dw::Renderer::RenderTexture* texture) const override;
  Dw::RenderInterface::BaseTexture* GetColorTexture(const Dw::Renderer::RenderTexture* texture,
                                                    std::int32_t index) const override;
  Dw::RenderInterface::BaseTexture* GetDepthTexture(
      const Dw::Renderer::RenderTexture* texture) const override;
  std::int32_t GetColorCount(const Dw::Renderer::RenderTexture* texture) const override;
  void Bind(Dw::Renderer::RenderTexture* texture) const override;
};

class ShaderPatch final : public Vfx::RenderInterface::Renderer::IShaderPatch {
 public:
  bool First() override { return true; }
  void Second() override {}
  bool Third() override { return true; }
  bool Fourth() override { return true; }
  Dw::RenderInterface::PixelShader* GetCurrentPatch() const override { return current_; }
  bool SetCurrentPatch(Dw::RenderInterface::PixelShader* patch) override {
    current_ = patch;
    return true;
  }
  bool ApplyCurrentPatch() override;
  bool SetPatchConstant(Vfx::RenderInterface::ConstantHandle handle, const float* data) override;
  bool Ninth() override { return true; }
  bool Tenth() override { return true; }

 private:
  Dw::RenderInterface::PixelShader* current_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer
