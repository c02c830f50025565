#pragma once

#include <cstdint>

#include "src/Vfx/RenderInterface/RendererFaces.h"

// The effects engine's views of the renderer's programs, per-view drawing
// state and render textures (stateless), and the shader patch, which keeps
// the one current patch.

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer {

namespace Face = ::YORB::Ulka::Engine::Vfx::RenderInterface::Renderer;
namespace DwR = ::YORB::Ulka::Engine::Dw::Renderer;
namespace DwRI = ::YORB::Ulka::Engine::Dw::RenderInterface;

class VertexShader final : public Face::IVertexShader {
 public:
  DwRI::VertexShader* GetShader(const DwR::VertexShader* shader) const override;
};

class PixelShader final : public Face::IPixelShader {
 public:
  DwRI::PixelShader* GetShader(const DwR::PixelShader* shader) const override;
  // The material drivers, then the instance drivers, each list in order.
  void ApplyDrivers(DwR::PixelShader* shader, DwR::DrawContext& context) const override;
};

class RenderState final : public Face::IRenderState {
 public:
  DwR::VertexShader* GetVertexShader(const DwR::CurrentDrawState& state) const override;
  DwR::PixelShader* GetPixelShader(const DwR::CurrentDrawState& state) const override;
};

class RenderTexture final : public Face::IRenderTexture {
 public:
  std::uint32_t GetWidth(const DwR::RenderTexture* texture) const override;
  std::uint32_t GetHeight(const DwR::RenderTexture* texture) const override;
  Vfx::RenderInterface::Format GetFormat(const DwR::RenderTexture* texture) const override;
  DwRI::BaseTexture* GetColorTexture(const DwR::RenderTexture* texture, std::int32_t index) const override;
  DwRI::BaseTexture* GetDepthTexture(const DwR::RenderTexture* texture) const override;
  std::int32_t GetColorCount(const DwR::RenderTexture* texture) const override;
  void Bind(DwR::RenderTexture* texture) const override;
};

class ShaderPatch final : public Face::IShaderPatch {
 public:
  bool First() override { return true; }
  void Second() override {}
  bool Third() override { return true; }
  bool Fourth() override { return true; }
  DwRI::PixelShader* GetCurrentPatch() const override { return current_; }
  bool SetCurrentPatch(DwRI::PixelShader* patch) override {
    current_ = patch;
    return true;
  }
  bool ApplyCurrentPatch() override;
  bool SetPatchConstant(Vfx::RenderInterface::ConstantHandle handle, const float* data) override;
  bool Ninth() override { return true; }
  bool Tenth() override { return true; }

 private:
  DwRI::PixelShader* current_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer
