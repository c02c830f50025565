#include "Application/Scene/Actor/Map/Cut/MapCutWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/BenchmarkWorld.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/Map/Cut/MapCutWind.h"
#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryBlockViews.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/MapMemoryGraph.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereEngineLayoutWorld.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "Application/Scene/Actor/Map/ModelScene/BgSceneActor.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModel.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapMotions.h"
#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlockManager.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Actor/Map/TalmereRegionManager.h"
#include "Application/Scene/Actor/Map/Weather/MapEnvironmentSound.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Actor/TalmereWorldPhysics.h"
#include "Application/Scene/Resource/TalmereEffectNodeFactories.h"
#include "Application/Scene/SceneObjectAllocate.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/Kernel/Debug.h"
#include "platform/XAudio2/AudioOutput.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Frame/Framework.h"
#include "src/Fw/Graphics/PostEffect.h"
#include "src/Fw/Graphics/RendererInstanceCreator.h"
#include "src/Fw/Graphics/WorldDrawManager.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/UlkaVfx/Draw/BillboardRenderer.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

namespace Application::Scene::Actor::Map::Cut {

namespace {

constexpr const char* kReportVariable = "CORVANE_STATE_REPORT";
// Effects looked at per frame for the scene figures.
constexpr std::uint32_t kEffectSnapshot = 256;
constexpr double kNanosecondsPerMillisecond = 1e6;
constexpr double kSecondsPerNanosecond = 1e-9;
constexpr double kPercent = 100.0;
constexpr const char* kGroupKeys[FrameShares::kGroupCount] = {"effects", "physics", "sound"};

// The character's cape chain: its hem's last joint and the root pinned to
// the body.
constexpr const char* kCapeTipJoint = "CapeL3";
constexpr const char* kCapeRootJoint = "CapeL0";

// A decimal 32-bit number and its terminator.
constexpr std::size_t kNumberNameSize = 16;

// Names joined by commas ("" for none).
std::string JoinedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// The name of the region the current map actor shows (its cut's name), empty
// while it shows none or is still loading it.
std::string CurrentSceneName() {
  Map::MapLayoutActor* map = Map::MapLayoutActor::GetMapLayoutActor();
  if (map == nullptr || map->GetCurrentRegion() == 0 || map->GetPendingRegion() != 0) return {};
  const Map::Resource::RegionTable& table = map->GetRegionListener().Table();
  const auto found = table.find(map->GetCurrentRegion());
  if (found == table.end() || found->second == nullptr) return std::to_string(map->GetCurrentRegion());
  return found->second->name;
}

}  // namespace

MapCutDrawParts::MapCutDrawParts()
    : drawManager_(std::make_unique<YORB::Ulka::Engine::Fw::Framework::Draw::WorldDrawManager>()),
      creator_(std::make_unique<YORB::Ulka::Engine::Fw::SceneObject::RendererInstanceCreator>()) {}

MapCutDrawParts::~MapCutDrawParts() = default;

TalmereWorldSetup MapCutDrawParts::WithDrawParts(TalmereWorldSetup setup) {
  // A draw manager given with the setup stays the world's.
  if (setup.drawManager == nullptr) {
    setup.drawManager = drawManager_.get();
    if (setup.modelCreator == nullptr) setup.modelCreator = creator_.get();
  }
  return setup;
}

MapCutWorld::MapCutWorld(const TalmereWorldSetup& setup, float aspect, std::string reportPath)
    : MapCutDrawParts(),
      MapCutSoundParts(),
      TalmereWorld(WithSoundDriver(WithDrawParts(setup))),
      aspect_(aspect),
      reportPath_(std::move(reportPath)),
      services_([this] { return GetMapLayoutActor(); }, camera_,
                [this] { return dynamic_cast<CutManagerActor*>(GetSceneCutManagerActor()); }),
      cutSound_(GetSoundModule()),
      cutEffects_(GetResourceContext()) {
  SetTransformSink(&transforms_);
  culling_.UseCullingTable();
  if (!shares_.Link())
    Platform::OutputDebugStringA("MapCutWorld: no task manager; the frame shares are not measured\n");
  // The engine's task profiler times the scene thread's tasks while the
  // benchmark's world runs (from the framework's next frame on).
  if (auto* framework = YORB::Ulka::Engine::Fw::Framework::Framework::Instance())
    framework->SetProfilerEnabled(true);
  if (!camera_.Attach(GetCameraManager(), aspect_))
    Platform::OutputDebugStringA("MapCutWorld: no view camera; the scene draws without a view\n");
}

void RenderInterfaceTransforms::SetTransform(std::int32_t slot,
                                             const YORB::Ulka::Engine::Math::Matrix& matrix) {
  YORB::Ulka::Engine::Dw::RenderInterface::GRC::SetTransform(slot, matrix);
}

MapCutWorld::~MapCutWorld() {
  SetTransformSink(nullptr);
  shares_.Unlink();
  // Off at once, with its sample buffers: the memory spaces they come from
  // may go before the framework does.
  if (auto* framework = YORB::Ulka::Engine::Fw::Framework::Framework::Instance()) {
    framework->SetProfilerEnabled(false);
    framework->GetTaskProfiler().SetEnabled(false);
  }
  WriteSceneReport();
  WriteResultFile();
  cutEffects_.Release();
  ReleaseMap();
  camera_.Detach();
}

void MapCutWorld::ReleaseMap() {
  TalmereActorContainer* container = GetTalmereActorContainer();
  if (container != nullptr) {
    // The map actor first: its layouts and their drawables give their
    // background actors back while the container and the host are whole.
    if (TalmereActor* map = container->GetFactory().GetMapLayoutActor()) container->ReleaseActor(map);
    container->FlushReleasedActors();
  }
  // The map world keeps the layouts the actor loaded until the engine-facing
  // layout world goes, after this world: they go now.
  // The block packages were built in this world's resource graph: they go
  // before it does.
  LayoutSystem::ReleaseMapPackages();
  if (container != nullptr) container->FlushReleasedActors();
  if (drawables_ != nullptr) {
    // The factory the display manager holds makes drawables with the host.
    namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;
    if (auto* display = LayApi::GetLayoutDisplayManager()) display->ClearDrawableFactories();
    drawables_.reset();
  }
}

bool MapCutWorld::InstallMapDrawables() {
  if (drawables_ != nullptr) return true;
  namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;
  auto* display = LayApi::GetLayoutDisplayManager();
  auto* renderer = YORB::Ulka::Engine::Fw::Framework::Graphics::AsRendererDrawManager(GetDrawManager());
  ModelScene::MapModelSceneSetup setup;
  setup.container = GetTalmereActorContainer();
  setup.drawManager = renderer != nullptr ? renderer->GetRendererDrawManager() : nullptr;
  setup.culling = &culling_;
  setup.map = &culling_;
  setup.environment = &bgEnvironment_;
  if (display == nullptr) {
    Platform::OutputDebugStringA("MapCutWorld: no layout display manager; the maps' models are not drawn\n");
    return false;
  }
  drawables_ = ModelScene::InstallMapModelDrawables(*display, setup);
  if (drawables_ == nullptr) {
    Platform::OutputDebugStringA(
        "MapCutWorld: the map model drawables cannot be installed (no draw manager); the maps' models are "
        "not drawn\n");
    return false;
  }
  return true;
}

Interfaces::ICameraActor* MapCutWorld::GetCameraActor() {
  auto* actor = dynamic_cast<Interfaces::ICameraActor*>(TalmereWorld::GetCameraActor());
  return actor != nullptr ? actor : &camera_;
}

Application::Scene::Cut::Clip::SkySets MapCutWorld::GetSkySets() {
  auto& sky = GetRendererLayerSet().sky;
  static_assert(YORB::Ulka::Engine::Dw::Renderer::SkySettings::kExtendedFloats ==
                    Application::Scene::Cut::Clip::kExtendedSkyFloats &&
                YORB::Ulka::Engine::Dw::Renderer::SkySettings::kBasicFloats ==
                    Application::Scene::Cut::Clip::kBasicSkyFloats);
  return {sky.extended, sky.basic};
}

bool MapCutWorld::GetCameraPosition(YORB::Ulka::Engine::Math::Vector& out) const {
  const YORB::Ulka::Engine::Math::Vector& eye = camera_.GetEye();
  out = {eye.x, eye.y, eye.z, 1.0f};
  return true;
}

Interfaces::IMapLayoutActor* MapCutWorld::GetMapLayoutActor() {
  TalmereActorContainer* container = GetTalmereActorContainer();
  TalmereActor* map = container != nullptr ? container->GetFactory().GetMapLayoutActor() : nullptr;
  return dynamic_cast<Interfaces::IMapLayoutActor*>(map);
}

void MapCutWorld::PreStep() {
  TalmereWorld::PreStep();
  culling_.RunCulling();
}

void MapCutWorld::FrameStep() {
  TalmereWorld::FrameStep();
  if (TalmereActorContainer* container = GetTalmereActorContainer()) {
    auto* cuts = dynamic_cast<CutManagerActor*>(container->GetFactory().GetCutManagerActor());
    cutEffects_.Update(cuts);
    const char* playing = cuts != nullptr && cuts->IsPlaying() ? cuts->GetCutName() : nullptr;
    planeFade_.Update(playing != nullptr ? playing : "");
  }
  ApplyLayoutWind();
  CountFrame();
}

void MapCutWorld::ApplyLayoutWind() {
  auto* physics = dynamic_cast<TalmereWorldPhysics*>(GetPhysics());
  if (physics == nullptr) return;
  SetChainWindStrength(
      physics->GetChainPhysics(),
      LayoutWindStrength(dynamic_cast<Application::Scene::Cut::Clip::ILayoutClipMap*>(GetMapLayoutActor())));
}

void MapCutWorld::CountChainWind(SceneFigures& figures) {
  auto* physics = dynamic_cast<TalmereWorldPhysics*>(GetPhysics());
  float strength = 0.0f;
  if (physics == nullptr || !ChainWindStrength(physics->GetChainPhysics(), strength)) return;
  figures.chainWindPeak = figures.chainWindSeen ? std::max(figures.chainWindPeak, strength) : strength;
  figures.chainWindCalm = figures.chainWindSeen ? std::min(figures.chainWindCalm, strength) : strength;
  figures.chainWindSeen = true;
}

void MapCutWorld::CountEffects(SceneFigures& figures) const {
  auto* reference = GetEffectReference();
  if (reference == nullptr) return;
  const YORB::Ulka::Engine::Vfx::Vek::Context& context = reference->GetManager().GetContext();
  std::array<YORB::Ulka::Engine::Vfx::Vek::BaseUpdatableEffect*, kEffectSnapshot> effects{};
  const std::uint32_t count = context.GetEffects(effects.data(), kEffectSnapshot, 0);
  std::uint32_t units = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (const auto* effect = dynamic_cast<const YORB::Ulka::Engine::Vfx::Vek::Effect*>(effects[i]))
      units += effect->CountUnits();
  }
  figures.maxEffects = std::max(figures.maxEffects, count);
  figures.maxEffectUnits = std::max(figures.maxEffectUnits, units);
}

