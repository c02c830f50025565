#include "Application/Scene/Actor/TalmereSceneContext.h"

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/Background/BackgroundClipSeams.h"
#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Interfaces/ICameraActor.h"

namespace Application::Scene::Actor {

namespace {
Cut::Clip::ICutSceneWorld* CutLinksOf(const TalmereWorld& world) {
  return dynamic_cast<Cut::Clip::ICutSceneWorld*>(const_cast<TalmereWorld*>(&world));
}

// The camera actor's camera side; a world that plays cuts without a camera
// actor answers its own camera.
const Interfaces::ICameraActor* CameraOf(const TalmereWorld& world, const TalmereActor* actor) {
  if (const auto* camera = dynamic_cast<const Interfaces::ICameraActor*>(actor)) return camera;
  Cut::Clip::ICutSceneWorld* links = CutLinksOf(world);
  return links != nullptr ? links->GetCameraActor() : nullptr;
}
}  // namespace

TalmereActor* TalmereSceneContext::GetCameraActor() const {
  return world_.GetCameraActor();
}

bool TalmereSceneContext::GetCameraPosition(Vector& out) const {
  return world_.GetCurrentCameraPosition(out);
}

float TalmereSceneContext::GetCameraViewAngle() const {
  const Interfaces::ICameraActor* camera = CameraOf(world_, GetCameraActor());
  return camera != nullptr ? camera->GetViewAngle() : 0.0f;
}

std::uint32_t TalmereSceneContext::GetCameraFollowId() const {
  const Interfaces::ICameraActor* camera = CameraOf(world_, GetCameraActor());
  return camera != nullptr ? camera->GetFollowedActorId() : kNoActor;
}

TalmereActor* TalmereSceneContext::GetCameraTarget() const {
  const TalmereActorContainer* container = world_.GetTalmereActorContainer();
  if (container == nullptr) return nullptr;
  const std::uint32_t id = GetCameraFollowId();
  TalmereActor* target = id != kNoActor ? container->FindCharacter(id) : nullptr;
  return target != nullptr ? target : container->GetFocusActor();
}

bool TalmereSceneContext::IsCameraTargetReady() const {
  const TalmereActor* target = GetCameraTarget();
  return target != nullptr && target->IsPrepared();
}

bool TalmereSceneContext::GetBackgroundFocus(Vector& out) const {
  // Only a world that plays cuts has the cut's services.
  Cut::Clip::ICutSceneWorld* links = CutLinksOf(world_);
  auto* focus =
      links != nullptr ? dynamic_cast<Cut::Clip::IBackgroundFocus*>(links->GetCutManagerServices()) : nullptr;
  Cut::Clip::BgVector position{};
  if (focus == nullptr || !focus->GetBackgroundFocus(position)) return false;
  out = Vector{position.x, position.y, position.z, 1.0f};
  return true;
}

bool TalmereSceneContext::GetCutCamera(Matrix& view, Matrix& projection) const {
  const TalmereActorContainer* container = world_.GetTalmereActorContainer();
  const CutManagerActor* cuts = container != nullptr ? container->GetCutManagerActor() : nullptr;
  if (cuts == nullptr || !cuts->IsPlaying()) return false;
  const World::WorldCameraManager& cameras = world_.GetCameraManager();
  cameras.GetCurrentView(view);
  cameras.GetCurrentProjection(projection);
  return true;
}

YORB::Ulka::Engine::Dw::Renderer::DrawEnv* TalmereSceneContext::GetCurrentDrawEnv() const {
  return world_.GetDefaultDrawEnv();
}

}  // namespace Application::Scene::Actor
