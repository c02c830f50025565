#include "Application/Scene/Actor/CameraActor/WorldCameraActorServices.h"

#include <memory>

#include "Application/Scene/Actor/CameraActor/CameraActor.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/World/WorldCameraManager.h"

namespace Application::Scene::Actor::System {

WorldCameraActorServices::WorldCameraActorServices(World::WorldCameraManager* cameras,
                                                   ICameraActorServices* rest)
    : cameras_(cameras), rest_(rest != nullptr ? rest : &defaults_) {}

void WorldCameraActorServices::CreateCamera(const char* name) {
  if (cameras_ == nullptr) return rest_->CreateCamera(name);
  cameras_->CreateCamera(name);
}

void WorldCameraActorServices::ReleaseCamera(const char* name) {
  if (cameras_ == nullptr) return rest_->ReleaseCamera(name);
  cameras_->ReleaseCamera(name);
}

void WorldCameraActorServices::SetCameraView(const char* name, const Matrix& view) {
  if (cameras_ == nullptr) return rest_->SetCameraView(name, view);
  cameras_->SetCameraView(name, view);
}

void WorldCameraActorServices::SetCameraProjection(const char* name, const Matrix& projection) {
  if (cameras_ == nullptr) return rest_->SetCameraProjection(name, projection);
  cameras_->SetCameraProjection(name, projection);
}

void WorldCameraActorServices::SwitchCamera(const char* name) {
  if (cameras_ == nullptr) return rest_->SwitchCamera(name);
  cameras_->ActivateCamera(name);
}

void WorldCameraActorServices::GetCurrentView(Matrix& out) {
  if (cameras_ == nullptr) return rest_->GetCurrentView(out);
  cameras_->GetCurrentView(out);
}

void WorldCameraActorServices::GetCurrentProjection(Matrix& out) {
  if (cameras_ == nullptr) return rest_->GetCurrentProjection(out);
  cameras_->GetCurrentProjection(out);
}

void WorldCameraActorServices::SetThirdPersonView(bool thirdPerson) {
  if (cameras_ == nullptr) return rest_->SetThirdPersonView(thirdPerson);
  cameras_->SetThirdPersonView(thirdPerson);
}

void RegisterWorldCameraActorCreator(TalmereActorFactory& factory, ICameraActorServices* rest) {
  factory.RegisterCreator(TalmereActorFactory::kCamera,
                          [rest](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                 TalmereWorld* world) -> TalmereActor* {
                            auto services = std::make_unique<WorldCameraActorServices>(
                                world != nullptr ? &world->GetCameraManager() : nullptr, rest);
                            return new CameraActor(name, &container, id, world, std::move(services));
                          });
}

}  // namespace Application::Scene::Actor::System