namespace {

// A layout sound emitter whose sound the layout's sound manager made.
bool PlaysLayoutSound(const LayoutSystem::LibraryInstanceView& view) {
  const auto* emitter =
      dynamic_cast<const YORB::Ulka::Engine::Lay::Parvel::Layout::ISEInstanceObjectProperty*>(
          view.GetInstance().GetInstanceProperty());
  return emitter != nullptr && emitter->IsPlaying();
}

// A layout character (kind 14): whether its drawable carries a model in an
// actor, and whether that model plays a motion.
struct LayoutCharacterState {
  bool carriesModel = false;
  bool playsMotion = false;
};
LayoutCharacterState LayoutCharacterOf(const LayoutSystem::LibraryInstanceView& view) {
  constexpr std::uint32_t kCharacterType = 14;
  LayoutCharacterState state;
  const auto& library = view.GetInstance();
  const auto* base = library.GetBaseObject();
  const auto* property = library.GetInstanceProperty();
  if (base == nullptr || base->GetType() != kCharacterType || property == nullptr) return state;
  const auto* drawable = dynamic_cast<const Model::LayDefaultModelObject*>(property->GetTypeObject(0));
  const Model::BgModelActor* actor = drawable != nullptr ? drawable->GetOwnActor() : nullptr;
  auto* model = actor != nullptr ? dynamic_cast<ModelScene::SceneMapModel*>(actor->GetModel()) : nullptr;
  if (model == nullptr || !model->GetModelObject().HasModel()) return state;
  state.carriesModel = true;
  const auto* motions = dynamic_cast<const ModelScene::SceneMapMotions*>(model->GetMotionController());
  const auto* controller = motions != nullptr ? motions->GetController() : nullptr;
  state.playsMotion = controller != nullptr && controller->GetPlayingCount() > 0;
  return state;
}

}  // namespace

