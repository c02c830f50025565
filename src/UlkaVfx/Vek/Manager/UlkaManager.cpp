#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"

#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Services/VekManager.h"
#include "src/UlkaVfx/Model/VfxResourceModelManager.h"
#include "src/UlkaVfx/RenderInterface/AdapterInstances.h"
#include "src/UlkaVfx/RenderInterface/Core.h"
#include "src/UlkaVfx/Vek/DebugAdapters/EffectsDebugAids.h"
#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"
#include "src/UlkaVfx/Vek/Manager/EffectsDrawSide.h"
#include "src/UlkaVfx/Vek/Manager/EffectsWorld.h"
#include "src/UlkaVfx/Vek/Manager/UlkaContext.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Debug/DebugPrinter.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

Vfx::Vek::ManagerStartOptions UlkaManager::OptionsFrom(const Fw::Framework::Vek::CreationRecord& record) {
  Vfx::Vek::ManagerStartOptions options;
  options.groupMask = static_cast<std::uint32_t>(record.word1);
  options.threadPriority = record.word2;
  options.processorMask = static_cast<std::uint32_t>(record.word3);
  options.threadStackSize = static_cast<std::uint32_t>(record.word4);
  options.temporaryBuffer = nullptr;  // the record carries no address
  options.temporaryBufferSize = static_cast<std::uint32_t>(record.word6);
  options.flag = record.word7;
  options.externalResourceCapacity = static_cast<std::uint32_t>(record.word8);
  return options;
}

namespace {

// The shared dummy model and texture resources live on the external
// resource manager of the context that made them: they go with that
// context's world, never with another engine's.
void ReleaseDummies(Vfx::Vek::Context* context) {
  auto* ulka = dynamic_cast<UlkaContext*>(context);
  if (ulka == nullptr) return;
  namespace ExR = Vfx::Vek::ExResource;
  const ExR::ExBaseResource* model = ExR::ExModelResource::GetDummyExModelResource_Static();
  if (model != nullptr && &model->GetManager() == &ulka->GetExResourceManager())
    ExR::ExModelResource::ReleaseDummyExModelResource_Static();
  const ExR::ExBaseResource* texture = ExR::ExTextureResource::GetDummyExTextureResource_Static();
  if (texture != nullptr && &texture->GetManager() == &ulka->GetExResourceManager())
    ExR::ExTextureResource::ReleaseDummyExTextureResource_Static();
}

}  // namespace

void UlkaManager::EngineManager::ReleaseWorld() {
  Vfx::Vek::Manager::ReleaseWorld();
  ReleaseDummies(GetDefaultContext());
}

UlkaManager::EngineManager::EngineManager(const Vfx::Vek::ManagerStartOptions* options)
    : Vfx::Vek::Manager(options) {
  SetExResourceManagerMaker(&Vfx::Vek::ExResource::ExResourceManager::Create);
}

Vfx::Vek::Context* UlkaManager::EngineManager::CreateDefaultContext() {
  if (Vfx::Vek::Context* existing = GetDefaultContext()) return existing;
  return InstallDefaultContext(std::make_unique<UlkaContext>(this));
}

UlkaManager::UlkaManager(const Vfx::Vek::ManagerStartOptions* options) : manager_(options) {
  // The effect model resources share one handle adapter: the world's, once
  // it exists.
  (void)Model::VfxResourceModelManager::CreateGlobalInstance_Static();
}

UlkaContext* UlkaManager::GetContext() const {
  // The only kind of default context the engine's manager makes.
  return static_cast<UlkaContext*>(manager_.GetDefaultContext());
}

Vfx::Vek::ExResource::ExResourceManager* UlkaManager::GetExResourceManager() const {
  UlkaContext* context = GetContext();
  return context != nullptr ? &context->GetExResourceManager() : nullptr;
}

std::uint32_t UlkaManager::GetEngineEffects(Common::ISceneObject::IEffect** out, std::uint32_t capacity,
                                            std::uint32_t first) const {
  const UlkaContext* context = GetContext();
  if (context == nullptr || out == nullptr) return 0;
  Vfx::Vek::BaseUpdatableEffect* effects[kMaxEngineEffects];
  const std::uint32_t count =
      context->GetEffects(effects, capacity < kMaxEngineEffects ? capacity : kMaxEngineEffects, first);
  std::uint32_t written = 0;
  for (std::uint32_t i = 0; i < count; ++i)
    if (Common::ISceneObject::IEffect* engine = ToEngineEffect(effects[i])) out[written++] = engine;
  return written;
}

UlkaManager::~UlkaManager() {
  // Effects go before the factory, world and resource manager they were
  // made with. The drawing side is not touched: the program may have
  // destroyed it already.
  debugAids_.reset();
  DestroyEffects();
  ReleaseDummies(manager_.GetDefaultContext());
  // The model resources must not reach the world's adapter once it is gone.
  Model::VfxResourceModelManager* models = Model::VfxResourceModelManager::GetGlobalInstance();
  if (models != nullptr && world_ != nullptr && models->GetGlobalValue() == world_->GetHandleAdapter())
    models->SetGlobalValue(nullptr);
  if (ownsAdapters_) RenderInterface::DestroyAdapterInstances();
}

