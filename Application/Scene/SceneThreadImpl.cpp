#include "Application/Scene/SceneThreadImpl.h"

#include <cstdlib>

#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/EffectControlModules.h"
#include "Application/Scene/PackedFileRead.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Resource/ResourceReader.h"
#include "Component/source/Tovi/ThreadRegistries.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/Kernel/Debug.h"
#include "src/Common/FrameTicks.h"
#include "src/Dramo/Library/PhysicsLibrary.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/Stereo.h"
#include "src/Dw/Threading/ThreadedRenderDevice.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Services/VekManager.h"
#include "src/Lay/Default/External/LayDefaultExternal.h"
#include "src/Lay/Parvel/LayoutService.h"
#include "src/Media/MediaPlayer.h"
#include "src/Media/UlkaMedia.h"
#include "src/Memory/PhysicsMemoryAllocator.h"
#include "src/Sd/Resource/SoundResourceNode.h"
#include "src/UlkaVfx/Vek/Manager/EffectsWorld.h"
#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"

namespace Application::Scene {

namespace {

// Configuration "gamemode" (category 1, id 7): 4 and 6 are the boot modes.
constexpr std::int32_t kConfigCategoryGame = 1;
constexpr std::int32_t kConfigGameMode = 7;
constexpr std::int32_t kDefaultGameMode = 3;

// The driver settings the application makes at sound start (44 with 0, 42
// with 1) and the buses whose setting it sets to 1. Their meaning belongs to
// the sound system; it keeps them.
constexpr std::int32_t kSoundSettingA = 44;
constexpr std::int32_t kSoundSettingB = 42;
constexpr std::int32_t kSettingBuses[] = {2, 3, 5, 6, 7};

bool IsBootMode(std::int32_t mode) {
  return mode == 4 || mode == 6;
}

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace Batcher = Component::Draw::PrimitiveBatcher;

// With a render thread (the threaded back ends) the device holds the frames
// handed over so far only once that thread has drawn them.
void WaitForRenderThread() {
  RI::RenderStateCache* cache = RI::RenderStateCache::GetInstance();
  if (auto* threaded =
          dynamic_cast<RI::ThreadedRenderDevice*>(cache != nullptr ? cache->GetBackEnd() : nullptr))
    threaded->WaitForDeviceThread();
}

}  // namespace

SceneThreadImpl::SceneThreadImpl(Misc::SystemConfig& config, const Misc::WindowRecord* window,
                                 Component::Resource::FileThread* fileThread, std::int32_t queueCapacity)
    : config_(config),
      window_(window),
      queue_(queueCapacity, "scene packet"),
      resources_(std::make_unique<Component::Resource::ResourceModule>(fileThread, kReadDoneCapacity)),
      sheets_(std::make_unique<Component::Excel::ExcelModule>(resources_.get())) {
  if (const char* folder = std::getenv(ISceneShotSource::kVariable); folder != nullptr) sceneShots_ = folder;
  tasks_[0].Bind<&SceneThreadImpl::DrawDebug3D>(this, kDrawDebug3DPriority, "DRAW_DEBUG_3D_TALMERE");
  tasks_[1].Bind<&SceneThreadImpl::UpdateAi>(this, kUpdateAiPriority, "UPDATE_AI_TALMERE");
  tasks_[2].Bind<&SceneThreadImpl::ResetPhysics>(this, kResetPhysicsPriority, "UPDATE_RESET_PHYSICS_TALMERE");
  tasks_[3].Bind<&SceneThreadImpl::ModifyJoint>(this, kModifyJointPriority, "UPDATE_MODIFY_JOINT_TALMERE");
  tasks_[4].Bind<&SceneThreadImpl::UpdateCamera>(this, kUpdateCameraPriority, "UPDATE_CAMERA_TALMERE");
  tasks_[5].Bind<&SceneThreadImpl::DebugMenu>(this, kDebugMenuPriority, "INTERVAL_DEBUG_MENU_TALMERE");
  Component::Resource::SetResourceReadHook(&SceneFileReadHook);
  // The framework makes its graphics manager (and with it the display for
  // the start options' window) and its draw manager through this factory.
  namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;
  layout_ = std::make_unique<LayApi::LayoutService>(
      YORB::Ulka::Engine::Lay::Default::External::DefaultLayoutServiceRoutines());
  YORB::Ulka::Engine::Fw::Framework::FrameworkModules modules = GetModules();
  modules.managers = &managers_;
  modules.sound = &soundSystem_;
  modules.layout = layout_.get();
  modules.physics = &YORB::Ulka::Engine::Dramo::PhysicsLibrary::Instance();
  SetModules(modules);
}

SceneThreadImpl::~SceneThreadImpl() {
  for (auto& task : tasks_) task.Unlink();
  DestroyWorld();
  // The data-sheet module gives its requests back to the resource module,
  // which then waits for the file thread to return what it still holds.
  sheets_.reset();
  // Only now: a sheet list still on its way is given back by the data-sheet
  // module above, which must find its request alive.
  resources_->ReleaseAll();
  resources_.reset();
  if (Component::Resource::GetResourceReadHook() == &SceneFileReadHook)
    Component::Resource::SetResourceReadHook(nullptr);
  // A thread dropped without Stop still has the framework's managers: its
  // screens tell the effects' screen manager (a member here) as they go, so
  // they go now, not after the members in the framework's destructor.
  DeleteManagers();
}

void SceneThreadImpl::SetMainModule(Main::MainModule* mainModule) {
  // The world gets the pointer at the start of the next frame's update on
  // the scene thread. Taking the lock waits for an update in progress, so
  // once a null module is set no actor event of that update reaches the
  // main module that is about to go.
  const std::lock_guard<std::mutex> lock(mainModuleLock_);
  mainModule_.store(mainModule);
}

void SceneThreadImpl::SetCutScheduler(ISceneCutScheduler* cutScheduler) {
  cutScheduler_ = cutScheduler;
  YORB::Ulka::Engine::Fw::Framework::FrameworkModules modules = GetModules();
  modules.cutScene = cutScheduler != nullptr ? cutScheduler->GetCutSceneService() : nullptr;
  SetModules(modules);
}

void SceneThreadImpl::Start() {
  (void)resources_->IsReady();
  Framework::Start();
}

void SceneThreadImpl::Stop() {
  // The shared font module and the world's texture manager have their own
  // shutdown here once they exist.
  Framework::Stop();
}

YORB::Ulka::Engine::Fw::SceneObject::IWorld* SceneThreadImpl::GetWorld() {
  return world_ != nullptr ? world_->GetEngineWorld() : nullptr;
}

void SceneThreadImpl::Initialize() {
  const std::int32_t mode = config_.GetInt(kConfigCategoryGame, kConfigGameMode, kDefaultGameMode);
  if (!IsBootMode(mode))
    sheets_->LoadById(kSceneSheetList, Component::Excel::ExcelModule::kClientMode, &language_);
  GetConfiguration().SetVariableFrameTime(true);
  GetConfiguration().SetMinimumFrameRate(0.0f);
  Framework::Initialize();
  GetConfiguration().SetPaused(false);
  // The cut-scheduler layer and the scheduler manager, then the 2D drawing
  // layer.
  if (cutScheduler_ != nullptr) cutScheduler_->Initialize(*this);
  // The 2D drawing layer draws through the render interface's device; without
  // one (no display) there is nothing to draw with.
  if (GetGraphicsManager() != nullptr && RI::GRC::GetDevice() != nullptr) {
    Batcher::Initialize();
    Batcher::CreatePrograms();
    drawLayerUp_ = true;
  }
  for (int i = 0; i < kLinkedTaskCount; ++i) tasks_[i].Link(GetTaskManager());
  // The world exists: the proxy actor kind and the inquiry actor, then the
  // media player.
  if (cutScheduler_ != nullptr) cutScheduler_->SetUpActors(*this);
  cutToolLink_.Start(GetWorld());
  media_ = std::make_unique<YORB::Ulka::Engine::Media::UlkaMedia>(RI::GRC::GetDevice());
  SetBackgroundColour(0, 0, 0);
  // The toolkit's per-thread caches (file data, style and skin sets) of the
  // scene thread.
  ::Tovi::InitializeThreadRegistries();
  if (world_ != nullptr) world_->PostInitialize();
  RI::GRC::SetFrameSync(false);
  RI::GRC::ActivateStereo();
  RI::GRC::SetStereoConvergence(kStereoConvergence);
}

void SceneThreadImpl::Finalize() {
  // The world's layouts hold schedules of the cut scheduler: they go first.
  if (world_ != nullptr) world_->PreFinalize();
  media_.reset();
  if (drawLayerUp_) {
    Batcher::DestroyPrograms();
    Batcher::Shutdown();
    drawLayerUp_ = false;
  }
  cutToolLink_.Stop();
  if (cutScheduler_ != nullptr) cutScheduler_->Finalize();
  for (int i = 0; i < kLinkedTaskCount; ++i) tasks_[i].Unlink();
  ReleaseWorldRenderTargets();
  Framework::Finalize();
  sheets_->UnloadAll();
  ::Tovi::FinalizeThreadRegistries();
}

void SceneThreadImpl::ReleaseWorldRenderTargets() {
  // The world's draw manager wraps the framework's render targets (depth
  // target, shadow maps, scene copies); the framework's finalisation destroys
  // them with its screens before it destroys the world, whose draw manager
  // would then let go of targets that are gone.
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* world = GetWorld();
  auto* draw =
      world != nullptr
          ? YORB::Ulka::Engine::Fw::Framework::Graphics::AsRendererDrawManager(world->GetDrawManager())
          : nullptr;
  if (draw == nullptr) return;
  draw->SetRenderTarget(nullptr);
  draw->SetShadowMaps(nullptr, nullptr);
  draw->SetSecondaryShadowTextures(nullptr, nullptr, nullptr);
  draw->SetSceneCopyInputs(nullptr, nullptr);
}

void SceneThreadImpl::CreateWorld() {
  if (world_ != nullptr) return;
  if (worldFactory_ == nullptr) {
    Platform::OutputDebugStringA("SceneThread: no world module; frames run without a world\n");
    return;
  }
  world_ = worldFactory_(worldContext_);
  if (world_ == nullptr) return;
  world_->SetMainModule(mainModule_.load());
  world_->ApplyGraphicsOptions();
}

void SceneThreadImpl::DestroyWorld() {
  // The effects engine has destroyed its effects by now (the framework
  // finalises it first); its context, which lives on a little, makes no
  // more drawables for a draw manager that goes with the world.
  effectDrawables_.Detach();
  effectDrawables_.Uninstall();
  effectActors_.Uninstall();
  // Actors that leave with the world may still report (a character ends its
  // queued actions): they reach the main module only while it exists, as in
  // an update.
  const std::lock_guard<std::mutex> lock(mainModuleLock_);
  if (world_ != nullptr) world_->SetMainModule(mainModule_.load());
  delete world_;
  world_ = nullptr;
}

void SceneThreadImpl::SayPendingOnce(Pending what, const char* text) {
  if ((saidPending_ & what) != 0) return;
  saidPending_ |= what;
  Platform::OutputDebugStringA(text);
}

void SceneThreadImpl::SetBackgroundColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  backgroundColour_ = (std::uint32_t{kOpaqueAlpha} << 24) | (std::uint32_t{red} << 16) |
                      (std::uint32_t{green} << 8) | std::uint32_t{blue};
}