MapCutWorld::SceneCpu MapCutWorld::SceneCpuOf(const SceneFigures& figures) {
  SceneCpu cpu;
  const double frames = static_cast<double>(figures.timedFrames);
  if (frames > 0.0) {
    auto perFrame = [frames](std::uint64_t ns) {
      return static_cast<double>(ns) / kNanosecondsPerMillisecond / frames;
    };
    cpu.sceneClockMs = perFrame(figures.frameCpuNs - std::min(figures.frameCpuNs, figures.sceneDeviceNs));
    cpu.renderMs = perFrame(figures.renderCpuNs - std::min(figures.renderCpuNs, figures.renderDeviceNs));
    cpu.driverMs = perFrame(figures.sceneDeviceNs + figures.renderDeviceNs);
    const double seconds = static_cast<double>(figures.wallNs) * kSecondsPerNanosecond;
    cpu.fps = seconds > 0.0 ? frames / seconds : 0.0;
  }
  if (figures.profiledFrames > 0) {
    const std::uint64_t own =
        figures.profiledTaskNs - std::min(figures.profiledTaskNs, figures.profiledSceneDeviceNs);
    const double profiled = static_cast<double>(figures.profiledFrames);
    cpu.sceneMs = static_cast<double>(own) / kNanosecondsPerMillisecond / profiled;
    cpu.sceneTaskWallMs =
        static_cast<double>(figures.profiledTaskWallNs) / kNanosecondsPerMillisecond / profiled;
  }
  return cpu;
}

