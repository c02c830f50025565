#pragma once

// Allocation of render-interface blocks by category from the engine's global
// memory space. The live blocks of each category are counted, so that leaks
// show in tests.

#include <cstddef>
#include <new>

namespace YORB::Ulka::Engine::Dw {

inline constexpr const char* kCategoryRenderInterface = "Ulka.Engine.Dw.RenderInterface";
inline constexpr const char* kCategoryVertex = "Ulka.Engine.Dw.RenderInterface.Vertex";
inline constexpr const char* kCategoryIndex = "Ulka.Engine.Dw.RenderInterface.Index";
inline constexpr const char* kCategoryTexture = "Ulka.Engine.Dw.RenderInterface.Texture";
inline constexpr const char* kCategoryQuery = "Ulka.Engine.Dw.RenderInterface.Query";
inline constexpr const char* kCategoryShader = "Ulka.Engine.Dw.RenderInterface.Shader";
inline constexpr const char* kCategoryShaderConstant = "Ulka.Engine.Dw.Shader.Constant";
inline constexpr const char* kCategoryAllocator = "Ulka.Engine.Allocator";

// A block of at least size bytes aligned to 16, or null when out of memory.
void* DwAllocate(std::size_t size, const char* category);
// Frees a block of DwAllocate; null is ignored.
void DwFree(void* block);
// Blocks currently allocated under the category (the same pointer identity as given).
long DwLiveBlocks(const char* category);

// Base of render objects whose storage comes from the engine memory; the
// creator names the category: new (kCategoryVertex) VertexBuffer(...).
class DwMemoryObject {
 public:
  static void* operator new(std::size_t size, const char* category);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* category);

 protected:
  DwMemoryObject() = default;
  virtual ~DwMemoryObject() = default;
};

}  // namespace YORB::Ulka::Engine::Dw
