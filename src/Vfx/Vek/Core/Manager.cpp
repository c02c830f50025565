#include "src/Vfx/Vek/Core/Manager.h"

#include <algorithm>

#include "src/Vfx/Vek/Core/DefaultContext.h"
#include "src/Vfx/Vek/Core/UpdatableEffect.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

namespace {
Manager* g_manager = nullptr;
constexpr std::size_t kReservedEffects = 16;
}  // namespace

Manager* GetManager() {
  return g_manager;
}

Manager::Manager(const ManagerStartOptions* options) {
  Initialize_(options);
  g_manager = this;
}

Manager::~Manager() {
  if (defaultContext_ != nullptr) defaultContext_->DestroyAllEffects();
  defaultContext_.reset();
  currentContext_ = nullptr;
  if (g_manager == this) g_manager = nullptr;
}

void Manager::ReleaseWorld() {
  if (defaultContext_ != nullptr) defaultContext_->DestroyAllEffects();
}

void Manager::Initialize_(const ManagerStartOptions* options) {
  const ManagerStartOptions defaults;
  options_ = defaults;
  if (options != nullptr) {
    if ((options->groupMask & ManagerStartOptions::kThreadGroup) != 0) {
      options_.threadPriority = options->threadPriority;
      options_.processorMask = options->processorMask;
      options_.threadStackSize = options->threadStackSize;
    }
    if ((options->groupMask & ManagerStartOptions::kBufferGroup) != 0) {
      options_.temporaryBuffer = options->temporaryBuffer;
      options_.temporaryBufferSize = options->temporaryBufferSize;
    }
    if ((options->groupMask & ManagerStartOptions::kResourceGroup) != 0) {
      options_.flag = options->flag;
      options_.externalResourceCapacity = options->externalResourceCapacity;
    }
    options_.effectThreads = options->effectThreads;
    options_.randomSeed = options->randomSeed;
    options_.groupMask = 7;
  }
  finalizingEffects_.reserve(kReservedEffects);
  releasingEffects_.reserve(kReservedEffects);
  const std::uint32_t size =
      std::max(options_.temporaryBufferSize, ManagerStartOptions::kMinimumTemporaryBuffer);
  if (options_.temporaryBuffer != nullptr)
    SetTemporalBuffer(options_.temporaryBuffer, size);
  else
    CreateTemporalBuffer(size);
  statistics_.Reset();
}

void Manager::CreateTemporalBuffer(std::uint32_t size) {
  if (size == 0) return;
  ownedBuffer_ = std::make_unique<std::uint8_t[]>(size);
  temporalBuffer_ = ownedBuffer_.get();
  temporalBufferSize_ = size;
}

void Manager::SetTemporalBuffer(void* buffer, std::uint32_t size) {
  if (size == 0) return;
  ownedBuffer_.reset();
  temporalBuffer_ = buffer;
  temporalBufferSize_ = size;
}

Context* Manager::CreateDefaultContext() {
  if (defaultContext_ != nullptr) return defaultContext_.get();
  return InstallDefaultContext(std::make_unique<DefaultContext>(this));
}

Context* Manager::InstallDefaultContext(std::unique_ptr<Context> context) {
  if (defaultContext_ == nullptr && context != nullptr) {
    defaultContext_ = std::move(context);
    currentContext_ = defaultContext_.get();
  }
  return defaultContext_.get();
}

template <class Body>
void Manager::RunPhase(std::int32_t odd, std::int32_t slot, Body body) {
  statistics_.Open(slot);
  phase_ = odd;
  if (currentContext_ != nullptr) body(*currentContext_);
  phase_ = odd + 1;
  statistics_.Close(slot);
}

void Manager::UpdateRoot(std::int64_t elapsedTicks) {
  statistics_.BeginFrame();
  elapsedTicks_ = elapsedTicks;
  RunPhase(Phase::kUpdateRoot, FrameStatistics::kRootUpdate, [this](Context& c) { c.Update(elapsedTicks_); });
}
void Manager::UpdateGraph() {
  RunPhase(Phase::kUpdateGraph, FrameStatistics::kGraphUpdate,
           [this](Context& c) { c.UpdateGraph(elapsedTicks_); });
}
void Manager::UpdateLate() {
  RunPhase(Phase::kUpdateLate, FrameStatistics::kLateUpdate,
           [this](Context& c) { c.UpdateLate(elapsedTicks_); });
}
void Manager::ConstructDraw() {
  RunPhase(Phase::kConstructDraw, FrameStatistics::kConstructDraw, [](Context& c) { c.ConstructDraw(); });
}
void Manager::Settle() {
  RunPhase(Phase::kSettle, FrameStatistics::kSettle, [this](Context& c) {
    c.Settle();
    if (debugHooks_ != nullptr) debugHooks_->EndOfFrame();
  });
}
IExResourceManager* Manager::GetExResourceManager() const {
  return currentContext_ != nullptr ? currentContext_->GetExResourceManager() : nullptr;
}

void Manager::SetExResourceBudget(std::uint64_t budget) {
  exResourceBudget_ = budget;
  if (defaultContext_ != nullptr)
    if (IExResourceManager* resources = defaultContext_->GetExResourceManager())
      resources->SetTimeBudget(budget);
}

void Manager::ProcessExResources() {
  RunPhase(Phase::kProcessExResources, FrameStatistics::kNoSlot, [this](Context& c) {
    if ((flags & kRunExResources) != 0) (void)c.ProcessExResources();
  });
}
void Manager::FinishExResources() {
  RunPhase(Phase::kFinishExResources, FrameStatistics::kNoSlot, [this](Context& c) {
    c.FinishExResources();
    if (debugHooks_ != nullptr) debugHooks_->Update(elapsedTicks_);
  });
}

void Manager::DrawDebug3D() {
  RunPhase(Phase::kDrawDebug3D, FrameStatistics::kNoSlot, [this](Context& c) {
    if (debugHooks_ == nullptr || !debugHooks_->Wants3D()) return;
    debugHooks_->Draw3D();
    c.DrawDebug(debugHooks_->GetBoundsDrawer(), debugHooks_->ForcesBounds());
  });
}

void Manager::DrawDebug2D() {
  RunPhase(Phase::kDrawDebug2D, FrameStatistics::kNoSlot, [this](Context&) {
    if (debugHooks_ != nullptr) debugHooks_->Draw2D();
  });
  phase_ = Phase::kIdle;
}

bool Manager::IsFinalizing(const BaseUpdatableEffect* effect) const {
  return std::find(finalizingEffects_.begin(), finalizingEffects_.end(), effect) != finalizingEffects_.end();
}

bool Manager::IsReleasing(const BaseUpdatableEffect* effect) const {
  return std::find(releasingEffects_.begin(), releasingEffects_.end(), effect) != releasingEffects_.end();
}

bool Manager::BeginFinalize(BaseUpdatableEffect* effect) {
  if (IsFinalizing(effect)) return true;
  finalizingEffects_.push_back(effect);
  if (settleCursor_ == &effect->Link(EffectList::All)) settleCursor_ = settleCursor_->next;
  return false;
}

void Manager::EndFinalize(BaseUpdatableEffect* effect) {
  std::erase(finalizingEffects_, effect);
  std::erase(releasingEffects_, effect);
}

void Manager::BeginRelease(BaseUpdatableEffect* effect) {
  if (!IsReleasing(effect)) releasingEffects_.push_back(effect);
  settleCursor_ = effect->Link(EffectList::All).next;
}

void Manager::EndRelease(BaseUpdatableEffect* effect) {
  std::erase(releasingEffects_, effect);
  settleCursor_ = nullptr;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
