#include "Application/Scene/Actor/Window/WindowDesktop.h"

#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowActorFontManager.h"
#include "Application/Scene/Actor/Window/WindowContext.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window {

WindowDesktop::WindowDesktop(WindowSystem& system, WindowActor& actor)
    : system_(system),
      actor_(actor),
      fonts_(std::make_unique<WindowActorFontManager>(system.GetServices().fonts)) {
  const WindowServices& services = system.GetServices();
  environment_.target = &system.GetTarget();
  environment_.textures = services.textures;
  environment_.stacks = &system.GetStacks();
  environment_.uiScale = uiScale_;
  environment_.styleKeys = &styleKeys_;
  environment_.skins = services.skins;
  environment_.sparkleFiles = services.sparkleFiles;
  if (services.sparkleClock) environment_.sparkleClock = services.sparkleClock;
  if (TalmereWorld* world = actor.GetWorld()) environment_.drawn = &world->GetDrawnTextures();
  system.GetStacks().clips.SetScreen(screen_);
}

WindowDesktop::~WindowDesktop() {
  DestroyAll();
  fonts_.reset();
  variants_.Clear();
  resourceNames_.Clear();
  styleKeys_.Clear();
}

WindowContext* WindowDesktop::Find(std::uint32_t key) const {
  const auto it = contexts_.find(key);
  return it != contexts_.end() ? it->second.get() : nullptr;
}

WindowContext* WindowDesktop::Create(std::uint32_t key) {
  Destroy(key);
  auto context = std::make_unique<WindowContext>(*this, key);
  WindowContext* raw = context.get();
  contexts_.emplace(key, std::move(context));
  return raw;
}

void WindowDesktop::Destroy(std::uint32_t key) {
  const auto it = contexts_.find(key);
  if (it == contexts_.end()) return;
  // Out of the registry first, so that nothing finds it while it goes.
  std::unique_ptr<WindowContext> context = std::move(it->second);
  contexts_.erase(it);
  context->Unlink();
  system_.ForgetContext(context.get());
}

void WindowDesktop::DestroyAll() {
  while (!contexts_.empty()) Destroy(contexts_.begin()->first);
}

void WindowDesktop::SetScreen(const Cmd::IntRect& screen) {
  screen_ = screen;
  system_.GetStacks().clips.SetScreen(screen);
}

}  // namespace Application::Scene::Actor::Window
