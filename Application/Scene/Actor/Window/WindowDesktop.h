#pragma once

// The state that belongs to the desktop window actor: the registry of
// window contexts by key, the three name registries, the screen rectangle,
// the UI scale, the shared font manager and the environment the renderers
// draw through.

#include <cstdint>
#include <map>
#include <memory>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"
#include "Application/Scene/Command/Window/WindowMath.h"

namespace Application::Scene::Actor::Window {

class WindowActor;
class WindowActorFontManager;
class WindowContext;
class WindowSystem;

class WindowDesktop {
 public:
  static constexpr Command::Window::IntRect kInitialScreen{0, 0, 640, 480};

  WindowDesktop(WindowSystem& system, WindowActor& actor);
  ~WindowDesktop();
  WindowDesktop(const WindowDesktop&) = delete;
  WindowDesktop& operator=(const WindowDesktop&) = delete;

  WindowSystem& GetSystem() { return system_; }
  WindowActor& GetActor() { return actor_; }

  // Contexts by window key.
  WindowContext* Find(std::uint32_t key) const;
  // A new context under the key; an older context of that key is destroyed
  // first (it would otherwise stay attached and never be freed).
  WindowContext* Create(std::uint32_t key);
  void Destroy(std::uint32_t key);
  void DestroyAll();
  std::size_t GetContextCount() const { return contexts_.size(); }

  Renderer::NameRegistry& Variants() { return variants_; }
  Renderer::NameRegistry& ResourceNames() { return resourceNames_; }
  Renderer::NameRegistry& StyleKeys() { return styleKeys_; }

  const Command::Window::IntRect& GetScreen() const { return screen_; }
  void SetScreen(const Command::Window::IntRect& screen);
  const float* GetUiScale() const { return uiScale_; }
  void SetUiScale(float x, float y) {
    uiScale_[0] = x;
    uiScale_[1] = y;
  }
  bool Is3DSuppressed() const { return suppressed3D_; }
  void Set3DSuppressed(bool suppressed) { suppressed3D_ = suppressed; }
  bool IsUnclipped() const { return unclipped_; }
  void SetUnclipped(bool unclipped) { unclipped_ = unclipped; }

  WindowActorFontManager& GetFontManager() { return *fonts_; }
  const Renderer::RenderEnvironment& GetEnvironment() const { return environment_; }

 private:
  WindowSystem& system_;
  WindowActor& actor_;
  std::map<std::uint32_t, std::unique_ptr<WindowContext>> contexts_;
  Renderer::NameRegistry variants_;
  Renderer::NameRegistry resourceNames_;
  Renderer::NameRegistry styleKeys_;
  Command::Window::IntRect screen_ = kInitialScreen;
  float uiScale_[2] = {1.0f, 1.0f};
  bool suppressed3D_ = false;
  bool unclipped_ = false;
  std::unique_ptr<WindowActorFontManager> fonts_;
  Renderer::RenderEnvironment environment_;
};

}  // namespace Application::Scene::Actor::Window