void SceneThreadImpl::InitializeSound() {
  // Sound banks load as 'sscf' resources from now on.
  YORB::Ulka::Engine::Sd::Resource::RegisterSoundResourceNodeFactory();
  Framework::InitializeSound();
  if (YORB::Ulka::Engine::Fw::Framework::Sound::ISoundSystem* system = GetModules().sound) {
    system->SetDriverSetting(kSoundSettingA, 0);
    system->SetDriverSetting(kSoundSettingB, 1);
    for (std::int32_t bus : kSettingBuses) system->SetBusSetting(bus, 1);
  }
  if (world_ != nullptr) world_->EnableSound(true);
}

void SceneThreadImpl::InitializePhysics() {
  Framework::InitializePhysics();
  // From now on the physics library allocates under its run-time category.
  YORB::Ulka::Engine::Memory::SetPhysicsEngineRunning(true);
}

void SceneThreadImpl::InitializeAfterWorld() {
  Framework::InitializeAfterWorld();
  // The effects context exists now (made with the engine's modules): the
  // application's table follows them.
  auto* vek = YORB::Ulka::Engine::Fw::Framework::Vek::VekManager::Instance();
  auto* engine = vek != nullptr
                     ? dynamic_cast<YORB::Ulka::Engine::UlkaVfx::Vek::UlkaManager*>(vek->GetEngine())
                     : nullptr;
  if (!HandOverApplicationControlModules(engine != nullptr ? engine->GetContext() : nullptr)) {
    SayPendingOnce(kPendingEffectModules,
                   "SceneThread: the effects context took no application control modules\n");
  }
  // The units of the context's effects draw through the world's draw
  // manager.
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* world = GetWorld();
  auto* draw =
      world != nullptr
          ? YORB::Ulka::Engine::Fw::Framework::Graphics::AsRendererDrawManager(world->GetDrawManager())
          : nullptr;
  // Their controls find the textures and models their effects name through
  // the world's effect reference.
  auto* effectsWorld = dynamic_cast<YORB::Ulka::Engine::UlkaVfx::Vek::IEffectsWorld*>(world);
  if (!effectDrawables_.Install(
          engine != nullptr ? engine->GetContext() : nullptr,
          draw != nullptr ? draw->GetRendererDrawManager() : nullptr,
          effectsWorld != nullptr ? effectsWorld->GetEffectResourceReference() : nullptr)) {
    SayPendingOnce(kPendingEffectDrawables,
                   "SceneThread: the effects draw nothing (no context or draw manager)\n");
  }
  // Effects made for a scene object find its actor through the world.
  if (!effectActors_.Install(engine != nullptr ? engine->GetContext() : nullptr, world_)) {
    SayPendingOnce(kPendingEffectActors, "SceneThread: new effects find no actors (no context or world)\n");
  }
}

