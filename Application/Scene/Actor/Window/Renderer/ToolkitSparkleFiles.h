#pragma once

// The sparkle renderers' files from the toolkit's per-thread file cache:
// names resolve as every toolkit file name does (below the toolkit's
// directory), each file is read once per thread and freed after its last
// release.

#include <cstdint>
#include <span>
#include <string_view>

#include "Application/Scene/Actor/Window/Renderer/SparkleFileCache.h"

namespace Application::Scene::Actor::Window::Renderer {

class ToolkitSparkleFiles final : public SparkleFileCache {
 public:
  // Makes the calling thread's toolkit context when it has none (the
  // renderers may draw on a thread that has no element of its own). An
  // unreadable or empty file answers empty and keeps no use: the renderers
  // release only what they could open.
  std::span<const std::uint8_t> Acquire(std::string_view name) override;
  void Release(std::string_view name) override;

  // The program's instance: it holds nothing, the cache lives in each
  // thread's toolkit context.
  static ToolkitSparkleFiles& Shared();
};

}  // namespace Application::Scene::Actor::Window::Renderer