void UlkaManager::DestroyEffects() {
  if (Vfx::Vek::Context* context = manager_.GetDefaultContext()) context->DestroyAllEffects();
}

void UlkaManager::UpdateRoot(Common::FrameTicks elapsedTicks) {
  manager_.UpdateRoot(elapsedTicks.GetTicks());
  if (Vfx::Vek::ExResource::ExResourceManager* resources = GetExResourceManager())
    (void)resources->Process(kResourceBuildBudget);
  // Models whose images moved are applied once the frame's builds are done.
  if (UlkaContext* context = GetContext()) context->FinishExResources();
}

void* UlkaManager::GetScreenManager() {
  return drawSide_ != nullptr ? drawSide_->GetScreens() : nullptr;
}

void UlkaManager::InitializeAfterWorld(Fw::SceneObject::IWorld* world) {
  if (world_ != nullptr) return;
  commonWorld_ = world;
  // The first engine makes the adapters and destroys them when it goes; a
  // later one shares them.
  ownsAdapters_ = Vfx::RenderInterface::GetAdapters().core == nullptr;
  (void)RenderInterface::CreateAdapterInstances();
  effectFactory_ = std::make_unique<Factory::EffectFactory>();
  world_ = std::make_unique<UlkaWorld>(world);
  manager_.BindWorld(world_.get());
  if (Model::VfxResourceModelManager* models = Model::VfxResourceModelManager::GetGlobalInstance())
    models->SetGlobalValue(world_->GetHandleAdapter());
  manager_.CreateDefaultContext();
  UlkaContext* context = GetContext();
  if (context == nullptr) return;
  // The drawing side makes the context's screen manager when the world
  // binds.
  if (drawSide_ != nullptr) {
    drawSide_->SetContext(context);
    // While the overlay has its camera on, the screens draw through it.
    drawSide_->SetDebugCameraSource([this]() -> const Draw::EffectsCamera* {
      if (debugAids_ == nullptr || !debugAids_->GetOverlay().cameraActive()) return nullptr;
      return debugAids_->GetOverlay().camera();
    });
  }
  context->SetWorld(world_.get());
  context->SetCommonWorld(world);
  context->SetControlModuleTable(Vfx::VekControl::Controls::EngineControlModuleTable());
  Vfx::Vek::Effect::Install(*context);
  // The stand-ins for models and textures no resource answers for.
  (void)Vfx::Vek::ExResource::ExTextureResource::CreateDummyExTextureResource_Static(
      context->GetExResourceManager());
  (void)Vfx::Vek::ExResource::ExModelResource::CreateDummyExModelResource_Static(
      context->GetExResourceManager());
  if (auto* effectsWorld = dynamic_cast<IEffectsWorld*>(world))
    effectsWorld->OnEffectsContextCreated(context->GetExResourceManager());
  if (auto* core = dynamic_cast<RenderInterface::Core*>(Vfx::RenderInterface::GetAdapters().core)) {
    debugAids_.reset();
    if (debugPrinter_ == nullptr) debugPrinter_ = Vfx::Vek::Debug::Printer::Create();
    // The overlay reads the framework's debug pad record.
    Fw::Framework::Vek::VekManager* framework = Fw::Framework::Vek::VekManager::Instance();
    Fw::Framework::Vek::PadRepeatRecord* pad =
        framework != nullptr ? framework->GetPadRepeatRecord(Fw::Framework::Vek::VekManager::kDebugPadRecord)
                             : nullptr;
    debugAids_ = std::make_unique<DebugAdapters::EffectsDebugAids>(manager_, *context, *core,
                                                                   debugPrinter_.get(), pad);
    if (debugEnabled_) debugAids_->GetOverlay().Enable();
  }
}

bool UlkaManager::IsDebugStateEnabled() {
  return debugAids_ != nullptr ? debugAids_->GetOverlay().IsEnabled() : debugEnabled_;
}

void UlkaManager::EnableDebugState() {
  debugEnabled_ = true;
  if (debugAids_ != nullptr) debugAids_->GetOverlay().Enable();
}

void UlkaManager::DisableDebugState() {
  debugEnabled_ = false;
  if (debugAids_ != nullptr) debugAids_->GetOverlay().Disable();
}

void UlkaManager::Finalize() {
  // The debug aids watch the effects: they go first.
  debugAids_.reset();
  // Every effect and the dummy resources go before the world.
  manager_.ReleaseWorld();
  if (UlkaContext* context = GetContext()) context->ReleaseCommonWorld();
  if (drawSide_ != nullptr) drawSide_->SetContext(nullptr);
}

void UlkaManager::SetScreenSizes(std::int32_t first, std::int32_t second) {
  screenSizes_[0] = first;
  screenSizes_[1] = second;
  if (drawSide_ != nullptr) drawSide_->SetScreenSizes(first, second);
}

Fw::Framework::Vek::IEffectsEngine* EffectsManagerFactory::CreateEffectsEngine(
    const Fw::Framework::Vek::CreationRecord& record) {
  const Vfx::Vek::ManagerStartOptions options = UlkaManager::OptionsFrom(record);
  auto* engine = new UlkaManager(&options);
  engine->SetDrawSide(drawSide_);
  return engine;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
