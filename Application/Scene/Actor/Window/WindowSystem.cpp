#include "Application/Scene/Actor/Window/WindowSystem.h"

#include <algorithm>

#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowDesktop.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window {

WindowSystem::WindowSystem(const WindowServices& services) : services_(services) {
  if (services_.target == nullptr) ownTarget_ = std::make_unique<Cmd::BatcherDrawTarget>();
  target_ = services_.target != nullptr ? services_.target : ownTarget_.get();
  if (!services_.clock) services_.clock = &Renderer::SteadyMilliseconds;
}

WindowSystem::~WindowSystem() = default;

bool WindowSystem::ClaimDesktop(WindowActor& actor) {
  if (desktop_) return false;
  desktop_ = std::make_unique<WindowDesktop>(*this, actor);
  return true;
}

void WindowSystem::ReleaseDesktop(WindowActor& actor) {
  if (desktop_ && &desktop_->GetActor() == &actor) desktop_.reset();
}

void WindowSystem::AddActor(WindowActor& actor) {
  actors_.push_back(&actor);
}

void WindowSystem::RemoveActor(WindowActor& actor) {
  actors_.erase(std::remove(actors_.begin(), actors_.end(), &actor), actors_.end());
}

void WindowSystem::ForgetContext(const WindowContext* context) {
  for (WindowActor* actor : actors_) actor->ForgetContext(context);
}

void WindowSystem::Set2DSuppress(bool suppress) {
  if (desktop_) desktop_->Set3DSuppressed(suppress);
}

bool WindowSystem::Is2DSuppressed() const {
  return desktop_ && desktop_->Is3DSuppressed();
}

void WindowSystem::Push2DTransform(const Cmd::Matrix4& matrix) {
  stacks_.matrices.PushCopy();
  stacks_.matrices.Multiply(matrix);
}

void WindowSystem::Pop2DTransform() {
  if (stacks_.matrices.Depth() > 1) stacks_.matrices.Pop();
}

bool RegisterWindowActorCreator(TalmereActorFactory& factory, WindowSystem& system) {
  return factory.RegisterCreator(WindowActor::kKind,
                                 [&system](const char* name, TalmereActorContainer& container,
                                           std::uint32_t id, TalmereWorld* world) -> TalmereActor* {
                                   return new WindowActor(name, &container, id, world, system);
                                 });
}

bool RegisterWindowActorCreator(TalmereActorFactory& factory, std::shared_ptr<WindowSystem> system) {
  if (!system) return false;
  return factory.RegisterCreator(WindowActor::kKind,
                                 [system](const char* name, TalmereActorContainer& container,
                                          std::uint32_t id, TalmereWorld* world) -> TalmereActor* {
                                   return new WindowActor(name, &container, id, world, *system);
                                 });
}

}  // namespace Application::Scene::Actor::Window