void SceneThreadImpl::InitializeLayout(std::intptr_t worldParameter) {
  Framework::InitializeLayout(worldParameter);
  // The application's layout system, object factory and layout world.
  if (layoutHooks_.install != nullptr) {
    layoutHooks_.install(GetWorld(), worldParameter, layoutHooks_.context);
  } else {
    SayPendingOnce(kPendingLayout,
                   "SceneThread: the engine's layout system runs without the application's layout world "
                   "and factories\n");
  }
}

void SceneThreadImpl::RunOverlayPass(std::int32_t screen, bool finalPass) {
  if (!drawLayerUp_) return;
  overlayScreen_ = screen;
  // The batcher's projection is made from the current back buffer at each
  // flush, so resetting its state is all a pass needs before drawing.
  Batcher::ResetState();
  if (world_ != nullptr) {
    if (finalPass) {
      world_->DrawFinalOverlay();
    } else {
      world_->DrawOverlay();
    }
  }
  Batcher::Flush();
  Batcher::ResetState();
}

void SceneThreadImpl::DrawMovieFrame() {
  namespace MediaPlayer = YORB::Ulka::Engine::Media::MediaPlayer;
  if (!MediaPlayer::IsOpened()) return;
  Platform::D3D9::IDirect3DDevice9* device = RI::GRC::GetDevice();
  if (device == nullptr) return;
  // The movie's current frame covers the screen being drawn.
  Platform::D3D9::IDirect3DSurface9* target = nullptr;
  if (device->GetRenderTarget(0, &target) < 0 || target == nullptr) return;
  MediaPlayer::DrawFrame(target, kFirstScreen, 1);
  target->Release();
}