void MapCutWorld::CountFrame() {
  // Every frame ends the measured one, counted or not.
  const FrameShares::Frame measured = shares_.Take();
  const std::uint64_t cameraCount = services_.GetCutCameraCount();
  const bool cameraMoved = cameraCount != cameraCount_;
  cameraCount_ = cameraCount;
  // The effect particles drawn since the last frame.
  const auto& billboards = YORB::Ulka::Engine::UlkaVfx::Draw::RenderLayerBillboards::Instance();
  const std::uint64_t quads = billboards.QuadsDrawn();
  const std::uint64_t texturedQuads = billboards.TexturedQuadsDrawn();
  const std::uint64_t newQuads = quads - billboardQuads_;
  const std::uint64_t newTexturedQuads = texturedQuads - texturedBillboardQuads_;
  billboardQuads_ = quads;
  texturedBillboardQuads_ = texturedQuads;
  auto* renderer = YORB::Ulka::Engine::Fw::Framework::Graphics::AsRendererDrawManager(GetDrawManager());
  const ShadowSplitsOfFrame splits =
      shadowSplits_.Take(renderer != nullptr ? renderer->GetRendererDrawManager() : nullptr);
  // The post-effect chain's runs since the last frame.
  const YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffect* post =
      YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffect::Instance();
  const auto* holder = post != nullptr ? post->GetHolder() : nullptr;
  const auto runs = holder != nullptr
                        ? holder->GetFilterRuns()
                        : YORB::Ulka::Engine::Fw::Framework::Graphics::IPostEffectHolder::FilterRuns{};
  const bool glareRan = runs.glare != glareRuns_;
  const bool depthOfFieldRan = runs.depthOfField != depthOfFieldRuns_;
  glareRuns_ = runs.glare;
  depthOfFieldRuns_ = runs.depthOfField;
  const std::string scene = CurrentSceneName();
  if (scene.empty()) return;
  SceneFigures& figures = figures_[scene];
  // The scene picture's look-up may have made the entry already.
  if (figures.frames == 0) sceneOrder_.push_back(scene);
  ++figures.frames;
  figures.effectQuads += newQuads;
  figures.texturedEffectQuads += newTexturedQuads;
  if (glareRan) ++figures.glareFrames;
  if (depthOfFieldRan) ++figures.depthOfFieldFrames;
  figures.cameraSwitches = std::max(figures.cameraSwitches, services_.GetCameraSwitches());
  if (measured.frameNs != 0) {
    ++figures.timedFrames;
    figures.frameCpuNs += measured.frameNs;
    for (std::size_t g = 0; g < FrameShares::kGroupCount; ++g) figures.groupCpuNs[g] += measured.groupNs[g];
    figures.mixCpuNs += measured.mixNs;
    figures.wallNs += measured.wallNs;
    figures.sceneDeviceNs += measured.sceneDeviceNs;
    figures.renderCpuNs += measured.renderNs;
    figures.renderDeviceNs += measured.renderDeviceNs;
    if (measured.tasks.whole) {
      ++figures.profiledFrames;
      figures.profiledTaskNs += measured.tasks.cpuNs;
      figures.profiledTaskWallNs += measured.tasks.wallNs;
      figures.profiledSceneDeviceNs += measured.sceneDeviceNs;
    }
    figures.drawingDevice =
        Platform::D3D9::AsDrawing(YORB::Ulka::Engine::Dw::RenderInterface::GRC::GetDevice()) != nullptr;
  }
  CountEffects(figures);
  CountSound(figures);
  CountDirection(figures.direction, splits);
  CountChainWind(figures);
  if (Map::MapLayoutActor* map = Map::MapLayoutActor::GetMapLayoutActor();
      map != nullptr && !map->IsLoading()) {
    ++figures.settledFrames;
    figures.settledNow = true;
    if (figures.sawLoading) ++figures.settledAfterLoading;
  } else {
    figures.settledNow = false;
    figures.sawLoading = true;
  }
  // On a scene's first frame the count may still be the scene before's.
  if (cameraMoved && figures.frames > 1) ++figures.cameraFrames;
  if (figures.settledNow && figures.cameraFrames > 0) ++figures.settledAfterCamera;
  // What the model pass draws of the map: the switched-on background models
  // (those the distance culling keeps), their draw tags and their instances.
  std::uint32_t visible = 0;
  std::uint32_t calls = 0;
  if (TalmereActorContainer* container = GetTalmereActorContainer()) {
    for (TalmereActor* actor : container->GetActorMap().Snapshot()) {
      const auto* bg = dynamic_cast<const ModelScene::BgSceneActor*>(actor);
      const Model::IMapModel* model = bg != nullptr ? bg->GetBgActor().GetModel() : nullptr;
      if (model == nullptr || !model->GetDrawSwitch()) continue;
      visible += std::max<std::uint32_t>(1, model->GetInstanceCount());
      if (const auto* scene = dynamic_cast<const ModelScene::SceneMapModel*>(model))
        calls += static_cast<std::uint32_t>(scene->GetDrawTagCount());
    }
  }
  // The region's layout blocks and how many of them are loaded.
  std::uint32_t blocks = 0;
  std::uint32_t loaded = 0;
  std::uint32_t emitters = 0;
  std::uint32_t characters = 0;
  std::uint32_t characterMotions = 0;
  if (Map::MapLayoutActor* map = Map::MapLayoutActor::GetMapLayoutActor()) {
    if (const Map::Layout::TalmereRegionManager* region = map->GetRegionManager()) {
      for (const Map::Layout::TalmereLayoutManager* layout : region->Layouts()) {
        for (const auto& block : layout->Blocks().List()) {
          ++blocks;
          if (block->GetState() != Map::Layout::TalmereLayoutBlock::kLoaded) continue;
          ++loaded;
          for (const Map::Layout::IMapInstance* instance : block->Instances()) {
            // Only library instances count; each is cast once for the three.
            const auto* view = dynamic_cast<const LayoutSystem::LibraryInstanceView*>(instance);
            if (view == nullptr) continue;
            if (PlaysLayoutSound(*view)) ++emitters;
            const LayoutCharacterState character = LayoutCharacterOf(*view);
            if (character.carriesModel) ++characters;
            if (character.playsMotion) ++characterMotions;
            CountLight(figures.direction, *view);
          }
        }
      }
    }
  }
  figures.maxSoundEmitters = std::max(figures.maxSoundEmitters, emitters);
  if (const Environment::EnvironmentSoundManager* environment = Map::Weather::GetEnvironmentSoundManager()) {
    figures.maxEnvironmentSounds =
        std::max(figures.maxEnvironmentSounds, static_cast<std::uint32_t>(environment->CountPlaying()));
    figures.maxEnvironmentLevel = std::max(figures.maxEnvironmentLevel, environment->GetHighestLevel());
  }
  figures.maxLayoutCharacters = std::max(figures.maxLayoutCharacters, characters);
  figures.maxLayoutCharacterMotions = std::max(figures.maxLayoutCharacterMotions, characterMotions);
  figures.blocks = std::max(figures.blocks, blocks);
  figures.loadedBlocks = std::max(figures.loadedBlocks, loaded);
  figures.drawCalls += calls;
  figures.maxDrawCalls = std::max(figures.maxDrawCalls, calls);
  figures.visibleInstances += visible;
  figures.maxVisibleInstances = std::max(figures.maxVisibleInstances, visible);
  CountCharacter(figures);
}

