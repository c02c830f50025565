#pragma once

// The source copy of a model's vertices as the model renderer keeps it
// beside the device buffer: the vertices and the element table of their
// declaration. Clones are independent copies their caller owns.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace YORB::Ulka::Engine::UlkaVfx::Model {

struct ModelVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

class VfxVertexBuffer {
 public:
  // Usages of the element table: the position, the element the texture
  // projection reads (the normal) and the one it writes (the texture
  // coordinates).
  enum Usage : std::uint8_t { kPosition = 0, kProjectionSource = 1, kProjectionTarget = 2 };
  struct Element {
    Usage usage;
    std::uint8_t components;  // floats
    std::uint16_t offset;     // bytes into the vertex
  };
  static constexpr std::size_t kElementCount = 3;

  VfxVertexBuffer() = default;
  explicit VfxVertexBuffer(std::vector<ModelVertex> vertices) : vertices_(std::move(vertices)) {}

  const std::vector<ModelVertex>& GetVertices() const { return vertices_; }
  std::vector<ModelVertex>& GetVertices() { return vertices_; }
  static const std::array<Element, kElementCount>& GetElements();

  // A new buffer with its own copy of the vertices.
  std::unique_ptr<VfxVertexBuffer> CreateClone() const;

 private:
  std::vector<ModelVertex> vertices_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
