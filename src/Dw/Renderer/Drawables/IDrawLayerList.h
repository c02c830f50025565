#pragma once

// The draw layers in index order, as readers outside the draw manager walk
// them (the post-effect chain's depth shadow takes its joints from the
// drawables of the enabled layers). The draw manager is the list.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::Renderer {

struct DrawLayer;

class IDrawLayerList {
 public:
  virtual std::int32_t GetLayerCount() const = 0;
  // Null for an index outside 0..GetLayerCount() - 1.
  virtual DrawLayer* GetLayer(std::int32_t index) const = 0;

 protected:
  ~IDrawLayerList() = default;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
