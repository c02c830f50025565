#include "Application/Scene/World/WorldCameraManager.h"

namespace Application::Scene::World {

namespace {
// The container's id of "no current camera".
constexpr std::int32_t kNoCamera = 0;
}  // namespace

WorldCameraManager::ICamera* WorldCameraManager::CreateCamera(const char* name) {
  if (cameras_ == nullptr || name == nullptr || name[0] == '\0') return nullptr;
  if (ICamera* existing = cameras_->FindCamera(name)) return existing;
  // Ids another owner of the container gave its cameras are skipped.
  while (cameras_->GetCameraById(nextId_) != nullptr) ++nextId_;
  return cameras_->CreateCamera(name, nextId_++);
}

WorldCameraManager::ICamera* WorldCameraManager::CreateCamera(const char* name, std::int32_t id) {
  if (cameras_ == nullptr || name == nullptr || name[0] == '\0') return nullptr;
  if (ICamera* existing = cameras_->FindCamera(name)) return existing;
  if (cameras_->GetCameraById(id) != nullptr) return nullptr;
  return cameras_->CreateCamera(name, id);
}

bool WorldCameraManager::ReleaseCamera(const char* name) {
  ICamera* camera = FindCamera(name);
  if (camera == nullptr) return false;
  if (cameras_->GetCurrentCameraId() == camera->GetUserValue()) cameras_->SetCurrentCameraId(kNoCamera);
  cameras_->DestroyCamera(camera);
  return true;
}

WorldCameraManager::ICamera* WorldCameraManager::FindCamera(const char* name) const {
  if (cameras_ == nullptr || name == nullptr) return nullptr;
  return cameras_->FindCamera(name);
}

bool WorldCameraManager::ActivateCamera(const char* name) {
  return ActivateCamera(FindCamera(name));
}

bool WorldCameraManager::ActivateCamera(ICamera* camera) {
  if (camera == nullptr || cameras_ == nullptr || camera->GetContainer() != cameras_) return false;
  cameras_->SetCurrentCameraId(camera->GetUserValue());
  return true;
}

WorldCameraManager::ICamera* WorldCameraManager::GetCurrentCamera() const {
  return cameras_ != nullptr ? cameras_->GetCurrentCamera() : nullptr;
}

bool WorldCameraManager::SetCameraView(const char* name, const Matrix& view) {
  ICamera* camera = FindCamera(name);
  if (camera == nullptr) return false;
  camera->SetMatrixA(view);
  return true;
}

bool WorldCameraManager::SetCameraProjection(const char* name, const Matrix& projection) {
  ICamera* camera = FindCamera(name);
  if (camera == nullptr) return false;
  camera->SetMatrixB(projection);
  return true;
}

void WorldCameraManager::GetCurrentView(Matrix& out) const {
  if (cameras_ != nullptr) {
    cameras_->GetViewMatrix(out);
    return;
  }
  out.SetIdentity();
}

void WorldCameraManager::GetCurrentProjection(Matrix& out) const {
  if (cameras_ != nullptr) {
    cameras_->GetProjectionMatrix(out);
    return;
  }
  out.SetIdentity();
}

}  // namespace Application::Scene::World
