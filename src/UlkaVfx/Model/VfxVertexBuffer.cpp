#include "src/UlkaVfx/Model/VfxVertexBuffer.h"

#include <cstddef>
#include <new>

namespace YORB::Ulka::Engine::UlkaVfx::Model {

const std::array<VfxVertexBuffer::Element, VfxVertexBuffer::kElementCount>& VfxVertexBuffer::GetElements() {
  static constexpr std::array<Element, kElementCount> kElements = {{
      {kPosition, 3, offsetof(ModelVertex, x)},
      {kProjectionSource, 3, offsetof(ModelVertex, nx)},
      {kProjectionTarget, 2, offsetof(ModelVertex, u)},
  }};
  return kElements;
}

std::unique_ptr<VfxVertexBuffer> VfxVertexBuffer::CreateClone() const {
  return std::unique_ptr<VfxVertexBuffer>(new (std::nothrow) VfxVertexBuffer(vertices_));
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