void MapCutWorld::CountCharacter(SceneFigures& figures) {
  TalmereActorContainer* container = GetTalmereActorContainer();
  if (container == nullptr) return;
  char name[kNumberNameSize];
  std::snprintf(name, sizeof name, "%d", static_cast<int>(CutManagerActor::kMainCutActorNumber));
  const TalmereActor* character = container->GetActorMap().FindActorByName(name);
  const auto* model = character != nullptr ? character->GetModelObject() : nullptr;
  if (model == nullptr || !model->HasModel() || !model->IsVisible()) return;
  if (const auto* motions = model->GetMotionController())
    figures.maxCharacterMotions = std::max(figures.maxCharacterMotions, motions->GetPlayingCount());
  CountCutMotions(*character, figures);
  YORB::Ulka::Engine::Math::Vector position{};
  character->GetPosition(position);
  double step = 0.0;
  if (figures.characterFrames == 0) {
    figures.characterStart = {position.x, position.y, position.z};
  } else {
    const std::array<float, 3>& last = figures.characterPosition;
    step = std::hypot(double(position.x) - last[0], double(position.z) - last[2]);
    figures.characterTravel += step;
  }
  ++figures.characterFrames;
  figures.characterPosition = {position.x, position.y, position.z};
  CountGroundGap(position, step > 0.0, figures);
  CountCape(*model, figures);
}

void MapCutWorld::CountCutMotions(const TalmereActor& character, SceneFigures& figures) {
  const auto* chara = dynamic_cast<const Chara::Core::CharaActor*>(&character);
  if (chara == nullptr) return;
  const Chara::Core::CharaMotionController& motion = chara->GetMotion();
  for (std::size_t i = 0; i < motion.GetLayerCount(); ++i) {
    if (motion.GetLayerClip(i) == Chara::Core::CharaMotionController::kNoClip) continue;
    const std::string name = motion.GetLayerName(i);
    if (!name.empty() &&
        std::find(figures.cutMotions.begin(), figures.cutMotions.end(), name) == figures.cutMotions.end())
      figures.cutMotions.push_back(name);
  }
}

void MapCutWorld::CountGroundGap(const YORB::Ulka::Engine::Math::Vector& position, bool walked,
                                 SceneFigures& figures) {
  // The maps' ground (terrain meshes, the hall's floor box) is in collision
  // group 1; a ray from above the character down past its feet finds what
  // it stands on (the character's own capsule is in another group).
  constexpr std::uint32_t kGroundGroups = 1u << 1;
  constexpr float kAbove = 5.0f, kLength = 25.0f;
  auto* physics = dynamic_cast<TalmereWorldPhysics*>(GetPhysics());
  if (physics == nullptr) return;
  const YORB::Ulka::Engine::Math::Vector ray[2] = {{position.x, position.y + kAbove, position.z, 1.0f},
                                                   {0.0f, -1.0f, 0.0f, 0.0f}};
  YORB::Ulka::Engine::Dramo::RigidDynamics::RaycastHit hit{};
  physics->GetScene().Raycast(hit, ray, kGroundGroups, kLength, nullptr);
  if (hit.shapeIndex < 0) return;
  const double gap = std::fabs(double{position.y} - hit.position.y);
  ++figures.groundFrames;
  figures.maxGroundGap = std::max(figures.maxGroundGap, gap);
  if (!walked) return;
  ++figures.walkGroundFrames;
  figures.maxWalkGroundGap = std::max(figures.maxWalkGroundGap, gap);
}

