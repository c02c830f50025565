#include "src/Fw/SceneObject/CameraContainer.h"

#include <algorithm>
#include <cstring>

#include "src/Fw/SceneObject/MatrixCamera.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

namespace {
constexpr std::int32_t kNoListener = -1;
constexpr std::int32_t kAnyFreeId = -1;
// The id a listener manager answers when it made no listener.
constexpr std::int32_t kNoMadeListener = 0;
}  // namespace

CameraContainer::CameraContainer(IListenerManager* listeners) : listeners_(listeners) {
  if (listeners_ == nullptr) return;
  listener_ = listeners_->CreateListener(IListenerManager::kCameraListenerKind, kAnyFreeId);
  listeners_->Configure(listener_, 0);
  listeners_->EnableListener(listener_, false);
}

CameraContainer::~CameraContainer() {
  if (listener_ != kNoListener && listeners_ != nullptr) {
    listeners_->ReleaseListener(listener_);
    listener_ = kNoListener;
  }
  // Each camera's destructor takes it out of the list.
  const std::size_t count = cameras_.size();
  for (std::size_t i = 0; i < count && !cameras_.empty(); ++i) delete cameras_.front();
}

ICamera* CameraContainer::CreateCamera(const char* name, std::int32_t value) {
  return new (kSceneObjectCategory) MatrixCamera(name, this, value);
}

void CameraContainer::DestroyCamera(ICamera* camera) {
  delete camera;
}

ICamera* CameraContainer::GetCamera(std::int32_t index) const {
  if (index < 0 || index >= GetCameraCount()) return nullptr;
  return cameras_[static_cast<std::size_t>(index)];
}

ICamera* CameraContainer::FindCamera(const char* name) const {
  if (name == nullptr) return nullptr;
  for (ICamera* camera : cameras_) {
    if (std::strcmp(camera->GetName(), name) == 0) return camera;
  }
  return nullptr;
}

ICamera* CameraContainer::GetCameraById(std::int32_t id) const {
  ICamera* candidate = nullptr;
  for (ICamera* camera : cameras_) {
    if (camera->GetUserValue() != id) continue;
    if (candidate == nullptr || camera->GetFlag() >= candidate->GetFlag()) candidate = camera;
  }
  return candidate;
}

void CameraContainer::MoveCameraToEnd(const char* name) {
  if (name == nullptr) return;
  ICamera* last = nullptr;
  auto end = std::remove_if(cameras_.begin(), cameras_.end(), [&](ICamera* camera) {
    if (std::strcmp(camera->GetName(), name) != 0) return false;
    last = camera;
    return true;
  });
  if (last == nullptr) return;
  cameras_.erase(end, cameras_.end());
  cameras_.push_back(last);
}

void CameraContainer::GetViewMatrix(Math::Matrix& out) const {
  if (const ICamera* camera = GetCurrentCamera(); camera != nullptr) {
    out = *camera->GetMatrixA();
  } else {
    out.SetIdentity();
  }
}

void CameraContainer::GetProjectionMatrix(Math::Matrix& out) const {
  if (const ICamera* camera = GetCurrentCamera(); camera != nullptr) {
    out = *camera->GetMatrixB();
  } else {
    out.SetIdentity();
  }
}

std::int32_t CameraContainer::UpdateListener() {
  if (listeners_ == nullptr) return 0;
  // A listener manager that could not make the listener (none yet, or full)
  // answered 0 or -1: an enabled listener is asked for again.
  if ((listener_ == kNoListener || listener_ == kNoMadeListener) && listenerEnabled_) {
    listener_ = listeners_->CreateListener(IListenerManager::kCameraListenerKind, kAnyFreeId);
    if (listener_ != kNoListener && listener_ != kNoMadeListener) listeners_->Configure(listener_, 0);
  }
  if (listener_ == kNoListener || listener_ == kNoMadeListener) return 0;
  if (listenerEnabled_) {
    Math::Matrix view;
    GetViewMatrix(view);
    listeners_->SetListenerMatrix(listener_, view);
    listeners_->EnableListener(listener_, true);
  } else {
    listeners_->EnableListener(listener_, false);
  }
  return listeners_->Update();
}

void CameraContainer::SetListenerEnabled(bool enabled) {
  if (listeners_ == nullptr) return;
  if (listener_ == kNoListener)
    listener_ = listeners_->CreateListener(IListenerManager::kCameraListenerKind, kAnyFreeId);
  listeners_->EnableListener(listener_, enabled);
  listenerEnabled_ = enabled;
}

void CameraContainer::AddCamera(ICamera* camera) {
  cameras_.push_back(camera);
}

void CameraContainer::RemoveCamera(ICamera* camera) {
  auto found = std::find(cameras_.begin(), cameras_.end(), camera);
  if (found != cameras_.end()) cameras_.erase(found);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
