#pragma once

// The application's scene world: an engine world (so that the framework and
// the cut scheduler, which know only engine worlds, reach it) that assembles
// what the scene's actors share (resource scene graph, camera container,
// physics holder, draw layers, texture manager, actor container with its
// factory, the link to the main thread) and runs the actors' passes for the
// scene thread, in this order within a frame: 3D draw (per screen, the
// overlay hook), draw (the final overlay hook), tick and update (the scene
// task), physics reset, joint modification, update end (the pre-step hook),
// then the release of the actors released during the frame (frame step).
//
// The resource scene graph is the application's (its node factories
// registered) unless TalmereWorldSetup plugs in another; the actor creators
// by kind come through the setup too. The world's resource context lends
// the graph and the resource module to its actors' resource events. Once the
// effects engine has made its context, the world's effect reference and
// the five effect node factories over it exist (see OnEffectsContextCreated).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Application/Scene/Actor/CutManagerServices.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereSceneContext.h"
#include "Application/Scene/Cut/Clip/Background/CutQuakeSeams.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/ISceneWorld.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/World/DrawnTextures.h"
#include "Application/Scene/World/LogoTextureRequests.h"
#include "Application/Scene/World/SceneWorldPhysics.h"
#include "Application/Scene/World/WorldCameraManager.h"
#include "Application/Scene/World/WorldDrawLayers.h"
#include "Application/Scene/World/WorldGraphicsOptions.h"
#include "Application/Scene/World/WorldServiceRegistry.h"
#include "src/Dw/Renderer/Context/RendererLayerSet.h"
#include "src/Fw/SceneObject/World.h"
#include "src/UlkaVfx/Vek/Manager/EffectsWorld.h"
#include "src/Util/LocalToolTransport.h"

namespace Component::Resource {
class ResourceModuleInterface;
}
namespace Component::Font {
class FontDrawInterface;
class FontModule;
class FontModuleInterface;
class TextureManagerIcons;
}  // namespace Component::Font
namespace Component::Sound {
class ISoundDriver;
}
namespace Application::Misc {
class SystemConfig;
class TalmereMusicState;
class TalmereSoundModule;
class TalmereTextureManager;
}  // namespace Application::Misc
namespace Application::Scene::Vfx::Vek::Resource {
class TalmereBaseReferenceResource;
}
namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {
class DeviceEffectObjectMaker;
class UlkaResourceReference;
}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
namespace YORB::Ulka::Tools::TargetViewer::PackResource {
class PackResourceManager;
}
namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {
class ICollisionScene;
}
namespace YORB::Ulka::Engine::Fw::SceneObject::DrawLayer {
class DrawLayerManager;
}

