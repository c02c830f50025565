#pragma once

// The framework's view of the layout system: creates it at engine start,
// steps and draws it, and shuts it down, in the layout system's order:
//   start:    CreateLayoutSystem(init) -> Initialize(world, start value) ->
//             display manager -> drawable factory;
//   shutdown: ShutdownLayouts() early (Finalize), then DestroyLayoutSystem(final)
//             after the other managers (DestroySystem).
// The "byl" node factory is registered when the system is created. The
// display manager and the drawable factory belong to the display adapter:
// the service calls the routines it was given and does nothing without them.

#include <cstdint>
#include <functional>

#include "src/Fw/Base/FrameworkModules.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace YORB::Ulka::Engine::Lay::Parvel::API {

class LayoutService : public Fw::Framework::ILayoutService {
 public:
  struct Routines {
    InitRoutine init = nullptr;    // null: the core's defaults
    FinalRoutine final = nullptr;  // null: the core's tear-down
    std::function<Display::ILayoutDisplayManager*()> makeDisplayManager;
    std::function<void(Fw::SceneObject::IWorld*)> registerDrawableFactory;
  };

  LayoutService() = default;
  explicit LayoutService(Routines routines) : routines_(std::move(routines)) {}

  void CreateSystem(Fw::SceneObject::IWorld* world, std::intptr_t worldParameter) override;
  void CreateDisplayManager() override;
  void RegisterDrawableFactory(Fw::SceneObject::IWorld* world) override;
  // The frame's ticks as one signed 32-bit step (clamped).
  void Update(Engine::Common::FrameTicks elapsedTicks) override;
  void DrawDebug() override;
  void Finalize() override;
  void DestroySystem() override;

  // What the last CreateSystem / DestroySystem answered (0 or -1).
  int GetCreateResult() const { return createResult_; }
  int GetDestroyResult() const { return destroyResult_; }

 private:
  Routines routines_;
  int createResult_ = 0;
  int destroyResult_ = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::API
