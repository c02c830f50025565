#include "Application/Scene/Actor/TalmereWorld.h"

#include <chrono>
#include <cstdio>

#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/TalmereFontModule.h"
#include "Application/Misc/TalmereSoundModule.h"
#include "Application/Misc/TalmereTextureManager.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/ResourceCutFileSource.h"
#include "Application/Scene/Actor/ResourceLoaderActor.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorSoundPlayer.h"
#include "Application/Scene/Actor/TalmereWorldCutMode.h"
#include "Application/Scene/Actor/TalmereWorldPhysics.h"
#include "Application/Scene/Resource/ResourceNodeFactories.h"
#include "Application/Scene/Resource/TalmereEffectNodeFactories.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "Application/Scene/SceneObjectAllocate.h"
#include "Application/Scene/World/WorldDrawLayers.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Font/TextureManagerIcons.h"
#include "Component/source/Resource/ResourceModule.h"
#include "platform/Kernel/Debug.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Fw/Graphics/DrawLayerManager.h"
#include "src/Fw/SceneObject/CameraContainer.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "src/PackResource/PackResourceManager.h"
#include "src/Sd/Layout/FwListenerManager.h"
#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"
#include "src/UlkaVfx/Vek/Resource/EffectObjectMaker.h"
#include "src/Util/UlkaVfx/Qarno2Receiver.h"

namespace Application::Scene::Actor {

namespace Engine = YORB::Ulka::Engine::Fw::SceneObject;
using ToolReceiver = YORB::Ulka::Util::UlkaVfx::Communication::Qarno2Receiver;

namespace {

namespace PackResource = YORB::Ulka::Tools::TargetViewer::PackResource;

constexpr double kNanosecondsPerSecond = 1e9;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The texture manager as the logo requests see it.
class TalmereWorld::TextureSource : public World::ILogoTextureSource {
 public:
  explicit TextureSource(Misc::TalmereTextureManager& textures) : textures_(textures) {}
  void RequestTexture(const char* path) override {
    textures_.LoadTexture(Yorb::Misc::Utf8String(path), false);
  }
  bool IsTextureLoaded(const char* path) const override {
    return textures_.FindTexture(Yorb::Misc::Utf8String(path)) != nullptr;
  }

