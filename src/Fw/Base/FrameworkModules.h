#pragma once

// The framework's view of the modules it creates and drives but does not
// build itself: the graphics and draw managers, the effects engine, the world,
// the cut scene player, the layout system, the resource manager, the sound
// system and the physics library. The application hands the framework one
// FrameworkModules record before it starts; a module left out (null) is not
// driven, and the framework says so once.

#include <cstdint>

#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Fw::Framework {

namespace Graphics {

// The graphics manager as the frame drives it, with the two of its
// sub-managers the framework asks directly (multi-screen and post-effect).
class IGraphicsManager {
 public:
  virtual ~IGraphicsManager() = default;
  // Creates the sub-managers for the world.
  virtual void Initialize(SceneObject::IWorld* world) = 0;
  // Finalises and deletes the sub-managers, forgets the world.
  virtual void Finalize() = 0;
  virtual void Terminate() = 0;
  // Begins the device scene; false when it cannot begin.
  virtual bool Draw() = 0;
  virtual void EndDraw() = 0;
  // Visible screens of the multi-screen manager (0 to 2).
  virtual std::int32_t GetScreenCount() = 0;
  // Whether a post filter needs the depth pre-pass.
  virtual bool IsDepthFilterActive() = 0;
  // Hands the effects renderer's screen manager to the multi-screen manager.
  virtual void SetScreenManager(void* effectsScreenManager) = 0;
  // The two sizes of the multi-screen manager the effects renderer mirrors.
  virtual void GetScreenSizes(std::int32_t* first, std::int32_t* second) = 0;
};

}  // namespace Graphics

namespace Draw {

// The framework draw manager: runs the world's renderer in the draw phases.
class IFrameworkDrawManager {
 public:
  virtual ~IFrameworkDrawManager() = default;
  // Binds the draw manager to the world and links its tasks.
  virtual void Bind(SceneObject::IWorld* world) = 0;
  // Unlinks its tasks and lets the world go.
  virtual void Unbind() = 0;
  virtual void SetDepthPrepassWanted(bool wanted) = 0;
  // Ends the frame of the bound world's renderer draw manager (once per
  // frame, after the last pass).
  virtual void EndFrame() {}
};

}  // namespace Draw

namespace Vek {

// What the effects engine's manager is created with.
struct CreationRecord {
  std::int32_t word1 = 7;
  std::int32_t word2 = 1;
  std::int32_t word3 = -1;
  std::int32_t word4 = 0x8000;
  std::int32_t word5 = 0;  // not set
  std::int32_t word6 = 0x20000;
  std::uint8_t word7 = 1;
  std::int32_t word8 = 0x60000;
};

// The effects engine's manager: one operation per phase of its frame, and the
// set-up the framework performs on it after the world exists.
class IEffectsEngine {
 public:
  virtual ~IEffectsEngine() = default;

  // The engine's frame state word.
  virtual std::uint32_t& StateWord() = 0;

  virtual void Draw3DDebug() = 0;
  virtual void Draw2DDebug() = 0;
  virtual void BeginUpdate() = 0;
  // The engine's debug-state manager, once a frame at the start of its update.
  virtual void UpdateDebugState() = 0;
  virtual void UpdateRoot(Common::FrameTicks elapsedTicks) = 0;
  virtual void UpdateGraphHigh() = 0;
  virtual void UpdateVekHigh() = 0;
  virtual void UpdateGraphLow() = 0;
  virtual void UpdateVekLow() = 0;
  virtual void ConstructDrawData() = 0;
  virtual void Settle() = 0;

  virtual void InitializeAfterWorld(SceneObject::IWorld* world) = 0;
  virtual void Finalize() = 0;
  // The renderer's screen manager, handed on to the multi-screen manager.
  virtual void* GetScreenManager() = 0;
  virtual void SetScreenSizes(std::int32_t first, std::int32_t second) = 0;
  virtual void SetProcessingModeFlag(bool on) = 0;
  // Adds bits to the flags of the engine's debug state manager.
  virtual void AddDebugStateFlags(std::uint32_t bits) = 0;
  // The debug state manager's overlay switch.
  virtual bool IsDebugStateEnabled() = 0;
  virtual void EnableDebugState() = 0;
  virtual void DisableDebugState() = 0;
  virtual const char* GetVersionText() = 0;
  // The effects renderer's count of effects that need the depth pre-pass.
  virtual std::int32_t GetDepthPrepassCount() = 0;
  // Deletes the engine's debug printer when one exists.
  virtual void DeleteDebugPrinter() = 0;
};

}  // namespace Vek

// Creates the managers of other modules that the framework owns. Each
// object is deleted through its virtual destructor.
class IManagerFactory {
 public:
  virtual ~IManagerFactory() = default;
  virtual Graphics::IGraphicsManager* CreateGraphicsManager() = 0;
  virtual Draw::IFrameworkDrawManager* CreateDrawManager() = 0;
  virtual Vek::IEffectsEngine* CreateEffectsEngine(const Vek::CreationRecord& record) = 0;
};

// The world's parts the framework reaches during set-up and every frame.
class IWorldServices {
 public:
  using QueryCallback = bool (*)();

  virtual ~IWorldServices() = default;
  // End of frame of the world's renderer draw manager.
  virtual void EndDrawFrame(SceneObject::IWorld* world) = 0;
  // Installs the callback the world's draw manager asks whether world queries run.
  virtual void InstallWorldQuery(SceneObject::IWorld* world, QueryCallback callback) = 0;
  virtual void SetPhysicsTimeStep(SceneObject::IWorld* world, float seconds) = 0;
};

// The process-wide cut scene player.
class ICutSceneService {
 public:
  virtual ~ICutSceneService() = default;
  // Creates the player unless it exists.
  virtual void EnsurePlayer() = 0;
  virtual void Initialize(SceneObject::IWorld* world, std::intptr_t worldParameter) = 0;
  virtual void Update(Common::FrameTicks elapsedTicks) = 0;
  virtual void Finalize() = 0;
  virtual void DeletePlayer() = 0;
};

// The background layout system.
class ILayoutService {
 public:
  virtual ~ILayoutService() = default;
  // Creates the layout system and sets it up with the world.
  virtual void CreateSystem(SceneObject::IWorld* world, std::intptr_t worldParameter) = 0;
  // Creates and publishes the layout display manager, replacing the previous one.
  virtual void CreateDisplayManager() = 0;
  // Registers the layout's drawable factory through the world's background layout controller.
  virtual void RegisterDrawableFactory(SceneObject::IWorld* world) = 0;
  // Given the frame's elapsed ticks.
  virtual void Update(Common::FrameTicks elapsedTicks) = 0;
  virtual void DrawDebug() = 0;
  virtual void Finalize() = 0;
  virtual void DestroySystem() = 0;
};

// The scene graph's resource asynchronous manager.
class IResourceService {
 public:
  virtual ~IResourceService() = default;
  // False while the manager does not exist.
  virtual bool HasAsyncManager() = 0;
  virtual void StepAsyncManager() = 0;
};

namespace Sound {
class ISoundSystem;
}
namespace Physics {
class IPhysicsConnector;
}

struct FrameworkModules {
  IManagerFactory* managers = nullptr;
  IWorldServices* world = nullptr;
  ICutSceneService* cutScene = nullptr;
  ILayoutService* layout = nullptr;
  IResourceService* resources = nullptr;
  Sound::ISoundSystem* sound = nullptr;
  Physics::IPhysicsConnector* physics = nullptr;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework
