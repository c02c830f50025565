#pragma once

// Vertex declarations built from the engine's vertex element lists.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/DwMemory.h"

namespace Platform::D3D9 {
class IDirect3DVertexDeclaration9;
}

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// One engine vertex element; a list ends with an element whose stream is 255.
struct VertexElement {
  std::uint8_t stream;
  std::uint8_t type;      // 0 snorm16, 1 float, 2 half, 3 unorm8, 4 sint16, 6 uint8
  std::uint8_t semantic;  // 0 position .. 17 binormal
  std::uint8_t unused;
  std::uint16_t offset;
  std::uint16_t count;  // components, 1..4
};
static_assert(sizeof(VertexElement) == 8);

inline constexpr int kMaxVertexElements = 16;

// Converts up to 16 elements before the end marker and appends D3DDECL_END;
// returns the number of converted elements (the end marker not counted).
int ConvertVertexElements(const VertexElement* elements,
                          Platform::D3D9::D3DVERTEXELEMENT9 (&out)[kMaxVertexElements + 1]);

class VertexDeclaration : public DwMemoryObject {
 public:
  // Null when the device gives no declaration.
  static VertexDeclaration* Create(const VertexElement* elements);
  ~VertexDeclaration() override;

  Platform::D3D9::IDirect3DVertexDeclaration9* GetDeclaration() const { return declaration_; }

 private:
  VertexDeclaration() = default;
  Platform::D3D9::IDirect3DVertexDeclaration9* declaration_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