 private:
  Misc::TalmereTextureManager& textures_;
};

TalmereWorld::TalmereWorld(const TalmereWorldSetup& setup)
    : setup_(setup), mainLink_(setup.mainLink), collisionScene_(setup.collisionScene) {
  if (setup_.resources != nullptr) {
    textures_ = std::make_unique<Misc::TalmereTextureManager>(setup_.resources);
    textureSource_ = std::make_unique<TextureSource>(*textures_);
  }
  // Without a driver the module refuses every play, so the actors' slots
  // stay silent but keep working.
  sound_ =
      std::make_unique<Misc::TalmereSoundModule>(setup_.resources, setup_.soundDriver, setup_.musicState);
  sound_->Start();
  soundPlayer_ = std::make_unique<TalmereActorSoundModulePlayer>(*sound_);
  HookFonts();
  if (setup_.logoRequests == nullptr) ownLogos_ = std::make_unique<World::LogoTextureRequests>();
  logos_ = setup_.logoRequests != nullptr ? setup_.logoRequests : ownLogos_.get();

  Engine::IResourceSceneGraph* graph =
      setup_.makeResourceSceneGraph ? setup_.makeResourceSceneGraph(*this) : nullptr;
  if (graph == nullptr) {
    graph = new (Scene::kSceneObjectCategory) TalmereResourceSceneGraph();
    RegisterResourceNodeFactories();
  }
  SetResourceSceneGraph(graph);
  if (setup_.registerNodeFactories) setup_.registerNodeFactories(*this);
  resourceContext_.SetGraph(dynamic_cast<TalmereResourceSceneGraph*>(graph));
  resourceContext_.SetResourceModule(dynamic_cast<Component::Resource::ResourceModule*>(setup_.resources));

  // The current camera is the sound system's listener: the container drives
  // a listener of the facade's listener manager (made once the sound system
  // runs, which starts after the world).
  listeners_ = std::make_unique<YORB::Ulka::Engine::Sd::Layout::FwListenerManager>();
  auto* cameras = new (Scene::kSceneObjectCategory) Engine::CameraContainer(listeners_.get());
  if (cameras != nullptr) cameras->SetListenerEnabled(true);
  SetCameraContainer(cameras);
  cameraManager_.SetCameraContainer(cameras);

  if (setup_.rigidPhysics) {
    auto* rigid = new (Scene::kSceneObjectCategory) TalmereWorldPhysics();
    if (rigid != nullptr && collisionScene_ == nullptr) collisionScene_ = rigid->GetCollisionScene();
    physics_ = rigid;
  } else {
    physics_ = new (Scene::kSceneObjectCategory) World::WorldPhysics();
    if (physics_ != nullptr) physics_->ConfigureForWorld();
  }
  if (physics_ != nullptr && setup_.physicsAutoTasks) physics_->LinkTasks();
  SetPhysicsScene(physics_);

  TalmereActorContainerSetup containerSetup;
  containerSetup.world = this;
  containerSetup.engineWorld = this;
  containerSetup.idPools = setup_.idPools;
  containerSetup.drawManager = setup_.drawManager;
  containerSetup.modelCreator = setup_.modelCreator;
  containerSetup.actorParts = setup_.actorParts;
  container_ = new (Scene::kSceneObjectCategory) TalmereActorContainer(containerSetup);
  SetActorContainer(container_);
  // The models' physics controllers get their instances and model views from
  // the world's chain physics (the program world's own physics only).
  auto* chainWorld = dynamic_cast<TalmereWorldPhysics*>(physics_);
  if (container_ != nullptr && chainWorld != nullptr && container_->GetModelObjectContainer() != nullptr)
    container_->GetModelObjectContainer()->SetPhysicsServices(chainWorld->GetPhysicsServices());
  if (container_ != nullptr) {
    cutFiles_ = std::make_unique<ResourceCutFileSource>(resourceContext_);
    CutManagerServices cutServices;
    cutServices.files = cutFiles_.get();
    cutMode_ = std::make_unique<TalmereWorldCutMode>(*container_);
    cutServices.mode = cutMode_.get();
    cutServices.resources = graph;
    container_->GetFactory().RegisterCreator(TalmereActorFactory::kCutManager,
                                             MakeCutManagerActorCreator(cutServices));
    if (setup_.registerCreators) setup_.registerCreators(*this, container_->GetFactory());
  }

  layerTable_ = std::make_unique<World::WorldDrawLayerTable>(setup_.occlusionDrawHook);
  drawLayers_ = std::make_unique<Engine::DrawLayer::DrawLayerManager>();
  drawLayers_->Initialize(&layerTable_->Get(), GetDrawManager());
  SetDrawLayerManager(drawLayers_.get());
  World::WorldGraphicsOptions::InstallProjection(setup_.graphics);

  if (setup_.configuration != nullptr) {
    options_ = World::WorldGraphicsOptions(
        setup_.configuration->GetInt(kOptionsCategory, kAmbientOcclusionId, 0) != 0,
        setup_.configuration->GetInt(kOptionsCategory, kDepthOfFieldId, 0) != 0);
  }

  // One manager per process: a world made while another's exists has none.
  if (PackResource::PackResourceManager::GetInstance() == nullptr) {
    packs_ = std::make_unique<PackResource::PackResourceManager>(nullptr, nullptr);
    if (PackResource::PackResourceManager::GetInstance() != packs_.get()) packs_.reset();
  }
}

void TalmereWorld::HookFonts() {
  if (setup_.fontModule == nullptr && setup_.ownFontModule && setup_.resources != nullptr) {
    ownFonts_ = std::make_unique<Misc::TalmereFontModule>(setup_.resources, false);
    setup_.fontModule = ownFonts_.get();
  }
  if (setup_.fontModule == nullptr || textures_ == nullptr) return;
  fontDraw_ = setup_.fontModule->GetFontDraw(kIconFontKind, kIconFontFace);
  if (fontDraw_ == nullptr) return;
  fontIcons_ = std::make_unique<Component::Font::TextureManagerIcons>(textures_.get());
  fontDraw_->SetTextureManager(fontIcons_.get());
}

void TalmereWorld::UnhookFonts() {
  if (fontDraw_ != nullptr) {
    fontDraw_->SetTextureManager(nullptr);
    // The world held the font since it hooked it.
    fontDraw_->Release();
    fontDraw_ = nullptr;
  }
  fontIcons_.reset();
}

TalmereWorld::~TalmereWorld() {
  SetDrawLayerManager(nullptr);
  drawLayers_.reset();
  // The actors go while every part they use is still here.
  SetActorContainer(nullptr);
  container_ = nullptr;
  SetPhysicsScene(nullptr);
  physics_ = nullptr;
  collisionScene_ = setup_.collisionScene;
  cameraManager_.SetCameraContainer(nullptr);
  SetCameraContainer(nullptr);
  // No new effect node may reach the reference, and the reference lets go of
  // its nodes (referrers first) before the graph destroys the rest; it goes
  // last, when no node resolves through it any more.
  // The tool link's receiver is made by the first effect the world loads
  // and lives in the effects' memory: it goes with the world that made it,
  // before the reference it holds lets go of its resources.
  if (ToolReceiver::IsGlobalInstanceCreated()) ToolReceiver::DestroyGlobalInstance();
  toolLink_.reset();
  if (effectReference_ != nullptr) {
    Vfx::Vek::Resource::UnregisterEffectNodeFactories(effectReference_.get());
    effectReference_->ClearResources();
  }
  resourceContext_.SetGraph(nullptr);
  SetResourceSceneGraph(nullptr);
  effectReference_.reset();
  effectObjects_.reset();
  UnhookFonts();
  ownFonts_.reset();
  packs_.reset();
  soundPlayer_.reset();
  sound_.reset();
}

void TalmereWorld::OnEffectsContextCreated(
    YORB::Ulka::Engine::Vfx::Vek::ExResource::ExResourceManager& resources) {
  if (effectReference_ != nullptr) return;
  effectReference_ = std::make_unique<Vfx::Vek::Resource::TalmereBaseReferenceResource>(resources);
  effectReference_->SetGraph(resourceContext_.GetGraph());
  effectReference_->SetEffectWrapper(&YORB::Ulka::Engine::UlkaVfx::Vek::WrapResourceEffect);
  effectReference_->SetGroupEffectWrapper(
      +[](const YORB::Ulka::Engine::Vfx::Vek::Data::BaseLeaf* const* leaves, std::size_t count,
          YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver* resolver)
          -> YORB::Ulka::Engine::Common::ISceneObject::IEffect* {
        return YORB::Ulka::Engine::UlkaVfx::Vek::UlkaGroupEffect::Create(leaves, count, resolver);
      });
  // Model and texture nodes make their drawing objects on the render layer's
  // device (effect textures are render-layer textures); without one they
  // have none, and effects draw untextured and with their named shapes.
  if (auto* device = YORB::Ulka::Engine::Dw::RenderInterface::GRC::GetDevice()) {
    effectObjects_ =
        std::make_unique<YORB::Ulka::Engine::UlkaVfx::Vek::Resource::DeviceEffectObjectMaker>(device);
    effectReference_->SetObjectMaker(effectObjects_.get());
  }
  (void)Vfx::Vek::Resource::RegisterEffectNodeFactories(effectReference_.get());
  // Off unless the environment names a local tool link.
  toolLink_ = YORB::Ulka::Util::LocalToolTransport::CreateFromEnvironment();
  if (toolLink_ != nullptr)
    if (ToolReceiver* receiver = ToolReceiver::GetGlobalInstance()) receiver->SetTransport(toolLink_.get());
}

YORB::Ulka::Engine::UlkaVfx::Vek::Resource::UlkaResourceReference* TalmereWorld::GetEffectResourceReference()
    const {
  return effectReference_.get();
}

TalmereActor* TalmereWorld::GetCameraActor() const {
  return container_ != nullptr ? container_->GetFactory().GetCameraActor() : nullptr;
}

TalmereActor* TalmereWorld::GetTargetActor() const {
  return container_ != nullptr ? container_->GetFactory().GetTargetActor() : nullptr;
}

TalmereActor* TalmereWorld::GetGameManagerActor() const {
  return container_ != nullptr ? container_->GetFactory().GetGameManagerActor() : nullptr;
}

TalmereActor* TalmereWorld::GetSceneCutManagerActor() const {
  return container_ != nullptr ? container_->GetFactory().GetCutManagerActor() : nullptr;
}

TalmereActor* TalmereWorld::GetPlayerCharacter() const {
  return container_ != nullptr ? container_->GetFocusActor() : nullptr;
}

bool TalmereWorld::GetCurrentCameraPosition(YORB::Ulka::Engine::Math::Vector& out) const {
  TalmereActor* camera = GetCameraActor();
  if (camera == nullptr) {
    out = YORB::Ulka::Engine::Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
    return false;
  }
  camera->GetPosition(out);
  return true;
}

YORB::Ulka::Engine::Dw::Renderer::DrawEnv* TalmereWorld::GetDefaultDrawEnv() const {
  YORB::Ulka::Engine::Fw::SceneObject::IDrawManager* draw = const_cast<TalmereWorld*>(this)->GetDrawManager();
  if (draw == nullptr) return nullptr;
  // The draw manager hands its default environment out by address.
  return reinterpret_cast<YORB::Ulka::Engine::Dw::Renderer::DrawEnv*>(draw->GetDrawEnvironment());
}

ResourceLoaderActor* TalmereWorld::GetResourceLoaderActor() {
  if (container_ == nullptr) return nullptr;
  // Released actors leave the id map at once, so a loader found is alive.
  if (auto* loader = dynamic_cast<ResourceLoaderActor*>(container_->FindActor(loaderId_))) return loader;
  TalmereActor* made =
      container_->CreateActorThrough(ResourceLoaderActor::kKind, ResourceLoaderActor::kName,
                                     [](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                        TalmereWorld* world) -> TalmereActor* {
                                       return new ResourceLoaderActor(name, &container, id, world);
                                     });
  auto* loader = dynamic_cast<ResourceLoaderActor*>(made);
  loaderId_ = loader != nullptr ? loader->GetId() : 0;
  return loader;
}

void TalmereWorld::DumpResourceTree(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) const {
  if (node == nullptr) return;
  const TalmereResourceSceneGraph::Statistics statistics = TalmereResourceSceneGraph::DumpTree(node);
  char line[192];
  std::snprintf(line, sizeof line, "TalmereWorld: resource tree %.63s: %u files, %u bytes\n", node->GetName(),
                statistics.count, statistics.total);
  if (setup_.report) {
    setup_.report(line);
    return;
  }
  Platform::OutputDebugStringA(line);
}

void TalmereWorld::SetMainModule(Main::MainModule* mainModule) {
  // Without a main module the link would outlive its receiver.
  mainLink_ = mainModule != nullptr ? setup_.mainLink : nullptr;
  mainModuleLeft_ = mainModule == nullptr && hadMainModule_;
  hadMainModule_ = hadMainModule_ || mainModule != nullptr;
}

void TalmereWorld::OnScenePacket(std::uint16_t type, std::uint32_t id, const void* payload,
                                 std::uint16_t size) {
  if (type < kFirstWorldPacket || type > kLastWorldPacket || container_ == nullptr) return;
  container_->OnScenePacket(type, id, payload, size);
}

void TalmereWorld::Tick(std::int32_t ticks, bool flag) {
  if (sound_ != nullptr) sound_->Tick(YORB::Ulka::Engine::Common::FrameTicks(ticks > 0 ? ticks : 0));
  if (container_ != nullptr) container_->Tick(ticks, flag);
}

void TalmereWorld::TickStep(std::int32_t accumulatedTicks, bool /*firstFrame*/) {
  // The scene task's tick record carries false.
  Tick(accumulatedTicks, false);
}

void TalmereWorld::Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  const std::int64_t now = NowNs();
  YORB::Ulka::Engine::Common::FrameTicks step = elapsed;
  if (setup_.measureIdleFrames && !step.IsPositive() && hasLastUpdate_) {
    step = YORB::Ulka::Engine::Common::FrameTicks(
        static_cast<std::int64_t>(static_cast<double>(now - lastUpdateNs_) / kNanosecondsPerSecond *
                                  static_cast<double>(YORB::Ulka::Engine::Common::kTicksPerSecond)));
  }
  lastUpdateNs_ = now;
  hasLastUpdate_ = true;
  if (ownFonts_ != nullptr) ownFonts_->Update();
  // The effect tool's messages, on the thread that owns the effects.
  if (toolLink_ != nullptr)
    if (ToolReceiver* receiver = ToolReceiver::GetGlobalInstance()) receiver->ProcessReceivedMessages();
  if (container_ != nullptr) container_->RunUpdate(step);
  if (textureSource_ != nullptr) logos_->Update(*textureSource_);
}

void TalmereWorld::RunUpdateEnd() {
  if (container_ != nullptr) container_->RunUpdateEnd();
}

void TalmereWorld::RunDraw3D() {
  if (container_ != nullptr) container_->RunDraw3D();
}

void TalmereWorld::RunResetPhysics() {
  if (container_ != nullptr) container_->RunResetPhysics();
}

void TalmereWorld::RunModifyJoint() {
  if (container_ != nullptr) container_->RunModifyJoint();
}

void TalmereWorld::Draw() {
  if (container_ != nullptr) container_->RunDraw();
}

void TalmereWorld::FlushReleasedActors() {
  if (container_ != nullptr) container_->FlushReleasedActors();
}

void TalmereWorld::UpdateCamera(YORB::Ulka::Engine::Common::FrameTicks) {
  if (CutManagerActor* cuts = container_ != nullptr ? container_->GetCutManagerActor() : nullptr)
    cuts->ApplyCameraRequests();
}

void TalmereWorld::FrameStep() {
  if (CutManagerActor* cuts = container_ != nullptr ? container_->GetCutManagerActor() : nullptr) {
    cuts->ReleaseQueued();
    cuts->FlushDeferredLoaders();
  }
  FlushReleasedActors();
}

World::IScreenEnvGraphicsOptions* TalmereWorld::GetCameraScreenEnv() const {
  return dynamic_cast<World::IScreenEnvGraphicsOptions*>(GetCameraActor());
}

void TalmereWorld::ApplyGraphicsOptions() {
  options_.Apply(setup_.graphics, GetCameraScreenEnv());
}

void TalmereWorld::ResetGraphicsOptions() {
  options_.Reset(setup_.graphics, GetCameraScreenEnv());
}

}  // namespace Application::Scene::Actor
