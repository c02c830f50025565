#pragma once

// The shared font cache of window text: fonts by (kind, size code), kept
// for 30 frames after their last use (10 after the lookup that made them)
// and released by the ageing step that the desktop actor runs once a frame.

#include <cstdint>
#include <map>
#include <utility>

#include "Application/Scene/Command/Window/WindowFont.h"

namespace Application::Scene::Actor::Window {

class WindowActorFontManager final : public Command::Window::DrawParam::FontManagerInterface {
 public:
  static constexpr std::uint64_t kLifetimeAfterHit = 30;
  static constexpr std::uint64_t kLifetimeAfterMiss = 10;

  explicit WindowActorFontManager(Command::Window::WindowFontSource* source) : source_(source) {}
  ~WindowActorFontManager() override;
  WindowActorFontManager(const WindowActorFontManager&) = delete;
  WindowActorFontManager& operator=(const WindowActorFontManager&) = delete;

  Command::Window::WindowFont* GetFont(std::uint32_t kind, std::uint32_t sizeCode) override;
  // One ageing step.
  void Age();
  std::size_t GetCachedCount() const { return cache_.size(); }

 private:
  struct Entry {
    Command::Window::WindowFont* font;
    std::uint64_t lifetime;
  };
  Command::Window::WindowFontSource* source_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, Entry> cache_;
};

}  // namespace Application::Scene::Actor::Window
