#pragma once

// The engine's layout system: no state of its own; every operation forwards
// to the global layout world, external object manager or display manager.

#include "src/Lay/Interfaces/ILayoutSystem.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class LayoutInstanceObject;
class LayoutManager;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel::API::Interfaces {

class LayoutSystem : public LayoutMemoryObject, public ILayoutSystem {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.API";

  LayoutSystem() = default;
  ~LayoutSystem() override = default;
  LayoutSystem(const LayoutSystem&) = delete;
  LayoutSystem& operator=(const LayoutSystem&) = delete;

  void Initialize(Fw::SceneObject::IWorld* engineWorld, std::intptr_t value) override;
  Fw::SceneObject::IWorld* GetEngineWorld() const override;
  Layout::ILayoutWorld* GetWorld() const override;
  void Update(Engine::Common::FrameTicks step) override;
  void Draw() override;
  Layout::ILayoutManager* CreateLayoutFromResource(Layout::ResourceNode* node,
                                                   Layout::ILayoutSetupListener* listener) override;
  Layout::ILayoutManager* CreateLayoutManager() override;
  Layout::ILayoutManager* CreateAndSetupLayout(LayoutSetupParams* params) override;
  Layout::ILayoutManager* SetupLayout(Layout::ILayoutManager* manager, LayoutSetupParams* params) override;
  bool DestroyLayoutManager(Layout::ILayoutManager* manager) override;
  void DestroyAllLayoutManagers() override;
  External::ILaySchedulerManager* GetSchedulerManager() const override;
  Display::ILayoutDisplayManager* GetDisplayManager() const override;
  External::ILaySoundManager* GetSoundManager() const override;
  External::ILayEffectManager* GetEffectManager() const override;

  // The layout under set-up as the engine's manager class (null when none
  // or of another class); cut clips record it when they are built.
  static Layout::LayoutManager* GetSetupLayoutManager();
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::API::Interfaces

namespace YORB::Ulka::Engine::Lay::Parvel {
using API::Interfaces::LayoutSystem;

// The wind object (kind 19) of that name over the blocks, shared folders and
// root folder of every layout of the world; null when none.
Layout::LayoutInstanceObject* FindWindSource(const char* name);
}  // namespace YORB::Ulka::Engine::Lay::Parvel
