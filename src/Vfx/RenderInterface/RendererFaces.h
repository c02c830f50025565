#pragma once

// The effects engine's views of the renderer's objects: its programs, the
// per-view drawing state, render textures and the shader patch the effect
// models draw with. Stateless adapters over the renderer's own objects but
// the patch, which keeps the one current patch.

#include <cstdint>

#include "src/Vfx/Common/EffectObject.h"
#include "src/Vfx/RenderInterface/ResourceFaces.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class VertexShader;
class PixelShader;
class DrawContext;
struct CurrentDrawState;
class RenderTexture;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Vfx::RenderInterface::Renderer {

class IVertexShader : public Common::Object {
 public:
  virtual Dw::RenderInterface::VertexShader* GetShader(const Dw::Renderer::VertexShader* shader) const = 0;
};

class IPixelShader : public Common::Object {
 public:
  virtual Dw::RenderInterface::PixelShader* GetShader(const Dw::Renderer::PixelShader* shader) const = 0;
  // Every constant driver of the program sets its constants for the view.
  virtual void ApplyDrivers(Dw::Renderer::PixelShader* shader, Dw::Renderer::DrawContext& context) const = 0;
};

class IRenderState : public Common::Object {
 public:
  // The programs the view's state holds (null: effect drawing keeps its own).
  virtual Dw::Renderer::VertexShader* GetVertexShader(const Dw::Renderer::CurrentDrawState& state) const = 0;
  virtual Dw::Renderer::PixelShader* GetPixelShader(const Dw::Renderer::CurrentDrawState& state) const = 0;
};

class IRenderTexture : public Common::Object {
 public:
  // Of the first colour texture, or of the depth texture without one.
  virtual std::uint32_t GetWidth(const Dw::Renderer::RenderTexture* texture) const = 0;
  virtual std::uint32_t GetHeight(const Dw::Renderer::RenderTexture* texture) const = 0;
  virtual RenderInterface::Format GetFormat(const Dw::Renderer::RenderTexture* texture) const = 0;
  // Null beyond the colour textures.
  virtual Dw::RenderInterface::BaseTexture* GetColorTexture(const Dw::Renderer::RenderTexture* texture,
                                                            std::int32_t index) const = 0;
  virtual Dw::RenderInterface::BaseTexture* GetDepthTexture(
      const Dw::Renderer::RenderTexture* texture) const = 0;
  virtual std::int32_t GetColorCount(const Dw::Renderer::RenderTexture* texture) const = 0;
  // Its level-0 surfaces become the render targets (the rest cleared).
  virtual void Bind(Dw::Renderer::RenderTexture* texture) const = 0;
};

// The operations without a name of their own are stubs with fixed answers.
class IShaderPatch : public Common::Object {
 public:
  virtual bool First() = 0;   // true
  virtual void Second() = 0;  // nothing
  virtual bool Third() = 0;   // true
  virtual bool Fourth() = 0;  // true
  virtual Dw::RenderInterface::PixelShader* GetCurrentPatch() const = 0;
  virtual bool SetCurrentPatch(Dw::RenderInterface::PixelShader* patch) = 0;
  // The current patch becomes the bound pixel program (none for null).
  virtual bool ApplyCurrentPatch() = 0;
  // One register of pixel constants at the handle's register in the
  // current patch; nothing for the null handle or without a patch.
  virtual bool SetPatchConstant(RenderInterface::ConstantHandle handle, const float* data) = 0;
  virtual bool Ninth() = 0;  // true
  virtual bool Tenth() = 0;  // true
};

}  // namespace YORB::Ulka::Engine::Vfx::RenderInterface::Renderer
