#pragma once

// What cut clips and listeners reach of the scene world a cut plays in: the
// camera actor, the map layout actor and the cut manager actor. A clip finds
// the world through its scheduler (scheduler -> scheduler parameter ->
// world); the scene world implements ICutSceneWorld beside the engine's
// world interface. Every link may be missing: callers then do nothing.

#include <cstdint>

#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Interfaces/IMapLayoutActor.h"
#include "src/Cut/Plugins/Listeners/CameraRecords.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace Application::Scene::Cut::Clip {

// The cut manager actor's operations that the cut listeners use.
class ICutManagerServices {
 public:
  virtual ~ICutManagerServices() = default;
  // The camera actor's desired eye and look-at follow the cut camera (and
  // the background control picks its focus from them).
  virtual void SetCutCamera(const YORB::Ulka::Engine::Math::Vector& eye,
                            const YORB::Ulka::Engine::Math::Vector& at,
                            const YORB::Ulka::Engine::Math::Vector& up) = 0;
  // Camera clips act in the camera task, not inside the cut's update.
  virtual void QueueCameraRequest(YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
                                  YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler,
                                  const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord& record) = 0;
  // A light actor that joins the cut's participants; null when none is made.
  virtual YORB::Ulka::Engine::Fw::SceneObject::Actor* CreateCutLight(const char* name) = 0;
  // The actor of that name goes at the cut manager actor's next tick.
  virtual void QueueRelease(const char* name) = 0;
  // A camera clip began its camera (a shot starts: the view cuts to it).
  virtual void OnCutCameraBegun() {}
};

class ICutSceneWorld {
 public:
  virtual ~ICutSceneWorld() = default;
  virtual Interfaces::ICameraActor* GetCameraActor() = 0;
  virtual Interfaces::IMapLayoutActor* GetMapLayoutActor() = 0;
  virtual ICutManagerServices* GetCutManagerServices() = 0;
};

// The engine world of the clip's scheduler; null when a link is missing.
YORB::Ulka::Engine::Fw::SceneObject::IWorld* EngineWorldOf(
    const YORB::Ulka::Engine::Cut::Scheduler::IClip* clip);
YORB::Ulka::Engine::Fw::SceneObject::IWorld* EngineWorldOf(
    const YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler);
// The scene world of the clip's scheduler; null when a link is missing or
// the world is not a scene world.
ICutSceneWorld* CutSceneWorldOf(const YORB::Ulka::Engine::Cut::Scheduler::IClip* clip);
ICutSceneWorld* CutSceneWorldOf(const YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler);
ICutSceneWorld* CutSceneWorldOf(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world);

Interfaces::ICameraActor* CameraActorOf(const YORB::Ulka::Engine::Cut::Scheduler::IClip* clip);
Interfaces::IMapLayoutActor* MapLayoutActorOf(const YORB::Ulka::Engine::Cut::Scheduler::IClip* clip);
ICutManagerServices* CutManagerOf(const YORB::Ulka::Engine::Cut::Scheduler::IClip* clip);

}  // namespace Application::Scene::Cut::Clip
