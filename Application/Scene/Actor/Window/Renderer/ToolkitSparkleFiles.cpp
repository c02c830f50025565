#include "Application/Scene/Actor/Window/Renderer/ToolkitSparkleFiles.h"

#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Utility/FileDataCache.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Scene::Actor::Window::Renderer {

namespace {

Yorb::Misc::Utf8String ToolkitName(std::string_view name) {
  return {name.data(), static_cast<int>(name.size())};
}

}  // namespace

std::span<const std::uint8_t> ToolkitSparkleFiles::Acquire(std::string_view name) {
  Tovi::InstallThreadContext();
  Tovi::Utility::FileDataCache::Create();
  const Yorb::Misc::Utf8String path = ToolkitName(name);
  const std::span<const std::uint8_t> bytes = Tovi::Utility::FileDataCache::Acquire(path);
  if (bytes.empty()) {
    Tovi::Utility::FileDataCache::Release(path);
  }
  return bytes;
}

void ToolkitSparkleFiles::Release(std::string_view name) {
  Tovi::Utility::FileDataCache::Release(ToolkitName(name));
}

ToolkitSparkleFiles& ToolkitSparkleFiles::Shared() {
  static ToolkitSparkleFiles files;
  return files;
}

}  // namespace Application::Scene::Actor::Window::Renderer
