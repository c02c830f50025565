#pragma once

// The engine's default external set: five process-wide manager slots (draw,
// scheduler, sound, effect, physics), the connector that reads them for the
// external object manager, and the set-up and tear-down routines the
// framework hands to the layout system.
//
// Each manager's default class is made by the maker filed for it; a manager
// whose module is not linked (or a maker answering null) leaves its slot
// null, which every caller of the connector accepts.

#include <cstdint>

#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Parvel/LayoutService.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class OcclusionCuller;
}  // namespace YORB::Ulka::Engine::Dw::Renderer
namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {
class ILayPhysicsScene;
}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo

namespace YORB::Ulka::Engine::Lay::Default::External {

// Makers of the five default managers, each allocating under its own tag.
struct LayExternalManagerMakers {
  Parvel::External::ILayDrawManager* (*draw)() = nullptr;
  Parvel::External::ILaySchedulerManager* (*scheduler)() = nullptr;
  Parvel::External::ILaySoundManager* (*sound)() = nullptr;
  Parvel::External::ILayEffectManager* (*effect)() = nullptr;
  Parvel::External::ILayPhysicsManager* (*physics)() = nullptr;
};

// The makers the next set-up uses: the draw, scheduler and physics managers'
// are filed, the other managers' modules file theirs when they exist.
LayExternalManagerMakers& DefaultExternalManagerMakers();

// What the default draw and physics managers work on: the occlusion culler of
// the renderer draw manager behind the layout world's engine world, and that
// world's physics scene when it offers the layout's physics face. Null while
// there is no layout world, engine world or such object.
Engine::Dw::Renderer::OcclusionCuller* LayoutWorldOcclusionCuller();
Dramo::ILayPhysicsScene* LayoutWorldPhysicsScene();

// Reads the five slots every time it is asked.
class LayExternalManagerConnector : public Parvel::LayoutMemoryObject,
                                    public Parvel::External::ILayExternalManagerConnector {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn";
  Parvel::External::ILaySchedulerManager* GetSchedulerManager() override;
  Parvel::External::ILayEffectManager* GetEffectManager() override;
  Parvel::External::ILaySoundManager* GetSoundManager() override;
  Parvel::External::ILayPhysicsManager* GetPhysicsManager() override;
  Parvel::External::ILayDrawManager* GetDrawManager() override;
};

// Base set-up with `argument`, then the five managers (draw, scheduler,
// sound, effect, physics; a second set-up replaces each, the old one
// destroyed after the new one is made) and the connector, owned by the
// external object manager. Answers what the base set-up answered.
bool InitializeLayDefaultExternal(void* argument);
// Destroys the managers (physics, effect, sound, scheduler, draw), then runs
// the base tear-down (external object manager and its connector, world,
// display manager, factory, layout memory). Answers true.
bool FinalizeLayDefaultExternal(std::intptr_t argument);

// The framework's layout service routines of the default set: this set-up and
// tear-down, the engine's display manager (one null frame) and the model
// drawables' factory under kind 0 (an application registers its own under the
// same kind afterwards, which replaces it).
Parvel::API::LayoutService::Routines DefaultLayoutServiceRoutines();

}  // namespace YORB::Ulka::Engine::Lay::Default::External