namespace Application::Scene::Actor {

class ActorEventSink;
class TalmereActorParts;
class ResourceLoaderActor;
class TalmereActorSoundPlayer;
class TalmereWorld;
class ISheetSource;

struct TalmereWorldSetup {
  // The scene thread's resource module (the texture manager's); null: none.
  Component::Resource::ResourceModuleInterface* resources = nullptr;
  // The data sheets the actors' resource events wait on: the scene thread's
  // own sheet module, read on the scene thread only; null: none (every
  // sheet completes without rows).
  ISheetSource* sheets = nullptr;
  // Keeps `sheets` alive while the world lives, when its maker goes first
  // (the benchmark path is torn down before the scene thread's world).
  std::shared_ptr<ISheetSource> sheetsKeeper;
  const Misc::SystemConfig* configuration = nullptr;
  // Where actor events go (the main thread's packet queue).
  ActorEventSink* mainLink = nullptr;
  // Shared with the main thread's element side; null: the container's own.
  ActorIdPools* idPools = nullptr;
  YORB::Ulka::Engine::Fw::SceneObject::IDrawManager* drawManager = nullptr;
  YORB::Ulka::Engine::Fw::SceneObject::IModelInstanceCreator* modelCreator = nullptr;
  // Shared with the main thread's logo screens; null: the world's own.
  World::LogoTextureRequests* logoRequests = nullptr;
  // Fonts of kind 16 draw their icons through the world's texture manager
  // while the world lives; null: no font module.
  Component::Font::FontModuleInterface* fontModule = nullptr;
  // Without a font module given: the world makes its own over `resources`
  // and ticks it at every update, on the scene thread where its textures are
  // made (the benchmark path, whose main side has no font module).
  bool ownFontModule = false;
  // The sound module's driver; null: nothing sounds (plays are refused).
  Component::Sound::ISoundDriver* soundDriver = nullptr;
  // The music state the sound module shares with the main thread's; null:
  // the module keeps its own.
  std::shared_ptr<Misc::TalmereMusicState> musicState;
  // What the actors make their parts with; null: the defaults.
  const TalmereActorParts* actorParts = nullptr;
  // The collision scene of the characters' bodies (not owned); null: the
  // characters get no character controller.
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene* collisionScene = nullptr;
  // The engine's graphics settings and the renderer's setting block; null:
  // the options and the projection range are not written.
  World::IWorldGraphicsSettings* graphics = nullptr;
  // The "BG" layer's draw hook: the occlusion-query pass; null: none.
  void* occlusionDrawHook = nullptr;
  // Whether the physics runs its own two tasks (the physics library's
  // automatic-task setting, on by default).
  bool physicsAutoTasks = true;
  // Whether the world's physics is a physics library scene (the layouts'
  // bodies and ray casts, and the characters' collision scene when none is
  // given above); off: the group table alone, no bodies.
  bool rigidPhysics = false;
  // The resource scene graph (the world owns it); unset or null: the
  // application's, with its node factories registered.
  std::function<YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph*(TalmereWorld& world)>
      makeResourceSceneGraph;
  // Registers the node factories by four-character tag, once the graph exists.
  std::function<void(TalmereWorld& world)> registerNodeFactories;
  // Registers actor creators by kind, once the container exists (after the
  // world's own: a creator given here replaces the world's for its kind).
  std::function<void(TalmereWorld& world, TalmereActorFactory& factory)> registerCreators;
  // Where the world's debug lines go; unset: the debugger's output.
  std::function<void(const char* line)> report;
  // Whether the run's result screen is fully drawn (for its screenshot);
  // unset: never.
  std::function<bool(const TalmereWorld& world)> resultScreenComplete;
  // Whether nothing on the screen changes now; unset: never.
  std::function<bool(const TalmereWorld& world)> screenStill;
  // How long the still screen stays so with no event (ISceneWorld::
  // GetStillTimeMs); unset: not known.
  std::function<std::optional<std::uint32_t>(const TalmereWorld& world)> stillTimeMs;
  // A frame handed without elapsed time is measured by the world's own clock
  // (a framework whose frame timer does not run would stop every timer).
  bool measureIdleFrames = false;
};

class TalmereWorld : public YORB::Ulka::Engine::Fw::SceneObject::BaseWorld,
                     public ISceneWorld,
                     public IResourceContextProvider,
                     public YORB::Ulka::Engine::UlkaVfx::Vek::IEffectsWorld,
                     public Cut::Clip::ICutResultScene,
                     public Cut::Clip::IActionScheduleScene,
                     public Cut::Clip::ICutQuakeScene {
 public:
  static constexpr std::uint16_t kFirstWorldPacket = TalmereActorContainer::kPacketFirst;
  static constexpr std::uint16_t kLastWorldPacket = TalmereActorContainer::kPacketLast;
  // The configuration's graphics options (category 6).
  static constexpr std::uint32_t kOptionsCategory = 6;
  static constexpr std::uint32_t kAmbientOcclusionId = 3;
  static constexpr std::uint32_t kDepthOfFieldId = 4;
  // The font whose icons draw through the world's texture manager.
  static constexpr std::int32_t kIconFontKind = 16;
  static constexpr std::int32_t kIconFontFace = 0;

  explicit TalmereWorld(const TalmereWorldSetup& setup = {});
  ~TalmereWorld() override;
  TalmereWorld(const TalmereWorld&) = delete;
  TalmereWorld& operator=(const TalmereWorld&) = delete;

  // The application world behind an engine world, or null.
  static TalmereWorld* From(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world) {
    return dynamic_cast<TalmereWorld*>(world);
  }

  // Parts.
  TalmereActorContainer* GetTalmereActorContainer() const { return container_; }
  World::WorldPhysics* GetPhysics() { return physics_; }
  Component::Resource::ResourceModuleInterface* GetResourceModule() const { return setup_.resources; }
  ISheetSource* GetSheetSource() const { return setup_.sheets; }
  const Misc::SystemConfig* GetConfiguration() const { return setup_.configuration; }
  Misc::TalmereTextureManager* GetTextureManager() const { return textures_.get(); }
  World::LogoTextureRequests& GetLogoRequests() { return *logos_; }
  // What the windows drew in the last frames (the start-up pictures wait on it).
  World::DrawnTextures& GetDrawnTextures() { return drawn_; }
  Component::Font::FontModuleInterface* GetFontModule() const { return setup_.fontModule; }
  // Null without a resource module.
  Misc::TalmereSoundModule* GetSoundModule() const { return sound_.get(); }
  // How the actors' sound slots play (null without a sound module).
  TalmereActorSoundPlayer* GetActorSoundPlayer() const { return soundPlayer_.get(); }
  // Null when another world's manager existed already when this one was made.
  YORB::Ulka::Tools::TargetViewer::PackResource::PackResourceManager* GetPackResourceManager() const {
    return packs_.get();
  }
  // The collision scene that character proxies move in: the setup's, else
  // the world's physics scene's when it has one (null: proxies fall back to
  // their ground plane and characters get no character controller).
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene* const* GetCollisionSceneHolder() const {
    return &collisionScene_;
  }
  const World::WorldDrawLayerTable& GetDrawLayerTable() const { return *layerTable_; }
  World::WorldServiceRegistry& GetServiceRegistry() { return services_; }
  YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerManager* GetWorldDrawLayers() const {
    return drawLayers_.get();
  }
  // The scene's renderer settings beside the draw environments (the sky).
  YORB::Ulka::Engine::Dw::Renderer::RendererLayerSet& GetRendererLayerSet() { return layerSet_; }
  bool IsAmbientOcclusionOn() const { return options_.IsAmbientOcclusionOn(); }
  bool IsDepthOfFieldOn() const { return options_.IsDepthOfFieldOn(); }
  bool IsSoundEnabled() const { return soundEnabled_; }

  // The system actors and the current camera (null when there is none).
  TalmereActor* GetCameraActor() const;
  TalmereActor* GetTargetActor() const;
  TalmereActor* GetGameManagerActor() const;
  TalmereActor* GetSceneCutManagerActor() const;
  // The focus actor stands for the player's character.
  TalmereActor* GetPlayerCharacter() const;
  // The current camera actor's position; false (origin) without one.
  bool GetCurrentCameraPosition(YORB::Ulka::Engine::Math::Vector& out) const;

  // Cameras by name over the world's camera container.
  World::WorldCameraManager& GetCameraManager() { return cameraManager_; }
  const World::WorldCameraManager& GetCameraManager() const { return cameraManager_; }
  // The camera, cut and draw-environment state the map and effects read.
  const TalmereSceneContext& GetSceneContext() const { return sceneContext_; }
  // The draw environment of drawables without one of their own: the draw
  // manager's; null without a draw manager.
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* GetDefaultDrawEnv() const;
  // The actor through which code without an actor of its own loads files
  // by id; made on first use (again after a release of every actor), null
  // without a container.
  ResourceLoaderActor* GetResourceLoaderActor();
  // One debug line with the statistics of the resource tree below `node`
  // (its direct children's data sizes and count), as a failed load leaves
  // it; nothing for null.
  void DumpResourceTree(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) const;

  // The main-thread link; null: events are refused.
  ActorEventSink* GetMainLink() const { return mainLink_; }
  // True once a main module was set and has since been taken away: its
  // receivers are gone, also those an actor was given as its own sink.
  bool HasMainModuleLeft() const { return mainModuleLeft_; }
  void SetMainLink(ActorEventSink* link) { mainLink_ = link; }

  // The world's own operations.
  void OnScenePacket(std::uint16_t type, std::uint32_t id, const void* payload, std::uint16_t size);
  void Tick(std::int32_t ticks, bool flag);
  void RunUpdateEnd();
  void RunDraw3D();
  void RunResetPhysics();
  void RunModifyJoint();
  void Draw();
  void FlushReleasedActors();
  void ResetGraphicsOptions();

  // ISceneWorld.
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetEngineWorld() override { return this; }
  // A main module links the world to the setup's main link.
  void SetMainModule(Main::MainModule* mainModule) override;
  void ApplyGraphicsOptions() override;
  void TickStep(std::int32_t accumulatedTicks, bool firstFrame) override;
  void DispatchPacket(std::uint16_t type, std::uint32_t id, const void* payload,
                      std::uint16_t size) override {
    OnScenePacket(type, id, payload, size);
  }
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override;
  // No debug drawing of its own.
  void DrawDebug3D() override {}
  void ResetPhysics() override { RunResetPhysics(); }
  void ModifyJoint() override { RunModifyJoint(); }
  // The camera actor's step comes with the camera actor.
  // The camera actor's own step comes with the camera actor; the camera
  // requests of the cut's clips are applied here.
  void UpdateCamera(YORB::Ulka::Engine::Common::FrameTicks) override;
  void PreStep() override { RunUpdateEnd(); }
  void FrameStep() override;
  void EnableSound(bool on) override { soundEnabled_ = on; }
  void DrawOverlay() override { RunDraw3D(); }
  void DrawFinalOverlay() override { Draw(); }
  bool IsResultScreenComplete() const override {
    return setup_.resultScreenComplete && setup_.resultScreenComplete(*this);
  }
  bool IsScreenStill() const override { return setup_.screenStill && setup_.screenStill(*this); }
  std::optional<std::uint32_t> GetStillTimeMs() const override {
    return setup_.stillTimeMs ? setup_.stillTimeMs(*this) : std::nullopt;
  }

  // Cut::Clip::ICutResultScene: the container's cut manager actor.
  Cut::Clip::ICutResultControl* GetCutResultControl() override;
  // Cut::Clip::IActionScheduleScene (TalmereWorldCutScene.cpp): actors by id
  // through the container, "bcs" schedules among the owner's resources
  // (children of its resource root, by their 16-byte name), then in the
  // world's resource graph (by the key of the name).
  YORB::Ulka::Engine::Fw::SceneObject::Actor* FindActorById(std::uint32_t id) override;
  Cut::Clip::ActionScheduleResource FindScheduleResource(YORB::Ulka::Engine::Fw::SceneObject::Actor* owner,
                                                         const char* name) override;
  bool IsOwnResource(YORB::Ulka::Engine::Fw::SceneObject::Actor* owner,
                     const Cut::Clip::ActionScheduleResource& resource) const override;

  // Cut::Clip::ICutQuakeScene: the container's focus actor, the camera
  // actor's position and its quake.
  YORB::Ulka::Engine::Fw::SceneObject::Actor* GetFocusActor() override;
  bool GetCameraPosition(YORB::Ulka::Engine::Math::Vector& out) const override {
    return GetCurrentCameraPosition(out);
  }
  void StartCameraQuake(float amplitude, float periodFactor, std::int32_t duration) override;

  // IResourceContextProvider: the graph (when it is the application's) and
  // the setup's resource module.
  TalmereResourceContext* GetResourceContext() override { return &resourceContext_; }

  // IEffectsWorld: makes the world's effect reference over the context's
  // external resource manager (searching the world's graph, effects made
  // into the engine's wrappers) and registers the five effect node factories
  // over it. Once only; the registrations go with the world.
  void OnEffectsContextCreated(
      YORB::Ulka::Engine::Vfx::Vek::ExResource::ExResourceManager& resources) override;
  // Null until the effects engine made its context.
  Vfx::Vek::Resource::TalmereBaseReferenceResource* GetEffectReference() const {
    return effectReference_.get();
  }
  YORB::Ulka::Engine::UlkaVfx::Vek::Resource::UlkaResourceReference* GetEffectResourceReference()
      const override;

 private:
  class TextureSource;

  void HookFonts();
  void UnhookFonts();
  World::IScreenEnvGraphicsOptions* GetCameraScreenEnv() const;

  TalmereWorldSetup setup_;
  ActorEventSink* mainLink_ = nullptr;
  bool hadMainModule_ = false;
  bool mainModuleLeft_ = false;
  std::unique_ptr<Misc::TalmereTextureManager> textures_;
  std::unique_ptr<Misc::TalmereSoundModule> sound_;
  std::unique_ptr<TalmereActorSoundPlayer> soundPlayer_;
  // The camera container's way to the sound listeners; outlives the container.
  std::unique_ptr<YORB::Ulka::Engine::Fw::SceneObject::IListenerManager> listeners_;
  Component::Font::FontDrawInterface* fontDraw_ = nullptr;
  std::unique_ptr<Component::Font::FontModule> ownFonts_;
  std::unique_ptr<Component::Font::TextureManagerIcons> fontIcons_;
  std::unique_ptr<YORB::Ulka::Tools::TargetViewer::PackResource::PackResourceManager> packs_;
  std::unique_ptr<World::WorldDrawLayerTable> layerTable_;
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene* collisionScene_ = nullptr;
  std::unique_ptr<TextureSource> textureSource_;
  std::unique_ptr<World::LogoTextureRequests> ownLogos_;
  World::LogoTextureRequests* logos_ = nullptr;
  World::DrawnTextures drawn_;
  World::WorldServiceRegistry services_;
  TalmereResourceContext resourceContext_;
  // The drawing objects of the effect model and texture nodes (on the render
  // layer's device); it outlives the reference, whose nodes bind its
  // placeholder.
  std::unique_ptr<YORB::Ulka::Engine::UlkaVfx::Vek::Resource::DeviceEffectObjectMaker> effectObjects_;
  std::unique_ptr<Vfx::Vek::Resource::TalmereBaseReferenceResource> effectReference_;
  // The effect tool's local link, when the environment names one: its
  // frames reach the effect-tool link's receiver once a frame in Update.
  std::unique_ptr<YORB::Ulka::Util::LocalToolTransport> toolLink_;
  World::WorldPhysics* physics_ = nullptr;
  TalmereActorContainer* container_ = nullptr;
  std::unique_ptr<YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerManager> drawLayers_;
  // What the kind-13 actor uses of the world: its files come through the
  // resource context.
  std::unique_ptr<CutFileSource> cutFiles_;
  std::unique_ptr<CutModeServices> cutMode_;
  World::WorldGraphicsOptions options_{false, false};
  World::WorldCameraManager cameraManager_;
  TalmereSceneContext sceneContext_{*this};
  std::uint32_t loaderId_ = 0;
  YORB::Ulka::Engine::Dw::Renderer::RendererLayerSet layerSet_;
  bool soundEnabled_ = false;
  bool hasLastUpdate_ = false;
  std::int64_t lastUpdateNs_ = 0;
};

}  // namespace Application::Scene::Actor
