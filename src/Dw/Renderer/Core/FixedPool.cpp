#include "src/Dw/Renderer/Core/FixedPool.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

FixedPool gPool;

}  // namespace

void FixedPool::Install(std::uint8_t* base, std::size_t* used, std::size_t capacity) {
  gPool.base = base;
  gPool.used = used;
  gPool.capacity = capacity;
}

bool FixedPool::IsActive() {
  return gPool.base != nullptr;
}

void* FixedPool::Allocate(std::size_t size) {
  if (gPool.base == nullptr || gPool.used == nullptr) return nullptr;
  const std::size_t rounded = (size + kStep - 1) & ~(kStep - 1);
  if (*gPool.used > gPool.capacity || rounded > gPool.capacity - *gPool.used) return nullptr;
  void* block = gPool.base + *gPool.used;
  *gPool.used += rounded;
  return block;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
