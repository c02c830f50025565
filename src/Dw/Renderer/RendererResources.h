#pragma once

// Start-up of the renderer's resource side: registers the resource-node
// factories of its file kinds (model, textures, material, PRT) with the
// scene graph's registry, sets the device defaults and creates the default
// resources. Also the renderer's bump allocator over the framework's pool.

#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class RendererDefaultResources;

// Registers the factories ('wrb', 'dds', 'txb', 'sdrb', 'sdw', 'pbs', 'prt'),
// sets depth test on with less-or-equal, the three transforms to identity and
// creates the default resources; null (nothing done) while they exist.
RendererDefaultResources* RegisterRendererResources();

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

namespace Detail {

using SceneGraph::Resource::DiscardNode;

}  // namespace Detail

}  // namespace YORB::Ulka::Engine::Dw::Renderer
