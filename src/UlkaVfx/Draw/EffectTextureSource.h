#pragma once

// Where the effect renderers find the texture a control names by its index
// among the effect's texture references. The effect resources side
// implements it (its texture resources hold the render-layer textures); the
// renderers only read through it.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

class IEffectTextureSource {
 public:
  virtual ~IEffectTextureSource() = default;
  // Null: no texture at that index (the control then draws untextured).
  virtual Dw::RenderInterface::BaseTexture* FindTexture(std::uint32_t index) const = 0;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
