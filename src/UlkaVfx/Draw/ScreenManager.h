#pragma once

// The screens an effect context is seen through. Each screen item owns an
// effects camera that follows the engine camera of its screen; making a
// screen current refreshes that camera, hands it to the context and, when
// applied, to the render layer and the effect renderer's camera block. The
// manager also hands out the camera-shake indices shared by all screens.

#include <cstdint>
#include <map>
#include <memory>

#include "src/Math/Matrix.h"
#include "src/Vfx/Common/Camera/BaseCamera.h"
#include "src/Vfx/IVfxObject/IScreenManager.h"
#include "src/Vfx/VekControl/Controls/CameraShake.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

using EffectsCamera = Vfx::Common::Camera::BaseCamera;

// An engine camera as the screen manager uses it.
class IEngineCamera {
 public:
  virtual ~IEngineCamera() = default;
  virtual std::int32_t GetScreenIndex() const = 0;
  virtual const Math::Matrix& GetViewMatrix() const = 0;
  virtual const Math::Matrix& GetProjectionMatrix() const = 0;
  virtual void SetViewMatrix(const Math::Matrix& view) = 0;
  virtual void SetProjectionMatrix(const Math::Matrix& projection) = 0;
};

// The engine world's camera list.
class IEngineCameraList {
 public:
  virtual ~IEngineCameraList() = default;
  virtual std::int32_t GetCameraCount() const = 0;
  virtual IEngineCamera* GetCameraAt(std::int32_t index) const = 0;
};

// What the screen manager needs of its effect context.
class IScreenOwner {
 public:
  virtual ~IScreenOwner() = default;
  // The context's current and drawing camera.
  virtual void SetCameras(EffectsCamera* camera) = 0;
  // Builds the draw data of the context's draw list.
  virtual void BuildDrawData() = 0;
  // 1: build for every prepared screen, 0: only for screens other than 0.
  virtual std::uint8_t GetDrawAllScreens() const = 0;
  // The engine world the adapter holds; null without one.
  virtual IEngineCameraList* GetEngineWorld() const = 0;
  // The debug camera when the development aids switch it on, else null.
  virtual const EffectsCamera* GetDebugCamera() const { return nullptr; }
};

class ScreenManager;

// Where the framework's screen face finds the screen manager of the
// moment: a context's screen manager lives from its world binding to the
// context's end and writes itself here, so that the face never calls a
// screen manager that is gone (nor one the face outlives).
struct ScreenSlot {
  ScreenManager* screens = nullptr;
};

class ScreenItem {
 public:
  ScreenItem(ScreenManager& owner, std::int32_t key);
  ~ScreenItem();
  ScreenItem(const ScreenItem&) = delete;
  ScreenItem& operator=(const ScreenItem&) = delete;

  std::int32_t GetKey() const { return key_; }
  bool IsActive() const { return active_ != 0; }
  EffectsCamera* GetCamera() const { return camera_.get(); }
  void SetCameraOverride(IEngineCamera* camera) { cameraOverride_ = camera; }

  void RefreshCamera();
  void ApplyTransforms() const;
  void PublishCamera() const;
  void DriveEngineCamera() const;
  void UpdateCamera();

 private:
  IEngineCamera* EngineCamera() const;

  ScreenManager& owner_;
  std::int32_t key_;
  std::uint8_t active_ = 1;
  std::unique_ptr<EffectsCamera> camera_;
  IEngineCamera* cameraOverride_ = nullptr;
};

class ScreenManager final : public Vfx::IVfxObject::IScreenManager,
                            public Vfx::VekControl::Controls::IShakeEntrySource {
 public:
  static constexpr std::int32_t kPrimaryScreen = 0;
  static constexpr std::uint8_t kShakeCount = 16;
  static constexpr std::uint8_t kNoShake = 255;
  // Flag bits.
  static constexpr std::uint8_t kFollowEngineCamera = 0x01;
  static constexpr std::uint8_t kWriteEngineCamera = 0x02;

  explicit ScreenManager(IScreenOwner& context);
  // A screen manager that owns its context's face.
  explicit ScreenManager(std::unique_ptr<IScreenOwner> context);
  ~ScreenManager() override;
  ScreenManager(const ScreenManager&) = delete;
  ScreenManager& operator=(const ScreenManager&) = delete;

  // Writes this screen manager into the slot until it is destroyed.
  void Publish(std::shared_ptr<ScreenSlot> slot);

  bool AddScreen(std::int32_t key) override;
  void RemoveScreen(std::int32_t key) override;
  bool SelectScreen(std::int32_t key, bool apply) override;
  void CopyScreenCamera(std::int32_t destinationKey, std::int32_t sourceKey) override;
  void SetFlags(std::uint8_t flags) override { flags_ = flags; }
  // The real screen size (the cameras start at 1280 x 720): every screen's
  // camera and those of screens added later. Sizes below 1 are ignored.
  void SetScreenSizes(std::int32_t width, std::int32_t height);
  std::int32_t GetScreenWidth() const { return screenWidth_; }
  std::int32_t GetScreenHeight() const { return screenHeight_; }
  std::uint8_t GetFlags() const { return flags_; }
  EffectsCamera* GetScreenCamera(const IEngineCamera* engineCamera) const;

  ScreenItem* FindScreen(std::int32_t key) const;
  ScreenItem* GetScreenAt(std::int32_t index) const;
  std::int32_t GetScreenCount() const override { return static_cast<std::int32_t>(screens_.size()); }
  ScreenItem* GetCurrentScreen() const { return currentScreen_; }
  bool PrepareScreen(ScreenItem* item, bool apply);
  void RefreshScreens() override;
  // The context's walk by position in key order.
  bool IsScreenActiveAt(std::int32_t index) const override;
  std::int32_t GetScreenKeyAt(std::int32_t index) const override;
  Vfx::IVfxObject::ICamera* PrepareScreenAt(std::int32_t index, bool apply) override;

  // The camera-shake modules' shake indices (the screens are their source).
  std::uint8_t AllocateShakeEntry() override;
  void ReleaseShakeEntry(std::uint8_t index) override;
  std::uint8_t GetShakeScreenCount(std::uint8_t index) const override;
  Vfx::Common::Camera::ShakeEntry* GetShakeEntry(std::uint8_t index, std::uint8_t screenIndex) const override;
  bool IsShakeInUse(std::uint8_t index) const { return index < kShakeCount && shakeInUse_[index] != 0; }

  IScreenOwner& GetContext() const { return context_; }

 private:
  std::unique_ptr<IScreenOwner> ownedContext_;
  IScreenOwner& context_;
  std::shared_ptr<ScreenSlot> slot_;
  std::map<std::int32_t, std::unique_ptr<ScreenItem>> screens_;
  ScreenItem* currentScreen_ = nullptr;
  std::uint8_t shakeInUse_[kShakeCount] = {};
  std::uint8_t flags_ = kFollowEngineCamera | kWriteEngineCamera;
  std::int32_t screenWidth_ = 0;  // 0: the cameras' own default
  std::int32_t screenHeight_ = 0;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
