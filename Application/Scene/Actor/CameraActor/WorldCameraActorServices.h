#pragma once

// The camera actor's services over its world: the camera-manager operations
// (named cameras, the current view and projection, the switch between them,
// the third-person flag) go to the world's camera manager, everything else
// to the services it wraps (the program's draw-environment switch, or the
// harmless defaults).

#include "Application/Scene/Actor/CameraActor/CameraActorServices.h"

namespace Application::Scene::World {
class WorldCameraManager;
}

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::System {

class WorldCameraActorServices final : public ICameraActorServices {
 public:
  // Neither is owned; both must outlive the services. A null manager leaves
  // the camera operations to `rest`, a null `rest` the others to the defaults.
  WorldCameraActorServices(World::WorldCameraManager* cameras, ICameraActorServices* rest);

  // Camera manager.
  void CreateCamera(const char* name) override;
  void ReleaseCamera(const char* name) override;
  void SetCameraView(const char* name, const Matrix& view) override;
  void SetCameraProjection(const char* name, const Matrix& projection) override;
  void SwitchCamera(const char* name) override;
  void GetCurrentView(Matrix& out) override;
  void GetCurrentProjection(Matrix& out) override;
  void SetThirdPersonView(bool thirdPerson) override;

  // The rest, handed on.
  void GetScreenSize(float& width, float& height) override { rest_->GetScreenSize(width, height); }
  std::int32_t CreateListener() override { return rest_->CreateListener(); }
  void DestroyListener(std::int32_t id) override { rest_->DestroyListener(id); }
  void SetListenerMatrix(std::int32_t id, const Matrix& matrix) override {
    rest_->SetListenerMatrix(id, matrix);
  }
  void EnableListener(std::int32_t id, bool enabled) override { rest_->EnableListener(id, enabled); }
  void UpdateListeners() override { rest_->UpdateListeners(); }
  bool HasPhysicsScene() const override { return rest_->HasPhysicsScene(); }
  bool RaycastNearest(const Vector& from, const Vector& direction, float length, std::uint32_t filter,
                      Vector& hitPosition, Vector& hitNormal) override {
    return rest_->RaycastNearest(from, direction, length, filter, hitPosition, hitNormal);
  }
  bool SweepSphere(const Vector& from, const Vector& direction, float length, float radius,
                   std::uint32_t filter, Vector& hitPosition, Vector& hitNormal) override {
    return rest_->SweepSphere(from, direction, length, radius, filter, hitPosition, hitNormal);
  }
  void SetScreenEnvReference(const Vector& position) override { rest_->SetScreenEnvReference(position); }
  void UpdateScreenEnv(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    rest_->UpdateScreenEnv(elapsed);
  }
  void OnScreenEnvCutModeLeft() override { rest_->OnScreenEnvCutModeLeft(); }
  void RestartScreenEnv() override { rest_->RestartScreenEnv(); }
  Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override { return rest_->GetScreenEnvOverrides(); }
  void SetUseDrawEnvLightEnvironment(bool use) override { rest_->SetUseDrawEnvLightEnvironment(use); }
  void SetRenderSetting(std::int32_t index, std::int32_t value) override {
    rest_->SetRenderSetting(index, value);
  }
  void SetLayoutCameraPosition(const Vector& position) override { rest_->SetLayoutCameraPosition(position); }
  ICameraCharacter* FindReadyCharacter(std::uint32_t id) override { return rest_->FindReadyCharacter(id); }
  ICameraCharacter* GetDefaultCharacter() override { return rest_->GetDefaultCharacter(); }
  ICameraCharacter* GetSubTargetCharacter() override { return rest_->GetSubTargetCharacter(); }
  bool IsHoldingStatus(ICameraCharacter& character) override { return rest_->IsHoldingStatus(character); }

 private:
  ICameraActorServices defaults_;
  World::WorldCameraManager* cameras_;
  ICameraActorServices* rest_;
};

// Registers the camera actor (kind 12) with services of its own over the
// world it is made in (`WorldCameraActorServices` over the world's camera
// manager and `rest`, which is not owned and may be null for the defaults).
void RegisterWorldCameraActorCreator(TalmereActorFactory& factory, ICameraActorServices* rest);

}  // namespace Application::Scene::Actor::System