void SceneThreadImpl::OnDraw3D() {
  Framework::OnDraw3D();
  RunOverlayPass(kFirstScreen, false);
  if (auto* cache = RI::RenderStateCache::GetInstance()) cache->Invalidate();
}

void SceneThreadImpl::OnDrawEnd() {
  if (media_ != nullptr) DrawMovieFrame();
  RunOverlayPass(kFirstScreen, true);
  if (screenshot_.IsPending() && world_ != nullptr && screenshot_.IsDue(world_->IsResultScreenComplete())) {
    WaitForRenderThread();
    (void)screenshot_.Capture(RI::GRC::GetDevice());
  }
  if (!sceneShots_.empty()) SaveSceneShot();
  Framework::OnDrawEnd();
  if (auto* cache = RI::RenderStateCache::GetInstance()) cache->Invalidate();
}

bool SceneThreadImpl::UpdatePictureHold() {
  const bool still = world_ != nullptr && world_->IsScreenStill() && !screenshot_.IsPending();
  // Held frames draw nothing, so only the frames drawn before count.
  if (!still) {
    stillFrames_ = 0;
  } else if (!IsPictureHeld() && stillFrames_ < kStillFramesBeforeHold) {
    ++stillFrames_;
  }
  SetPictureHeld(still && stillFrames_ >= kStillFramesBeforeHold);
  return IsPictureHeld();
}

