#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"

#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/UlkaVfx/Vek/Manager/EffectsDrawSide.h"
#include "src/UlkaVfx/Vek/Manager/EffectsWorld.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Effect/Effect.h"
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

UlkaManager::UlkaManager(const Vfx::Vek::ManagerStartOptions* options) : manager_(options) {}

UlkaManager::~UlkaManager() {
  // Effects go before the factory, world and resource manager they were
  // made with. The drawing side is not touched: the program may have
  // destroyed it already.
  DestroyEffects();
}

void UlkaManager::DestroyEffects() {
  if (Vfx::Vek::Context* context = manager_.GetDefaultContext()) context->DestroyAllEffects();
}

void UlkaManager::UpdateRoot(const Common::FrameTicks* elapsedTicks) {
  const std::int64_t ticks = Common::FrameTicks::FromTaskArgument(elapsedTicks).GetTicks();
  manager_.UpdateRoot(&ticks);
  if (resources_ != nullptr) (void)resources_->Process(kResourceBuildBudget);
}

void* UlkaManager::GetScreenManager() {
  return drawSide_ != nullptr ? drawSide_->GetScreens() : nullptr;
}

void UlkaManager::InitializeAfterWorld(Fw::SceneObject::IWorld* world) {
  if (world_ != nullptr) return;
  commonWorld_ = world;
  effectFactory_ = std::make_unique<Factory::EffectFactory>();
  world_ = std::make_unique<UlkaWorld>(world);
  Vfx::Vek::Context* context = manager_.CreateDefaultContext();
  if (context == nullptr) return;
  // The drawing side makes the context's screen manager when the world
  // binds.
  if (drawSide_ != nullptr) drawSide_->SetContext(context);
  context->SetWorld(world_.get());
  context->SetControlModuleTable(Vfx::VekControl::Controls::EngineControlModuleTable());
  Vfx::Vek::Effect::Install(*context);
  resources_ = std::make_unique<Vfx::Vek::ExResource::ExResourceManager>(*context);
  if (auto* effectsWorld = dynamic_cast<IEffectsWorld*>(world))
    effectsWorld->OnEffectsContextCreated(*resources_);
}

void UlkaManager::Finalize() {
  DestroyEffects();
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