void MapCutWorld::CountSound(SceneFigures& figures) {
  namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;
  if (!XA2::IsAudioEngineCreated()) return;
  if (XA2::GetMainOutputVoice() != nullptr) figures.soundOutput = true;
  figures.soundUnderruns = std::max(figures.soundUnderruns, XA2::GetUnderrunCount());
  figures.streamUnderruns = std::max(figures.streamUnderruns, XA2::GetStreamUnderrunCount());
  XA2::IXAudio2* audio = XA2::GetAudioEngine();
  Platform::XAudio2::IAudioCapture* capture =
      audio != nullptr ? Platform::XAudio2::AsCapture(audio) : nullptr;
  if (capture == nullptr) return;
  // The mix since the last frame; taking it also keeps the recording from
  // growing through the run.
  const std::vector<float> mixed = capture->TakeCaptured();
  for (const float sample : mixed) figures.mixSquares += double(sample) * sample;
  figures.mixSamples += mixed.size();
}

void MapCutWorld::CountCape(const YORB::Ulka::Engine::Fw::SceneObject::ModelObject& model,
                            SceneFigures& figures) {
  const std::int32_t tip = model.FindJoint(kCapeTipJoint);
  const std::int32_t pin = model.FindJoint(kCapeRootJoint);
  if (tip < 0 || pin < 0) return;
  YORB::Ulka::Engine::Math::Matrix tipWorld, pinWorld;
  model.GetJointWorldMatrix(tipWorld, tip);
  model.GetJointWorldMatrix(pinWorld, pin);
  // The tip in the root's frame (positions are the last row, the axes the
  // first three), so that the body's own turns and sways do not count.
  std::array<double, 3> local{};
  for (int axis = 0; axis < 3; ++axis) {
    double along = 0.0;
    double length = 0.0;
    for (int c = 0; c < 3; ++c) {
      const double offset = double(tipWorld.m[3][c]) - double(pinWorld.m[3][c]);
      along += offset * pinWorld.m[axis][c];
      length += double(pinWorld.m[axis][c]) * pinWorld.m[axis][c];
    }
    local[axis] = length > 0.0 ? along / length : 0.0;
  }
  if (!figures.capeSeen) {
    figures.capeSeen = true;
    figures.capeFirst = local;
    return;
  }
  double sum = 0.0;
  for (int c = 0; c < 3; ++c) sum += (local[c] - figures.capeFirst[c]) * (local[c] - figures.capeFirst[c]);
  figures.maxCapeSwing = std::max(figures.maxCapeSwing, std::sqrt(sum));
}

std::string MapCutWorld::TakeStartupShotName() {
  World::LogoTextureRequests& requests = GetLogoRequests();
  World::DrawnTextures& drawn = GetDrawnTextures();
  // The windows' drawing is logged only while a start-up picture is still
  // due: the logo's is the last.
  drawn.SetWatching(!logoShotTaken_);
  // The logo follows the rating screen: once it shows, the rating's picture
  // is no longer due.
  if (requests.IsLogoShown()) {
    if (logoShotTaken_ || drawn.OpaqueFrames(kLogoShotTexture) < kStartupShotOpaqueFrames) return {};
    logoShotTaken_ = true;
    return "logo";
  }
  if (ratingShotTaken_ || drawn.OpaqueFrames(kRatingShotTexture) < kStartupShotOpaqueFrames) return {};
  ratingShotTaken_ = true;
  return "rating";
}

std::string MapCutWorld::TakeSceneShotName() {
  const std::string scene = CurrentSceneName();
  if (scene.empty()) return TakeStartupShotName();
  GetDrawnTextures().SetWatching(false);
  SceneFigures& figures = figures_[scene];
  if (figures.shotTaken) return {};
  // A scene whose view no cut camera sets is taken once it has been settled
  // for a while; one whose map keeps streaming while filmed, after a while.
  const bool viewSettled =
      figures.settledAfterCamera >= kShotSettledFrames || figures.settledAfterLoading >= kShotSettledFrames;
  const bool noCutCamera =
      figures.cameraFrames == 0 && figures.settledFrames >= kShotCameraFramesWhileLoading;
  const bool streamingWhileFilmed = figures.cameraFrames >= kShotCameraFramesWhileLoading;
  if (!viewSettled && !noCutCamera && !streamingWhileFilmed) return {};
  // A frame drawn while the map is not loading, unless the map keeps
  // streaming while the camera moves (then after a while any frame will do).
  if (!figures.settledNow && figures.cameraFrames < kShotCameraFramesWhileLoading) return {};
  figures.shotTaken = true;
  return scene;
}