void SceneThreadImpl::SaveSceneShot() {
  auto* source = dynamic_cast<ISceneShotSource*>(world_);
  if (source == nullptr) return;
  const std::string name = source->TakeSceneShotName();
  // Names become file names: letters, digits, '_' and '-' only.
  if (name.empty() ||
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
          std::string::npos)
    return;
  WaitForRenderThread();
  ResultScreenshot shot(sceneShots_ + "/" + name + ".png");
  (void)shot.Capture(RI::GRC::GetDevice());
}

void SceneThreadImpl::OnUpdateEnd(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks) {
  // The effects overlay's pad switch (L1 held, R3 pressed twice).
  if (auto* effects = YORB::Ulka::Engine::Fw::Framework::Vek::VekManager::Instance())
    effects->ToggleDebugStateByPad();
  if (world_ != nullptr) world_->PreStep();
  Framework::OnUpdateEnd(elapsedTicks);
}

void SceneThreadImpl::OnInterval(YORB::Ulka::Engine::Common::FrameTicks /*elapsedTicks*/) {
  if (world_ != nullptr) {
    // The frame step deletes released actors, and a character ending its
    // queued actions reports to the main module: as in the update, the
    // module is read under the lock, so one that has just been taken away
    // (the program's end frees it) is never reached.
    const std::lock_guard<std::mutex> lock(mainModuleLock_);
    world_->SetMainModule(mainModule_.load());
    world_->FrameStep();
  }
  if (layoutHooks_.interval != nullptr) layoutHooks_.interval(layoutHooks_.context);
}

void SceneThreadImpl::UpdateResourcesAndReady() {
  resources_->Update();
  sheets_->Update();
  if (ready_.Load() == 0 && !sheets_->IsLoading()) ready_.Exchange(1);
}

void SceneThreadImpl::UpdateAi(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  accumulator_ += static_cast<std::int32_t>(elapsed.GetTicks());

  // The actors send their events to the main module during the update.
  const std::lock_guard<std::mutex> lock(mainModuleLock_);
  if (world_ != nullptr) world_->SetMainModule(mainModule_.load());
  bool ticked = false;
  std::int32_t index = 0;
  while (ScenePacket* packet = queue_.TryPop(index)) {
    switch (packet->GetType()) {
      case ScenePacket::kTypeFrameTick:
        if (world_ != nullptr) world_->SetMainModule(mainModule_.load());
        UpdateResourcesAndReady();
        if (!ticked) {
          if (world_ != nullptr) world_->TickStep(accumulator_, firstFrame_);
          accumulator_ = 0;
          firstFrame_ = true;
          ticked = true;
        }
        break;
      case ScenePacket::kTypeFlag:
        typeFourFlag_ = true;
        break;
      case ScenePacket::kTypeIgnored:
        break;
      default:
        if (world_ != nullptr)
          world_->DispatchPacket(packet->GetType(), packet->GetId(), packet->GetPayload(), packet->GetSize());
        break;
    }
    packet->FreePayload();
    queue_.Release(index);
  }
  firstFrame_ = false;
  if (!ticked) UpdateResourcesAndReady();
  if (world_ != nullptr) world_->Update(elapsed);
  cutToolLink_.Update();
  if (media_ != nullptr) YORB::Ulka::Engine::Media::MediaPlayer::Update();
}

void SceneThreadImpl::DrawDebug3D() {
  if (world_ != nullptr) world_->DrawDebug3D();
}

void SceneThreadImpl::ResetPhysics(YORB::Ulka::Engine::Common::FrameTicks /*elapsedTicks*/) {
  if (world_ != nullptr) world_->ResetPhysics();
}

void SceneThreadImpl::ModifyJoint(YORB::Ulka::Engine::Common::FrameTicks /*elapsedTicks*/) {
  if (world_ != nullptr) world_->ModifyJoint();
}

void SceneThreadImpl::UpdateCamera(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks) {
  if (world_ != nullptr) world_->UpdateCamera(elapsedTicks);
}

void SceneThreadImpl::DebugMenu(YORB::Ulka::Engine::Common::FrameTicks /*elapsedTicks*/) {}

}  // namespace Application::Scene
