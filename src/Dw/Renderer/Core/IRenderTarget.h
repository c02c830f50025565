#pragma once

// What the renderer's passes draw into: a size, a binding that makes it the
// current target, and its colour and depth textures where it has them.

#include <cstdint>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class IRenderTarget : public Memory::Object {
 public:
  ~IRenderTarget() override = default;
  virtual std::uint32_t GetWidth() const = 0;
  virtual std::uint32_t GetHeight() const = 0;
  virtual void Bind() = 0;
  virtual RenderInterface::BaseTexture* GetColorTexture(std::int32_t) const { return nullptr; }
  virtual RenderInterface::BaseTexture* GetDepthTexture() const { return nullptr; }
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
