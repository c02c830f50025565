#include "src/Fw/Frame/Framework.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/D3D9/D3DX9.h"
#include "platform/Kernel/Debug.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/InitialConfiguration.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Base/PhysicsConnection.h"
#include "src/Fw/Graphics/SwapManager.h"
#include "src/Fw/Services/CompactionManager.h"
#include "src/Fw/Services/SoundManager.h"
#include "src/Fw/Services/VekManager.h"
#include "src/Memory/CategoryStatistics.h"
#include "src/Memory/ITransferSpace.h"
#include "src/Memory/MemoryStartUp.h"

namespace YORB::Ulka::Engine::Fw::Framework {
namespace {

namespace EngineMemory = ::YORB::Ulka::Engine::Memory;
using P = FrameTaskPriority;
using Graphics::SwapManager;

constexpr std::size_t kAssertReportSize = 2048;

// The profiler's GPU time stamps: this system reads none.
void NoGpuTime(std::uint64_t* timestamp) {
  *timestamp = 0;
}

void BeginPerfEvent(const char16_t* name) {
  Platform::D3D9::D3DPERF_BeginEvent(Framework::kPerfEventColour, name);
}

void EndPerfEvent() {
  Platform::D3D9::D3DPERF_EndEvent();
}

// Phase samples are taken around groups of ranges (RunFramePhases).
bool IsPhaseProfiling() {
  const Common::TaskProfiler* profiler = Common::TaskProfiler::GetInstance();
  return profiler && profiler->IsPhaseProfiling();
}

// Whether memory start-up made any space that transfers blocks between frames.
bool HasTransferSpace() {
  const EngineMemory::TransferSpaceList spaces = EngineMemory::GetTransferSpaces();
  return std::any_of(spaces.begin(), spaces.end(), [](const auto* space) { return space != nullptr; });
}

// The function a virtual hook resolves to for the object's dynamic type, read
// from the object's virtual table as the Itanium C++ ABI lays it out (g++ and
// clang alike): on x86 a pointer to a virtual member holds one plus the
// entry's byte offset in the table, and the this-adjustment beside it. Null
// on other targets (the hook then counts as overridden and its task is always
// called).
using AnyFunction = void (*)();

template <class... Args>
AnyFunction Resolve([[maybe_unused]] Framework* self, [[maybe_unused]] void (Framework::*hook)(Args...)) {
#if defined(__x86_64__) || defined(__i386__)
  struct MemberPointer {
    std::uintptr_t function;
    std::ptrdiff_t adjustment;
  };
  static_assert(sizeof(hook) == sizeof(MemberPointer), "not an Itanium C++ ABI member pointer");
  MemberPointer parts;
  std::memcpy(&parts, &hook, sizeof parts);
  if ((parts.function & 1u) == 0) return reinterpret_cast<AnyFunction>(parts.function);  // not virtual
  const unsigned char* object = reinterpret_cast<const unsigned char*>(self) + parts.adjustment;
  const unsigned char* table = nullptr;
  std::memcpy(&table, object, sizeof table);
  AnyFunction entry = nullptr;
  std::memcpy(&entry, table + (parts.function - 1), sizeof entry);
  return entry;
#else
  return nullptr;
#endif
}

// Replaces an owned manager, deleting the previous one.
template <class T>
void Replace(T*& slot, T* manager) {
  if (slot != manager) delete slot;
  slot = manager;
}

}  // namespace

Framework::Framework()
    : taskManager_(Common::TaskManager::kDefaultPriorityCount, EngineMemory::GetDefaultSpace(),
                   EngineMemory::GetDebugSpace()) {
  BindFrameTask<&Framework::TaskDraw>(tasks_[0], this, P::DRAW_FRAMEWORK_BEGIN);
  BindFrameTask<&Framework::TaskDrawLayoutDebug>(tasks_[1], this, P::DRAW_LAY_DEBUG);
  BindFrameTask<&Framework::TaskDraw3D>(tasks_[2], this, P::DRAW_FRAMEWORK_3D);
  BindFrameTask<&Framework::TaskDraw2D>(tasks_[3], this, P::DRAW_FRAMEWORK_2D);
  BindFrameTask<&Framework::TaskDrawEnd>(tasks_[4], this, P::DRAW_FRAMEWORK_END);
  BindFrameTask<&Framework::TaskUpdateBegin>(tasks_[5], this, P::UPDATE_FRAMEWORK_BEGIN);
  BindFrameTask<&Framework::TaskUpdate>(tasks_[6], this, P::UPDATE_FRAMEWORK);
  BindFrameTask<&Framework::TaskUpdateCutScene>(tasks_[7], this, P::UPDATE_CUT_SCHEDULER);
  BindFrameTask<&Framework::TaskUpdateLayout>(tasks_[8], this, P::UPDATE_LAY);
  BindFrameTask<&Framework::TaskUpdateSound>(tasks_[9], this, P::UPDATE_SOUND_MANAGER);
  BindFrameTask<&Framework::TaskUpdateEnd>(tasks_[10], this, P::UPDATE_FRAMEWORK_END);
  BindFrameTask<&Framework::TaskIntervalBegin>(tasks_[11], this, P::INTERVAL_FRAMEWORK_BEGIN);
  BindFrameTask<&Framework::TaskInterval>(tasks_[12], this, P::INTERVAL_FRAMEWORK);
  BindFrameTask<&Framework::TaskIntervalEnd>(tasks_[13], this, P::INTERVAL_FRAMEWORK_END);
  BindFrameTask<&Framework::TaskSwap>(tasks_[14], this, P::INTERVAL_FRAMEWORK_SWAP);
  // While the constructor runs the object is a Framework: every hook
  // resolves to the framework's own.
  for (int i = 0; i < kTaskCount; ++i) defaultHooks_[i] = ResolvedHook(i);
  SetRunning(this);
  const InitialConfiguration* options = GetInitialConfiguration();
  EngineMemory::CategoryStatistics::Enable(options != nullptr && options->ulkaDebug != 0);
  taskProfiler_.Configure(EngineMemory::GetDebugSpace(), &NoGpuTime, P::DRAW_BEGIN, P::DRAW_END, 0, 0);
}

Framework::~Framework() {
  taskProfiler_.Reset();
  if (GetRunning() == this) SetRunning(nullptr);
  for (Common::FrameTask& task : tasks_) task.Unlink();
  DeleteManagers();
}

Framework* Framework::Instance() {
  // Only a framework makes itself the running frame.
  return static_cast<Framework*>(GetRunning());
}

void Framework::DeleteManagers() {
  if (compaction_) compaction_->UnlinkTask();
  Replace<Memory::CompactionManager>(compaction_, nullptr);
  Replace<Draw::IFrameworkDrawManager>(draw_, nullptr);
  Replace<Vek::VekManager>(effects_, nullptr);
  Replace<Sound::SoundManager>(sound_, nullptr);
  Replace<Physics::IPhysicsConnection>(physics_, nullptr);
  Replace<Graphics::IGraphicsManager>(graphics_, nullptr);
}

void Framework::SetModules(const FrameworkModules& modules) {
  modules_ = modules;
  UpdateQuietTasks();
}

Framework::AnyFunction Framework::ResolvedHook(int index) {
  switch (index) {
    case 0:
      return Resolve(this, &Framework::OnDraw);
    case 1:
      return Resolve(this, &Framework::OnDrawLayoutDebug);
    case 2:
      return Resolve(this, &Framework::OnDraw3D);
    case 3:
      return Resolve(this, &Framework::OnDraw2D);
    case 4:
      return Resolve(this, &Framework::OnDrawEnd);
    case 5:
      return Resolve(this, &Framework::OnUpdateBegin);
    case 6:
      return Resolve(this, &Framework::OnUpdate);
    case 7:
      return Resolve(this, &Framework::OnUpdateCutScene);
    case 8:
      return Resolve(this, &Framework::OnUpdateLayout);
    case 9:
      return Resolve(this, &Framework::OnUpdateSound);
    case 10:
      return Resolve(this, &Framework::OnUpdateEnd);
    case 11:
      return Resolve(this, &Framework::OnIntervalBegin);
    case 12:
      return Resolve(this, &Framework::OnInterval);
    case 13:
      return Resolve(this, &Framework::OnIntervalEnd);
    case 14:
      return Resolve(this, &Framework::OnSwap);
    default:
      return nullptr;
  }
}

void Framework::UpdateQuietTasks() {
  // What each default hook needs to have something to do; the draw hooks
  // always have work (draw state, markers).
  const bool noSound = !sound_ || !sound_->GetSystem();
  // The memory hand-over hooks work on the transfer spaces, made (or not)
  // by memory start-up; Idle looks again after every start-up and teardown.
  memoryStartUps_ = EngineMemory::GetMemoryStartUpCount();
  const bool noTransfer = !HasTransferSpace();
  const bool idleWhenDefault[kTaskCount] = {
      false,                // OnDraw
      !modules_.layout,     // OnDrawLayoutDebug
      true,                 // OnDraw3D
      true,                 // OnDraw2D
      false,                // OnDrawEnd
      noTransfer,           // OnUpdateBegin
      true,                 // OnUpdate
      !modules_.cutScene,   // OnUpdateCutScene
      !modules_.layout,     // OnUpdateLayout
      noSound,              // OnUpdateSound
      !modules_.resources,  // OnUpdateEnd
      true,                 // OnIntervalBegin
      true,                 // OnInterval
      noTransfer,           // OnIntervalEnd
      true,                 // OnSwap
  };
  for (int i = 0; i < kTaskCount; ++i) {
    if (tasks_[i].GetManager() != &taskManager_) continue;
    bool quiet = idleWhenDefault[i];
    if (quiet) {
      // An application's override is always called, whatever it does.
      const AnyFunction hook = ResolvedHook(i);
      quiet = hook != nullptr && hook == defaultHooks_[i];
    }
    taskManager_.SetQuiet(tasks_[i], quiet);
  }
}

void Framework::SayMissingOnce(Missing what, const char* text) {
  if (saidMissing_ & what) return;
  saidMissing_ |= what;
  Platform::OutputDebugStringA(text);
}

// --- Lifecycle -------------------------------------------------------------

void Framework::Start() {
  Initialize();
  for (Common::FrameTask& task : tasks_) task.Link(taskManager_);
  UpdateQuietTasks();
}

void Framework::Stop() {
  for (Common::FrameTask& task : tasks_) task.Unlink();
  if (!skipDraw_) ClosingSwapStep();
  if (effects_) effects_->ClearStateBits(kEffectsDrawingBit);
  Finalize();
}

void Framework::Terminate() {
  if (!skipDraw_) ClosingSwapStep();
  TerminateSystems();
}

void Framework::ClosingSwapStep() {
  // The frame clock restarts from now; the step itself is not wanted.
  (void)frameClock_.Step();
  if (SwapManager* swap = SwapManager::Instance()) swap->ResetDeviceState();
}

void Framework::OnWindowMessage(WindowMessage& message) {
  switch (message.message) {
    case kMessageClose:
      RequestClose();
      message.handled = true;
      message.result = 0;
      break;
    case kMessageEnterMenuLoop:
      OnEnterMenuLoop();
      break;
    case kMessageExitMenuLoop:
      OnExitMenuLoop();
      break;
    default:
      break;
  }
}

void Framework::RequestClose() {
  closeRequested_ = true;
  closeFlag2_ = false;
}

void Framework::Initialize() {
  setupValues_[0] = 0;
  setupValues_[1] = 2;
  for (std::uint8_t& value : setupBytes_) value = 0;
  profilerEnabled_ = false;
  profilerFlag_ = false;
  profilerPhaseMode_ = false;

  IManagerFactory* factory = modules_.managers;
  if (!factory) {
    SayMissingOnce(kMissingManagers,
                   "Framework: no manager factory; graphics, draw and effects are not run\n");
  }
  Replace(compaction_, new (kCategory) Memory::CompactionManager());
  Replace(graphics_, factory ? factory->CreateGraphicsManager() : nullptr);
  Replace(sound_, new (kCategory) Sound::SoundManager(modules_.sound));
  if (modules_.physics) {
    Replace(physics_, modules_.physics->Connect());
  } else {
    Replace<Physics::IPhysicsConnection>(physics_, nullptr);
    SayMissingOnce(kMissingPhysics, "Framework: no physics library; physics is not connected\n");
  }
  Replace(draw_, factory ? factory->CreateDrawManager() : nullptr);
  Replace(effects_, new (kCategory) Vek::VekManager(
                        factory ? factory->CreateEffectsEngine(Vek::CreationRecord{}) : nullptr));

  if (modules_.cutScene) {
    modules_.cutScene->EnsurePlayer();
  } else {
    SayMissingOnce(kMissingCutScene, "Framework: no cut scene player; cut scenes are not run\n");
  }
  CreateWorld();
  if (compaction_) compaction_->LinkTask();
  InitializeGraphics();
  if (modules_.world) {
    modules_.world->InstallWorldQuery(GetWorld(), &Framework::AnswerWorldQuery);
  } else {
    SayMissingOnce(kMissingWorldServices,
                   "Framework: no world services; the world's parts are not reached\n");
  }
  InitializeSound();
  InitializePhysics();
  InitializeDraw();
  InitializeAfterWorld();
  InitializeLayout(worldParameter_);
  InitializeCutScene(worldParameter_);
  UpdateQuietTasks();
}

bool Framework::AnswerWorldQuery() {
  Framework* framework = Instance();
  return framework != nullptr && framework->IsWorldQueryEnabled();
}

void Framework::Finalize() {
  if (compaction_) compaction_->UnlinkTask();
  if (modules_.cutScene) modules_.cutScene->Finalize();
  if (modules_.layout) modules_.layout->Finalize();
  if (effects_ && effects_->GetEngine()) effects_->GetEngine()->Finalize();
  if (draw_) draw_->Unbind();
  if (sound_) sound_->Stop(false);
  if (graphics_) graphics_->Finalize();
  DestroyWorld();
  if (modules_.cutScene) modules_.cutScene->DeletePlayer();
  if (modules_.layout) modules_.layout->DestroySystem();
  if (effects_ && effects_->GetEngine()) effects_->GetEngine()->DeleteDebugPrinter();
  Replace<Vek::VekManager>(effects_, nullptr);
  Replace<Draw::IFrameworkDrawManager>(draw_, nullptr);
  Replace<Physics::IPhysicsConnection>(physics_, nullptr);
  Replace<Sound::SoundManager>(sound_, nullptr);
  Replace<Graphics::IGraphicsManager>(graphics_, nullptr);
  Replace<Memory::CompactionManager>(compaction_, nullptr);
  UpdateQuietTasks();
}

void Framework::TerminateSystems() {
  if (sound_) sound_->Stop(true);
  if (graphics_) graphics_->Terminate();
}

void Framework::InitializeGraphics() {
  if (graphics_) graphics_->Initialize(GetWorld());
}

void Framework::InitializeSound() {
  const InitialConfiguration* options = GetInitialConfiguration();
  if (sound_ && options) sound_->Start(*options);
}

void Framework::InitializePhysics() {
  if (modules_.world) modules_.world->SetPhysicsTimeStep(GetWorld(), kPhysicsTimeStep);
}

void Framework::InitializeDraw() {
  if (draw_) draw_->Bind(GetWorld());
}

void Framework::InitializeAfterWorld() {
  Vek::IEffectsEngine* engine = effects_ ? effects_->GetEngine() : nullptr;
  if (!engine) return;
  engine->InitializeAfterWorld(GetWorld());
  if (graphics_) graphics_->SetScreenManager(engine->GetScreenManager());
  AddVersion(engine->GetVersionText());
  if (graphics_) {
    std::int32_t first = 0;
    std::int32_t second = 0;
    graphics_->GetScreenSizes(&first, &second);
    engine->SetScreenSizes(first, second);
  }
  // Only the "ultimate" mode turns the renderer's mode flag on.
  engine->SetProcessingModeFlag(Vek::FindProcessingMode(kEffectsProcessingMode) == 1);
  engine->AddDebugStateFlags(kEffectsReadyBit);
}

void Framework::InitializeLayout(std::intptr_t worldParameter) {
  if (!modules_.layout) {
    SayMissingOnce(kMissingLayout, "Framework: no layout system; layouts are not run\n");
    return;
  }
  modules_.layout->CreateSystem(GetWorld(), worldParameter);
  modules_.layout->CreateDisplayManager();
  modules_.layout->RegisterDrawableFactory(GetWorld());
}

void Framework::InitializeCutScene(std::intptr_t worldParameter) {
  if (modules_.cutScene) modules_.cutScene->Initialize(GetWorld(), worldParameter);
}

void Framework::AddVersion(const char* text) {
  if (text) versions_.emplace_back(text);
}

std::string Framework::FormatAssertReport(const char* expression, const char* message, const char* file,
                                          std::int32_t line, const char* context) {
  char buffer[kAssertReportSize];
  const char* safeExpression = expression ? expression : "";
  const char* safeMessage = message ? message : "";
  const char* safeFile = file ? file : "";
  if (context) {
    std::snprintf(buffer, sizeof(buffer), "%s(%d):[%s] <assert> (%s) %s\n", safeFile, line, context,
                  safeExpression, safeMessage);
  } else {
    std::snprintf(buffer, sizeof(buffer), "%s(%d): <assert> (%s) %s\n", safeFile, line, safeExpression,
                  safeMessage);
  }
  return buffer;
}

// --- Tasks -----------------------------------------------------------------

void Framework::OnDraw3D() {}

void Framework::OnDraw2D() {}

void Framework::OnUpdate(Common::FrameTicks /*elapsedTicks*/) {}

void Framework::OnIntervalBegin(Common::FrameTicks /*elapsedTicks*/) {}

void Framework::OnInterval(Common::FrameTicks /*elapsedTicks*/) {}

void Framework::OnSwap() {}

void Framework::OnDraw() {
  if (effects_) effects_->SetStateBits(kEffectsDrawingBit);
  BeginPerfEvent(u"Framework::OnDraw");
  if (draw_) {
    const bool depthFilter = graphics_ && graphics_->IsDepthFilterActive();
    Vek::IEffectsEngine* engine = effects_ ? effects_->GetEngine() : nullptr;
    draw_->SetDepthPrepassWanted(depthFilter || (engine && engine->GetDepthPrepassCount() > 0));
  }
  if (graphics_) graphics_->Draw();
}

void Framework::OnDrawLayoutDebug() {
  if (modules_.layout) modules_.layout->DrawDebug();
}

void Framework::OnDrawEnd() {
  if (graphics_) graphics_->EndDraw();
  if (modules_.world) {
    modules_.world->EndDrawFrame(GetWorld());
  } else if (draw_) {
    // Without world services the framework draw manager, which holds the
    // world's draw manager, ends its frame.
    draw_->EndFrame();
  }
  EndPerfEvent();
  if (effects_) effects_->ClearStateBits(kEffectsDrawingBit);
}

void Framework::OnUpdateBegin(Common::FrameTicks) {
  // Blocks copied at the end of the previous frame are delivered now.
  for (EngineMemory::Alternative::ITransferSpace* space : EngineMemory::GetTransferSpaces()) {
    if (space != nullptr) space->DeliverCopied();
  }
}

void Framework::OnUpdateCutScene(Common::FrameTicks elapsedTicks) {
  if (modules_.cutScene) modules_.cutScene->Update(elapsedTicks);
}

void Framework::OnUpdateLayout(Common::FrameTicks elapsedTicks) {
  if (!modules_.layout) return;
  modules_.layout->Update(elapsedTicks);
}

void Framework::OnUpdateSound(Common::FrameTicks) {
  if (sound_) sound_->Update();
}

void Framework::OnUpdateEnd(Common::FrameTicks) {
  if (modules_.resources && modules_.resources->HasAsyncManager()) modules_.resources->StepAsyncManager();
}

void Framework::OnIntervalEnd(Common::FrameTicks) {
  for (EngineMemory::Alternative::ITransferSpace* space : EngineMemory::GetTransferSpaces()) {
    if (space != nullptr) space->CopyPending();
  }
}

// --- The frame -------------------------------------------------------------

void Framework::RunPhase(std::int32_t first, std::int32_t last) {
  // Draw tasks take no time.
  taskManager_.RunRange(first, last, Common::FrameTicks());
}

void Framework::SetPictureHeld(bool held) {
  if (held == pictureHeld_) return;
  pictureHeld_ = held;
  if (SwapManager* swap = SwapManager::Instance()) swap->SetPacingHeld(held);
}

void Framework::PrepareFrameSteps(SwapManager* swap) {
  // Screen 0 always exists; the multi-screen manager may add a second.
  const std::int32_t screens = graphics_ ? std::max(graphics_->GetScreenCount(), 0) : 1;
  if (screens != frameStepScreens_ || (swap != nullptr) != frameStepSwap_)
    BuildFrameSteps(screens, swap != nullptr);
  frameSwap_ = swap;
}

void Framework::BuildFrameSteps(std::int32_t screens, bool swap) {
  using Step = Common::TaskManager::RangeStep;
  taskManager_.ForgetSteps(frameSteps_.data());
  frameStepScreens_ = screens;
  frameStepSwap_ = swap;
  // Four draw ranges (the per-screen one per screen), update and interval.
  const std::size_t draws = static_cast<std::size_t>(screens) + 3;
  frameSteps_.clear();
  frameSteps_.reserve(draws + 2);
  // Draw ranges run without time.
  const auto draw = [&](std::int32_t first, std::int32_t last) {
    frameSteps_.push_back(Step{first, last, nullptr, nullptr, nullptr});
  };
  draw(P::DRAW_BEGIN, P::DRAW_3D_BEGIN - 1);
  for (std::int32_t screen = 0; screen < screens; ++screen) draw(P::DRAW_3D_BEGIN, P::DRAW_3D_END);
  draw(P::DRAW_3D_END + 1, P::DRAW_COMPOSITE_MANAGER_END);
  draw(P::DRAW_COMPOSITE_MANAGER_END + 1, P::DRAW_END);
  if (swap) {
    frameSteps_.back().before = &Framework::BeginDrawStep;
    frameSteps_.back().context = this;
  }
  frameSteps_.push_back(Step{P::UPDATE_BEGIN, P::UPDATE_END, &frameElapsed_, &Framework::ElapsedStep, this});
  frameSteps_.push_back(Step{P::INTERVAL_BEGIN, P::INTERVAL_END, &frameElapsed_,
                             swap ? &Framework::ResetDeviceStep : nullptr, this});
}

void Framework::RunFramePhases(SwapManager* swap) {
  const std::size_t draws = frameSteps_.size() - 2;
  const auto run = [this](const Common::TaskManager::RangeStep& step) {
    taskManager_.RunRange(step.first, step.last, step.GetTicks());
  };
  {
    Common::PhaseCpuScope cpu;
    Common::PhaseGpuScope gpu;
    for (std::size_t i = 0; i + 1 < draws; ++i) run(frameSteps_[i]);
  }
  if (swap) swap->BeginDraw();
  {
    Common::PhaseCpuScope cpu;
    Common::PhaseGpuScope gpu;
    run(frameSteps_[draws - 1]);
  }
  ElapsedStep(this);
  {
    Common::PhaseCpuScope cpu;
    run(frameSteps_[draws]);
  }
  if (swap) swap->ResetDeviceState();
  {
    Common::PhaseCpuScope cpu;
    run(frameSteps_[draws + 1]);
  }
}

void Framework::BeginDrawStep(void* self) {
  static_cast<Framework*>(self)->frameSwap_->BeginDraw();
}

void Framework::ElapsedStep(void* self) {
  auto* framework = static_cast<Framework*>(self);
  const std::int64_t delta = framework->frameSwap_ ? framework->frameClock_.Step().GetTicks() : 0;
  framework->frameElapsed_ = Common::FrameTicks(framework->configuration_.TakeElapsedTicks(delta));
}

void Framework::ResetDeviceStep(void* self) {
  static_cast<Framework*>(self)->frameSwap_->ResetDeviceState();
}

void Framework::Idle() {
  // The first frame looks at the hooks again: should Start have run before
  // the object was fully constructed (from a constructor), its dynamic type
  // is final by now. So does the first after memory started or went down.
  if (skipDraw_ || EngineMemory::GetMemoryStartUpCount() != memoryStartUps_) UpdateQuietTasks();
  BeginPerfEvent(u"Framework::Idle");
  // Both only act while the profiler is on or about to change.
  if (taskProfiler_.IsEnabled()) taskProfiler_.BeginFrame();
  // A held picture's frames are not profiled: nothing of theirs is reported,
  // and the profiler's clock reads (two system calls a task) would be most of
  // what an idle screen costs.
  const bool profiling = profilerEnabled_ && !pictureHeld_;
  if (taskProfiler_.IsEnabled() != profiling) taskProfiler_.SetEnabled(profiling);
  taskProfiler_.SetSpareFlag(profilerFlag_);
  taskProfiler_.SetPhaseMode(profilerPhaseMode_);
  taskManager_.SetFrameFlag(configuration_.GetSpareFlag());

  SwapManager* swap = SwapManager::Instance();
  if (swap) {
    swap->SetFrameRate(configuration_.GetFrameRate());
  } else {
    SayMissingOnce(kMissingSwapManager,
                   "Framework: no swap manager; frames are neither timed nor presented\n");
  }

  // A held picture stays on the screen as it was presented.
  bool present = true;
  if (configuration_.IsReducedFrame()) {
    if (!skipDraw_ && swap) swap->BeginDraw();
    // The sound system gets the measured delta as it is.
    const Common::FrameTicks elapsed = swap ? frameClock_.Step() : Common::FrameTicks();
    taskManager_.RunRange(P::UPDATE_SOUND_MANAGER, P::UPDATE_SOUND_MANAGER, elapsed);
    if (swap) swap->ResetDeviceState();
    RunPhase(P::INTERVAL_FRAMEWORK_SWAP, P::INTERVAL_FRAMEWORK_SWAP);
  } else {
    PrepareFrameSteps(swap);
    const auto count = static_cast<std::int32_t>(frameSteps_.size());
    if (skipDraw_ || pictureHeld_) {
      // The first frame has no draw phase, nor has a held picture.
      taskManager_.RunSteps(frameSteps_.data() + count - 2, 2);
      present = skipDraw_;
    } else if (IsPhaseProfiling()) {
      RunFramePhases(swap);
    } else {
      taskManager_.RunSteps(frameSteps_.data(), count);
    }
  }

  if (swap && present) swap->Swap();
  skipDraw_ = false;
  EndPerfEvent();
}

}  // namespace YORB::Ulka::Engine::Fw::Framework
