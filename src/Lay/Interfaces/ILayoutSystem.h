#pragma once

// The layout system's API entry: every operation forwards to the layout
// world, the external object manager or the display manager.

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
class IReferenceResource;
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace YORB::Ulka::Engine::Lay::Parvel::External {
class ILaySchedulerManager;
class ILaySoundManager;
class ILayEffectManager;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::External

namespace YORB::Ulka::Engine::Lay::Parvel::Display {
class ILayoutDisplayManager;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutManager;
class ILayoutWorld;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel::API::Interfaces {

// What SetupLayout is given. The reference resource passes to the manager:
// the word is cleared when it is taken.
struct LayoutSetupParams {
  Layout::ResourceNode* resourceNode = nullptr;
  Layout::ILayoutSetupListener* setupListener = nullptr;
  Fw::SceneObject::IReferenceResource* referenceResource = nullptr;
  const char* blockSetName = nullptr;
};

class ILayoutSystem {
 public:
  virtual ~ILayoutSystem() = default;
  virtual void Initialize(Fw::SceneObject::IWorld* engineWorld, std::intptr_t value) = 0;
  virtual Fw::SceneObject::IWorld* GetEngineWorld() const = 0;
  virtual Layout::ILayoutWorld* GetWorld() const = 0;
  // The step the world and every layout advance by.
  virtual void Update(Engine::Common::FrameTicks step) = 0;
  virtual void Draw() = 0;
  virtual Layout::ILayoutManager* CreateLayoutFromResource(Layout::ResourceNode* node,
                                                           Layout::ILayoutSetupListener* listener) = 0;
  virtual Layout::ILayoutManager* CreateLayoutManager() = 0;
  virtual Layout::ILayoutManager* CreateAndSetupLayout(LayoutSetupParams* params) = 0;
  virtual Layout::ILayoutManager* SetupLayout(Layout::ILayoutManager* manager, LayoutSetupParams* params) = 0;
  virtual bool DestroyLayoutManager(Layout::ILayoutManager* manager) = 0;
  virtual void DestroyAllLayoutManagers() = 0;
  virtual External::ILaySchedulerManager* GetSchedulerManager() const = 0;
  virtual Display::ILayoutDisplayManager* GetDisplayManager() const = 0;
  virtual External::ILaySoundManager* GetSoundManager() const = 0;
  virtual External::ILayEffectManager* GetEffectManager() const = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::API::Interfaces
