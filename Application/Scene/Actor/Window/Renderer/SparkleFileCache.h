#pragma once

// Where sparkle renderers take their animation files from: the toolkit's
// per-thread file cache (files loaded on first use and shared by use count)
// and its resource paths.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Application::Scene::Actor::Window::Renderer {

class SparkleFileCache {
 public:
  virtual ~SparkleFileCache() = default;
  // The named file's bytes with a use taken (give it back with Release);
  // empty when the file is not available.
  virtual std::span<const std::uint8_t> Acquire(std::string_view name) = 0;
  virtual void Release(std::string_view name) = 0;
  // The resource path of a file name (the atlas texture's).
  virtual std::string ResourcePath(std::string_view fileName) { return std::string(fileName); }
};

}  // namespace Application::Scene::Actor::Window::Renderer
