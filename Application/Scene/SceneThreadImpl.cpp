#include "Application/Scene/SceneThreadImpl.h"

#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/PackedFileRead.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Resource/ResourceReader.h"
#include "platform/Kernel/Debug.h"
#include "src/Fw/VekManager.h"

namespace Application::Scene {

namespace {

// Configuration "gamemode" (category 1, id 7): 4 and 6 are the boot modes.
constexpr std::int32_t kConfigCategoryGame = 1;
constexpr std::int32_t kConfigGameMode = 7;
constexpr std::int32_t kDefaultGameMode = 3;

bool IsBootMode(std::int32_t mode) {
  return mode == 4 || mode == 6;
}

}  // namespace

SceneThreadImpl::SceneThreadImpl(Misc::SystemConfig& config, const Misc::WindowRecord* window,
                                 Component::Resource::FileThread* fileThread, std::int32_t queueCapacity)
    : config_(config),
      window_(window),
      queue_(queueCapacity, "scene packet"),
      resources_(std::make_unique<Component::Resource::ResourceModule>(fileThread, kReadDoneCapacity)),
      sheets_(std::make_unique<Component::Excel::ExcelModule>(resources_.get())) {
  tasks_[0].Bind<&SceneThreadImpl::DrawDebug3D>(this, kDrawDebug3DPriority, "DRAW_DEBUG_3D_TALMERE");
  tasks_[1].Bind<&SceneThreadImpl::UpdateAi>(this, kUpdateAiPriority, "UPDATE_AI_TALMERE");
  tasks_[2].Bind<&SceneThreadImpl::ResetPhysics>(this, kResetPhysicsPriority, "UPDATE_RESET_PHYSICS_TALMERE");
  tasks_[3].Bind<&SceneThreadImpl::ModifyJoint>(this, kModifyJointPriority, "UPDATE_MODIFY_JOINT_TALMERE");
  tasks_[4].Bind<&SceneThreadImpl::UpdateCamera>(this, kUpdateCameraPriority, "UPDATE_CAMERA_TALMERE");
  tasks_[5].Bind<&SceneThreadImpl::DebugMenu>(this, kDebugMenuPriority, "INTERVAL_DEBUG_MENU_TALMERE");
  Component::Resource::SetResourceReadHook(&SceneFileReadHook);
  // The framework makes its graphics manager (and with it the display for
  // the start options' window) and its draw manager through this factory.
  YORB::Ulka::Engine::Fw::Framework::FrameworkModules modules = GetModules();
  modules.managers = &managers_;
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
}

void SceneThreadImpl::SetMainModule(Main::MainModule* mainModule) {
  // The world gets the pointer from the next frame tick on the scene thread.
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
  // The cut-scheduler layer and the scheduler manager; the 2D drawing layer
  // starts here once it exists.
  if (cutScheduler_ != nullptr) cutScheduler_->Initialize(*this);
  for (int i = 0; i < kLinkedTaskCount; ++i) tasks_[i].Link(GetTaskManager());
  // The world exists: the proxy actor kind and the inquiry actor.
  if (cutScheduler_ != nullptr) cutScheduler_->SetUpActors(*this);
  // Background colour, the toolkit's per-thread registries, the world's
  // post-initialisation and the stereo settings follow with their modules.
}

void SceneThreadImpl::Finalize() {
  if (cutScheduler_ != nullptr) cutScheduler_->Finalize();
  for (int i = 0; i < kLinkedTaskCount; ++i) tasks_[i].Unlink();
  Framework::Finalize();
  sheets_->UnloadAll();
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
  delete world_;
  world_ = nullptr;
}

void SceneThreadImpl::OnUpdateEnd(std::int64_t* elapsedTicks) {
  // The effects overlay's pad switch (L1 held, R3 pressed twice).
  if (auto* effects = YORB::Ulka::Engine::Fw::Framework::Vek::VekManager::Instance())
    effects->ToggleDebugStateByPad();
  if (world_ != nullptr) world_->PreStep();
  Framework::OnUpdateEnd(elapsedTicks);
}

void SceneThreadImpl::OnInterval(std::int64_t* /*elapsedTicks*/) {
  if (world_ != nullptr) world_->FrameStep();
}

void SceneThreadImpl::UpdateResourcesAndReady() {
  resources_->Update();
  sheets_->Update();
  if (ready_.Load() == 0 && !sheets_->IsLoading()) ready_.Exchange(1);
}

void SceneThreadImpl::UpdateAi(std::int64_t* elapsedTicks) {
  const std::int64_t elapsed = elapsedTicks != nullptr ? *elapsedTicks : 0;
  accumulator_ += static_cast<std::int32_t>(elapsed);
  const float units =
      static_cast<float>(static_cast<double>(elapsed) * kFrameUnitsPerSecond / kTicksPerSecond);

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
  if (world_ != nullptr) world_->Update(units);
}

void SceneThreadImpl::DrawDebug3D() {
  if (world_ != nullptr) world_->DrawDebug3D();
}

void SceneThreadImpl::ResetPhysics(std::int64_t* /*elapsedTicks*/) {
  if (world_ != nullptr) world_->ResetPhysics();
}

void SceneThreadImpl::ModifyJoint(std::int64_t* /*elapsedTicks*/) {
  if (world_ != nullptr) world_->ModifyJoint();
}

void SceneThreadImpl::UpdateCamera(std::int64_t* elapsedTicks) {
  if (world_ != nullptr) world_->UpdateCamera(elapsedTicks);
}

void SceneThreadImpl::DebugMenu(std::int64_t* /*elapsedTicks*/) {}

}  // namespace Application::Scene