std::string MapCutWorld::SceneReportLines() const {
  std::string lines;
  for (const auto& [name, figures] : figures_) {
    const std::string key = "scene_" + name + "_";
    lines += key + "frames=" + std::to_string(figures.frames) + "\n";
    lines += key + "draw_calls=" + std::to_string(figures.drawCalls) + "\n";
    lines += key + "max_draw_calls=" + std::to_string(figures.maxDrawCalls) + "\n";
    lines += key + "visible_instances=" + std::to_string(figures.maxVisibleInstances) + "\n";
    lines += key + "blocks=" + std::to_string(figures.blocks) + "\n";
    lines += key + "blocks_loaded=" + std::to_string(figures.loadedBlocks) + "\n";
    lines += key + "effects=" + std::to_string(figures.maxEffects) + "\n";
    lines += key + "effect_units=" + std::to_string(figures.maxEffectUnits) + "\n";
    lines += key + "effect_quads=" + std::to_string(figures.effectQuads) + "\n";
    lines += key + "effect_textured_quads=" + std::to_string(figures.texturedEffectQuads) + "\n";
    lines += key + "character_frames=" + std::to_string(figures.characterFrames) + "\n";
    const std::array<float, 3>& at = figures.characterPosition;
    lines += key + "character_position=" + Fixed(at[0]) + "," + Fixed(at[1]) + "," + Fixed(at[2]) + "\n";
    const std::array<float, 3>& from = figures.characterStart;
    lines += key + "character_start=" + Fixed(from[0]) + "," + Fixed(from[1]) + "," + Fixed(from[2]) + "\n";
    lines += key + "character_travel=" + Fixed(figures.characterTravel) + "\n";
    lines += key + "character_ground_frames=" + std::to_string(figures.groundFrames) + "\n";
    lines += key + "character_ground_gap=" + Fixed(figures.maxGroundGap) + "\n";
    lines += key + "character_walk_ground_frames=" + std::to_string(figures.walkGroundFrames) + "\n";
    lines += key + "character_walk_ground_gap=" + Fixed(figures.maxWalkGroundGap) + "\n";
    lines += key + "character_motions=" + std::to_string(figures.maxCharacterMotions) + "\n";
    lines += key + "character_cut_motions=" + JoinedNames(figures.cutMotions) + "\n";
    lines += key + "character_cape=" + Fixed(figures.maxCapeSwing) + "\n";
    lines += key + "chain_wind_peak=" + Fixed(figures.chainWindPeak) + "\n";
    lines += key + "chain_wind_calm=" + Fixed(figures.chainWindCalm) + "\n";
    lines += key + "sound_output=" + std::to_string(figures.soundOutput ? 1 : 0) + "\n";
    lines += key + "sound_underruns=" + std::to_string(figures.soundUnderruns) + "\n";
    lines += key + "sound_stream_underruns=" + std::to_string(figures.streamUnderruns) + "\n";
    const double mixLevel = figures.mixSamples > 0
                                ? std::sqrt(figures.mixSquares / static_cast<double>(figures.mixSamples))
                                : 0.0;
    lines += key + "mix_level=" + Fixed(mixLevel) + "\n";
    lines += key + "sound_emitters=" + std::to_string(figures.maxSoundEmitters) + "\n";
    lines += key + "environment_sounds=" + std::to_string(figures.maxEnvironmentSounds) + "\n";
    lines += key + "environment_level=" + Fixed(figures.maxEnvironmentLevel) + "\n";
    lines += key + "layout_characters=" + std::to_string(figures.maxLayoutCharacters) + "\n";
    lines += key + "layout_character_motions=" + std::to_string(figures.maxLayoutCharacterMotions) + "\n";
    lines += DirectionReportLines(key, figures.direction);
    lines += key + "camera_switches=" + std::to_string(figures.cameraSwitches) + "\n";
    lines += key + "glare_frames=" + std::to_string(figures.glareFrames) + "\n";
    lines += key + "depth_of_field_frames=" + std::to_string(figures.depthOfFieldFrames) + "\n";
    // Per frame: the engine's CPU time (the scene thread's frame and the
    // sound mixer's thread) and what effects updates, physics steps and
    // sound (the sound manager's update and the mixing) took of it, in
    // milliseconds and as a share of it.
    const double frames = figures.timedFrames > 0 ? static_cast<double>(figures.timedFrames) : 1.0;
    auto perFrame = [frames](std::uint64_t ns) {
      return static_cast<double>(ns) / kNanosecondsPerMillisecond / frames;
    };
    const double frameMs = perFrame(figures.frameCpuNs + figures.mixCpuNs);
    lines += key + "frame_cpu_ms=" + Fixed(frameMs) + "\n";
    // Frames a second on the device the run draws with (the measured frames
    // over the time they took).
    const double seconds = static_cast<double>(figures.wallNs) * kSecondsPerNanosecond;
    lines +=
        key + "fps=" + Fixed(seconds > 0.0 ? static_cast<double>(figures.timedFrames) / seconds : 0.0) + "\n";
    lines += key + "sound_mix_ms=" + Fixed(perFrame(figures.mixCpuNs)) + "\n";
    // The engine's own CPU time per frame without the GL driver's: the
    // scene thread's share from the task profiler (its tasks' CPU time), the
    // render thread's share, their sum, the scene thread's share by its CPU
    // clock over the whole frame and the profiler's task times by the
    // performance counter (to compare), the time in the device's GL work
    // left out, and the frames the profiler kept whole.
    const SceneCpu cpu = SceneCpuOf(figures);
    lines += key + "engine_cpu_ms=" + Fixed(cpu.sceneMs + cpu.renderMs) + "\n";
    lines += key + "scene_cpu_ms=" + Fixed(cpu.sceneMs) + "\n";
    lines += key + "render_cpu_ms=" + Fixed(cpu.renderMs) + "\n";
    lines += key + "scene_thread_cpu_ms=" + Fixed(cpu.sceneClockMs) + "\n";
    lines += key + "scene_task_wall_ms=" + Fixed(cpu.sceneTaskWallMs) + "\n";
    lines += key + "driver_cpu_ms=" + Fixed(cpu.driverMs) + "\n";
    lines += key + "profiled_frames=" + std::to_string(figures.profiledFrames) + "\n";
    lines += key + "device=" +
             (figures.drawingDevice ? SceneResultFile::kDrawingDevice : SceneResultFile::kRecordingDevice) +
             "\n";
    for (std::size_t g = 0; g < FrameShares::kGroupCount; ++g) {
      const std::uint64_t ns = figures.groupCpuNs[g] + (g == FrameShares::kSound ? figures.mixCpuNs : 0);
      const double ms = perFrame(ns);
      lines += key + kGroupKeys[g] + "_ms=" + Fixed(ms) + "\n";
      lines += key + kGroupKeys[g] + "_share=" + Fixed(frameMs > 0.0 ? ms / frameMs * kPercent : 0.0) + "\n";
    }
  }
  return lines;
}

