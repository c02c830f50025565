#pragma once

#include <cstdint>
#include <vector>

#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

// The world's cameras, the id of the current one, and the sound listener
// that follows the current view. Owns the cameras it holds.
class CameraContainer : public ICameraContainer, public Memory::Object {
 public:
  // Without listener manager (sound off) no listener is ever used.
  explicit CameraContainer(IListenerManager* listeners = nullptr);
  ~CameraContainer() override;
  CameraContainer(const CameraContainer&) = delete;
  CameraContainer& operator=(const CameraContainer&) = delete;

  ICamera* CreateCamera(const char* name, std::int32_t value) override;
  void DestroyCamera(ICamera* camera) override;
  std::int32_t GetCameraCount() const override { return static_cast<std::int32_t>(cameras_.size()); }
  ICamera* GetCamera(std::int32_t index) const override;
  ICamera* FindCamera(const char* name) const override;
  ICamera* GetCameraById(std::int32_t id) const override;
  ICamera* GetCurrentCamera() const override { return GetCameraById(currentId_); }
  void MoveCameraToEnd(const char* name) override;
  void GetViewMatrix(Math::Matrix& out) const override;
  void GetProjectionMatrix(Math::Matrix& out) const override;
  void SetCurrentCameraId(std::int32_t id) override { currentId_ = id; }
  std::int32_t GetCurrentCameraId() const override { return currentId_; }
  std::int32_t UpdateListener() override;
  void SetListenerEnabled(bool enabled) override;
  void AddCamera(ICamera* camera) override;
  void RemoveCamera(ICamera* camera) override;

  std::int32_t GetListener() const { return listener_; }

 private:
  std::vector<ICamera*> cameras_;
  std::int32_t currentId_ = 0;
  std::int32_t listener_ = -1;
  bool listenerEnabled_ = false;
  IListenerManager* listeners_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
