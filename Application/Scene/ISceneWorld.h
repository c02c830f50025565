#pragma once

// The scene thread's view of the application world. The world itself (actors,
// maps, cameras) belongs to a later module; until it exists the scene thread
// runs its frames without one, and a test can hand it a world of its own
// through SceneModule::SetWorldFactory.

#include <cstdint>
#include <optional>

#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
class IWorld;
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace Application::Main {
class MainModule;
}

namespace Application::Scene {

class ISceneWorld {
 public:
  virtual ~ISceneWorld() = default;
  virtual YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetEngineWorld() = 0;
  virtual void SetMainModule(Main::MainModule* mainModule) = 0;
  // Called once when the world has been made and linked: it takes the
  // graphics options (the world of the game applies its own; none by default).
  virtual void ApplyGraphicsOptions() {}
  // Once per frame with at least one frame tick: the engine ticks gathered
  // since the last step, and whether this is the first step.
  virtual void TickStep(std::int32_t accumulatedTicks, bool firstFrame) = 0;
  // A scene packet the scene module does not handle itself.
  virtual void DispatchPacket(std::uint16_t type, std::uint32_t id, const void* payload,
                              std::uint16_t size) = 0;
  // Once per frame with the frame's elapsed engine time.
  virtual void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) = 0;
  virtual void DrawDebug3D() = 0;
  virtual void ResetPhysics() = 0;
  virtual void ModifyJoint() = 0;
  virtual void UpdateCamera(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks) = 0;
  virtual void PreStep() = 0;
  virtual void FrameStep() = 0;
  // Once, at the end of the scene thread's start-up.
  virtual void PostInitialize() {}
  // Once, at the start of the scene thread's finalisation, while the world
  // and the thread's services (cut scheduler, layout schedules) are whole:
  // what holds on to those services lets go here (none by default).
  virtual void PreFinalize() {}
  // The world's sound part, switched on once the sound system is up.
  virtual void EnableSound(bool on) { (void)on; }
  // Its 2D drawing inside the scene thread's overlay passes (the batcher is
  // reset before and flushed after): the overlay of each screen, and the
  // final overlay drawn last in the frame.
  virtual void DrawOverlay() {}
  virtual void DrawFinalOverlay() {}
  // The benchmark's result screen is shown in full (faded in) this frame.
  virtual bool IsResultScreenComplete() const { return false; }
  // Nothing the screen shows changes from frame to frame (the result screen
  // in full over an opaque background, between its fades): the scene thread
  // may hold the picture instead of drawing it again.
  virtual bool IsScreenStill() const { return false; }
  // While the screen is still: how long it stays so with no event arriving,
  // in milliseconds (0: it changes now; kNoTimedChange: only an event
  // changes it). Empty when the world does not know: the scene thread then
  // looks again after a short wait.
  static constexpr std::uint32_t kNoTimedChange = 0xFFFFFFFFu;
  virtual std::optional<std::uint32_t> GetStillTimeMs() const { return std::nullopt; }
  // The scene actor of a scene object id (what effects attached to an
  // owner id find their actor through); null for none.
  virtual YORB::Ulka::Engine::Fw::SceneObject::Actor* FindActorById(std::uint32_t id) {
    (void)id;
    return nullptr;
  }
};

// Creates the world when the scene thread starts; null means "no world".
using SceneWorldFactory = ISceneWorld* (*)(void* context);

}  // namespace Application::Scene