std::vector<SceneResult> MapCutWorld::SceneResults() const {
  std::vector<SceneResult> results;
  for (const std::string& name : sceneOrder_) {
    const auto found = figures_.find(name);
    if (found == figures_.end()) continue;
    const SceneFigures& figures = found->second;
    const SceneCpu cpu = SceneCpuOf(figures);
    SceneResult result;
    result.cut = name;
    result.sceneCpuMs = cpu.sceneMs;
    result.renderCpuMs = cpu.renderMs;
    result.engineCpuMs = cpu.sceneMs + cpu.renderMs;
    result.fps = cpu.fps;
    result.device =
        figures.drawingDevice ? SceneResultFile::kDrawingDevice : SceneResultFile::kRecordingDevice;
    result.frames = figures.timedFrames;
    results.push_back(std::move(result));
  }
  return results;
}

void MapCutWorld::WriteResultFile() const {
  if (sceneOrder_.empty()) return;
  const std::string path = SceneResultFile::DefaultPath();
  if (path.empty()) return;
  (void)SceneResultFile::Write(path, SceneResults());
}

void MapCutWorld::WriteSceneReport() const {
  if (figures_.empty()) return;
  std::string path = reportPath_;
  if (path.empty()) {
    const char* variable = std::getenv(kReportVariable);
    if (variable == nullptr || *variable == '\0') return;
    path = variable;
  }
  std::ofstream out(path, std::ios::app);
  out << SceneReportLines();
}

ISceneWorld* MapCutWorld::Create(void* context) {
  if (context == nullptr) return nullptr;
  const auto& settings = *static_cast<const BenchmarkWorldSettings*>(context);
  void* place = SceneObjectAllocate(sizeof(MapCutWorld));
  if (place == nullptr) {
    Platform::OutputDebugStringA("MapCutWorld: no scene-object memory for the world\n");
    return nullptr;
  }
  const float aspect = settings.screenHeight != 0 ? static_cast<float>(settings.screenWidth) /
                                                        static_cast<float>(settings.screenHeight)
                                                  : 16.0f / 9.0f;
  return new (place) MapCutWorld(BenchmarkWorld::MakeSetup(settings), aspect);
}

void MapCutWorld::OnLibraryBlockBuilt(const LibraryBlock* block) {
  if (drawables_ != nullptr) drawables_->GetHost().SetUpShareGroups(block);
}

void MapCutWorld::OnLibraryBlockGone(const LibraryBlock* block) {
  if (drawables_ != nullptr) drawables_->GetHost().ForgetBlock(block);
}

void InstallMapCutLayout(YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld, std::intptr_t startValue,
                         void* resourceModule) {
  auto* resources = static_cast<Component::Resource::ResourceModuleInterface*>(resourceModule);
  auto* world = dynamic_cast<MapCutWorld*>(engineWorld);
  if (resources == nullptr || world == nullptr) {
    LayoutSystem::InstallSceneLayout(engineWorld, startValue, resourceModule);
    return;
  }
  // The drawables first: the layouts' blocks make them.
  (void)world->InstallMapDrawables();
  LayoutSystem::MapLayoutSources sources = LayoutSystem::ProgramLayoutSources(*resources);
  // Block packages are built in the world's resource graph, with its
  // renderer factories.
  sources.graph = std::make_unique<LayoutSystem::MapMemoryGraph>(
      dynamic_cast<YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph*>(world->GetResourceSceneGraph()));
  sources.makeContent = [world](std::uint32_t fileKey) -> std::unique_ptr<Map::Layout::IMapLayoutContent> {
    LayoutSystem::LibraryBlockHooks hooks;
    hooks.built = [world](const MapCutWorld::LibraryBlock* block) { world->OnLibraryBlockBuilt(block); };
    hooks.gone = [world](const MapCutWorld::LibraryBlock* block) { world->OnLibraryBlockGone(block); };
    return std::make_unique<LayoutSystem::LibraryLayoutContent>(fileKey, std::move(hooks));
  };
  if (!LayoutSystem::InstallApplicationLayout(engineWorld, startValue, std::move(sources)))
    Platform::OutputDebugStringA("SceneThread: the application's layout system could not be installed\n");
}

}  // namespace Application::Scene::Actor::Map::Cut
