#pragma once

#include <cstdint>

#include "src/Vfx/IVfxObject/ICamera.h"
#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

// The screens (views) an effect context is seen through. The context makes
// one when it gets its world and walks the screens in its running pass: for
// every active screen it makes the screen current (the screen manager hands
// the screen's camera to the context) and culls its effects against that
// camera. The drawing side implements it.
class IScreenManager : public virtual IObject {
 public:
  // The framework's operations.
  virtual bool AddScreen(std::int32_t key) = 0;
  virtual void RemoveScreen(std::int32_t key) = 0;
  virtual bool SelectScreen(std::int32_t key, bool apply) = 0;
  virtual void CopyScreenCamera(std::int32_t destinationKey, std::int32_t sourceKey) = 0;
  virtual void SetFlags(std::uint8_t flags) = 0;

  // The context's walk, by position in key order (0 .. count - 1).
  virtual std::int32_t GetScreenCount() const = 0;
  virtual bool IsScreenActiveAt(std::int32_t index) const = 0;
  virtual std::int32_t GetScreenKeyAt(std::int32_t index) const = 0;
  // Makes the screen current (its camera becomes the context's current and
  // drawing camera) and answers that camera; null for a position beyond the
  // screens.
  virtual ICamera* PrepareScreenAt(std::int32_t index, bool apply) = 0;
  // Refreshes the camera of every active screen (each context update).
  virtual void RefreshScreens() = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
