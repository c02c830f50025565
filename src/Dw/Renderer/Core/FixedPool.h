#pragma once

// The renderer's bump allocator over the framework's fixed pool: installed
// around one instance build, it serves the drawables, model instances and
// matrix collectors made during that build.

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Dw::Renderer {

// The framework's fixed pool: {base, used counter, capacity}, installed
// around one instance build.
struct FixedPool {
  static constexpr std::size_t kStep = 16;
  std::uint8_t* base = nullptr;
  std::size_t* used = nullptr;
  std::size_t capacity = 0;

  // Sizes rounded up to 16; null without a pool or past the capacity.
  static void* Allocate(std::size_t size);
  static void Install(std::uint8_t* base, std::size_t* used, std::size_t capacity);
  static void Uninstall() { Install(nullptr, nullptr, 0); }
  static bool IsActive();
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
