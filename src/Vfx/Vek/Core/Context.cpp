#include "src/Vfx/Vek/Core/Context.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/Renderer/Culling/AabbTreeScene.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/Vek/Core/EffectCullingObject.h"
#include "src/Vfx/Vek/Core/Manager.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

namespace {

constexpr int kAll = static_cast<int>(EffectList::All);
constexpr int kWaiting = static_cast<int>(EffectList::Waiting);
constexpr int kRunning = static_cast<int>(EffectList::Running);
constexpr int kUpdate = static_cast<int>(EffectList::Update);
constexpr int kDraw = static_cast<int>(EffectList::Draw);
constexpr int kPrepare = static_cast<int>(EffectList::Prepare);

// Takes the context lock for a list change while threads run.
class ListLock {
 public:
  ListLock(Thread::ThreadManager& threads, bool wanted)
      : threads_(threads), taken_(wanted && threads.IsThreaded()) {
    if (taken_) threads_.LockContext();
  }
  ~ListLock() {
    if (taken_) threads_.UnlockContext();
  }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

 private:
  Thread::ThreadManager& threads_;
  bool taken_;
};

}  // namespace

Context::Context(Manager* manager)
    : manager_(manager),
      resourceManager_(std::make_unique<Resource::Manager>(*this)),
      builtInRecord_(Data::BuiltInRecord()),
      threads_(*this),
      projectionTree_(std::make_unique<Dw::Renderer::AabbTreeScene>()),
      cullingTree_(std::make_unique<Dw::Renderer::AabbTreeScene>()) {
  if (manager_ != nullptr) {
    const ManagerStartOptions& options = manager_->GetOptions();
    threads_.SetThreadMode(options.effectThreads ? Thread::ThreadManager::kThreaded : 0);
    threads_.StartThreads(options.processorMask);
    if (ExResourceManagerMaker maker = manager_->GetExResourceManagerMaker()) {
      exResourceManager_ = maker(*this, options.externalResourceCapacity);
      if (exResourceManager_ != nullptr) {
        exResourceManager_->SetTimeBudget(manager_->GetExResourceBudget());
        exResourceManager_->SetNotifyReferrers((manager_->flags & Manager::kNotifyReferrers) != 0);
      }
    }
  }
}

bool Context::ProcessExResources() {
  return exResourceManager_ == nullptr || exResourceManager_->RunQueuePass();
}

void Context::FinishExResources() {
  if (exResourceManager_ != nullptr) exResourceManager_->ApplyModelChanges();
}

Context::~Context() {
  DestroyAllEffects();
  // A group someone else owns outlives its listing here only by mistake; it
  // must not reach a context that is gone.
  groupEffects_.clear();
  DestroyRoot();
  // The screens' cameras go with the screen manager.
  SetCameras(nullptr);
  screens_.reset();
  threads_.StopThreads();
}

void Context::SetWorld(IVfxObject::IObject* world) {
  world_ = world;
  // A second binding replaces the screen manager instead of leaking the
  // first one (and the cameras the context still pointed into).
  SetCameras(nullptr);
  screens_.reset();
  if (screenMaker_) screens_ = screenMaker_(*this);
}

void Context::RegisterCulling(BaseUpdatableEffect* effect) {
  EffectCullingObject* object = effect->GetCullingObject();
  if (object == nullptr || (effect->State() & EffectState::kCullingRegistered) != 0) return;
  effect->RefreshBounds();
  ContextLock guard(*this);
  // A tree that is full (or a box that is inverted) leaves the effect out
  // of culling; it is tried again when it starts next.
  if (cullingTree_->Insert(object)) effect->SetState(EffectState::kCullingRegistered);
}

void Context::UnregisterCulling(BaseUpdatableEffect* effect) {
  if ((effect->State() & EffectState::kCullingRegistered) == 0) return;
  ContextLock guard(*this);
  if (effect->GetCullingObject() != nullptr) cullingTree_->Remove(effect->GetCullingObject());
  effect->ClearState(EffectState::kCullingRegistered);
}

void Context::DestroyRoot() {
  rootEffect_.reset();
  rootData_.reset();
  rootTemplate_.reset();
}

// ---- control modules ----

void Context::SetControlModules_(const VekControl::ControlModuleDescriptor* descriptors,
                                 std::uint32_t count) {
  if (descriptors != nullptr) modules_.insert(modules_.end(), descriptors, descriptors + count);
  moduleMap_ = std::make_unique<Map::ControlModuleMap>(static_cast<std::uint32_t>(modules_.size()), 0);
  std::uint32_t scratch = 0;
  for (std::uint32_t i = 0; i < modules_.size(); ++i) {
    modules_[i].index = static_cast<std::int32_t>(i);
    modules_[i].baseLink = nullptr;
    moduleMap_->InsertByName(modules_[i].classPath, &modules_[i]);
    if (modules_[i].instanceSize > 16) scratch = std::max(scratch, modules_[i].instanceSize - 16);
  }
  moduleScratch_.assign(scratch, 0);
  for (VekControl::ControlModuleDescriptor& d : modules_)
    if (d.baseClassPath != nullptr) d.baseLink = moduleMap_->FindByName(d.baseClassPath);
  // The copies moved: the family records name the new ones.
  SetFamilyControlInfo_(nullptr, 0);
}

void Context::SetFamilyControlInfo_(const VekControl::FamilyControlInfo* records, std::uint32_t count) {
  if (records != nullptr) families_.insert(families_.end(), records, records + count);
  for (VekControl::FamilyControlInfo& f : families_) f.descriptor = FindControlModule(f.firstModulePath);
}

void Context::SetControlModuleTable(const VekControl::ControlModuleTable& table) {
  SetControlModules_(table.descriptors, table.count);
  SetFamilyControlInfo_(table.families, table.familyCount);
  if (rootData_ == nullptr) CreateRootEffect_();
}

bool Context::AddApplicationControlModules(const VekControl::ControlModuleTable& table) {
  SetControlModules_(table.descriptors, table.count);
  SetFamilyControlInfo_(table.families, table.familyCount);
  return RecreateRootEffect();
}

const VekControl::ControlModuleDescriptor* Context::FindControlModule(const char* classPath) const {
  return moduleMap_ == nullptr ? nullptr : moduleMap_->FindByName(classPath);
}

bool Context::ResolveModuleReference(const Data::ModuleReferenceRecord& reference, const char* classPath,
                                     std::int32_t* outIndex) const {
  auto sameVersion = [&](const VekControl::ControlModuleDescriptor& d) {
    return std::memcmp(d.versionBytes.data(), reference.versionBytes, 4) == 0 &&
           d.versionWord == reference.versionWord;
  };
  if (const auto* d = FindControlModule(classPath)) {
    if (outIndex != nullptr) *outIndex = d->index;
    return sameVersion(*d);
  }
  for (const VekControl::FamilyControlInfo& f : families_) {
    if (f.secondModulePath == nullptr || classPath == nullptr ||
        std::strcmp(f.secondModulePath, classPath) != 0)
      continue;
    if (f.descriptor == nullptr) continue;
    if (outIndex != nullptr) {
      *outIndex = f.descriptor->index;
      return true;
    }
    if (!sameVersion(*f.descriptor)) return false;
  }
  if (outIndex != nullptr) *outIndex = -1;
  return false;
}

// ---- root effect ----

bool Context::CreateRootEffect_() {
  if (rootData_ != nullptr) return true;
  rootTemplate_ = CreateRootTemplate(*this);
  if (rootTemplate_ == nullptr) return false;
  rootData_ = Data::Effect::Create(*this, builtInRecord_.data(), builtInRecord_.size(), false, nullptr);
  if (rootData_ == nullptr) {
    rootTemplate_.reset();
    return false;
  }
  rootEffect_ =
      rootMaker_ ? rootMaker_(*this, *rootData_) : std::make_unique<BaseUpdatableEffect>(*this, nullptr);
  if (rootEffect_ == nullptr) {
    DestroyRoot();
    return false;
  }
  rootEffect_->Register();
  rootEffect_->Play();
  return true;
}

bool Context::RecreateRootEffect() {
  DestroyRoot();
  return CreateRootEffect_();
}

std::unique_ptr<Data::Effect> Context::CreateEffectData(const void* image, std::size_t size,
                                                        std::string* error) {
  return Data::Effect::Create(*this, image, size, true, error);
}

std::unique_ptr<Data::Effect> Context::CreateFallbackEffectData(const void* image, std::size_t size) {
  auto data = Data::Effect::Create(*this, builtInRecord_.data(), builtInRecord_.size(), false, nullptr);
  if (data == nullptr) return nullptr;
  data->hasUnits = 0;
  data->screenOption = 1;
  constexpr auto kFallbackLife = static_cast<std::uint32_t>(10 * Engine::Common::kTicksPerSecond);
  data->lifeLength = kFallbackLife;
  Data::InstanceRecordHeader header{};
  if (Yorb::Misc::InPlace(image, size).Read(0, header) && header.kind == Data::kInstanceRecordKind) {
    data->lifeLength = header.lifeLength;
    std::memcpy(data->boxMin, header.boxMin, sizeof header.boxMin);
    std::memcpy(data->boxMax, header.boxMax, sizeof header.boxMax);
  }
  data->flags = data->lifeLength == Data::kLifeNever ? Data::Effect::kFlagEndless : 0;
  return data;
}

// ---- lists ----

bool Context::IsInList(int index, const BaseUpdatableEffect* effect) const {
  return effect->IsListed(index);
}

void Context::PushBackListed(int index, BaseUpdatableEffect* effect) {
  lists_[index].PushBack(&effect->Link(index));
  effect->MarkListed(index, true);
}

void Context::RemoveListed(int index, BaseUpdatableEffect* effect) {
  if (!effect->IsListed(index)) return;
  lists_[index].Remove(&effect->Link(index));
  effect->MarkListed(index, false);
}

void Context::UnlistAll(int index) {
  for (EffectLink* l = lists_[index].GetHead(); l != nullptr; l = l->next) l->owner->MarkListed(index, false);
  lists_[index].Clear();
}

void Context::InsertOrdered(int index, BaseUpdatableEffect* effect, bool lock) {
  ListLock guard(threads_, lock);
  if (effect->IsListed(index)) return;
  EffectLink& link = effect->Link(index);
  BaseUpdatableEffect* ancestor = effect->GetParent();
  while (ancestor != nullptr && !ancestor->IsListed(index)) ancestor = ancestor->GetParent();
  if (effect->GetParent() == nullptr)
    lists_[index].PushFront(&link);
  else if (ancestor != nullptr)
    lists_[index].InsertAfter(&ancestor->Link(index), &link);
  else
    lists_[index].PushBack(&link);
  effect->MarkListed(index, true);
}

void Context::RemoveFromAllLists(BaseUpdatableEffect* effect, bool lock) {
  ListLock guard(threads_, lock);
  for (int i = 0; i < kEffectListCount; ++i) RemoveListed(i, effect);
}

bool Context::MoveToWaiting(BaseUpdatableEffect* effect, bool lock) {
  if (effect->IsListed(kWaiting)) return false;
  ListLock guard(threads_, lock);
  RemoveListed(kRunning, effect);
  InsertOrdered(kWaiting, effect, false);
  return true;
}

void Context::TakeOut(BaseUpdatableEffect* effect, bool lock) {
  ListLock guard(threads_, lock);
  effect->SetState(EffectState::kTakenOut);
  for (int i : {kRunning, kUpdate, kDraw}) RemoveListed(i, effect);
  MoveToWaiting(effect, false);
}

void Context::RecountLiveEffects() {
  std::uint32_t count = 0;
  const EffectLink* head = lists_[kAll].GetHead();
  if (head != nullptr)
    for (const EffectLink* l = head->next; l != nullptr; l = l->next)
      if ((l->owner->State() & EffectState::kNotCounted) == 0 && l->owner->groupMemberships == 0) ++count;
  liveEffectCount_ = count + static_cast<std::uint32_t>(groupEffects_.size());
}

void Context::AddGroupEffect(IGroupEffect* group) {
  if (group == nullptr) return;
  for (const ListedGroup& g : groupEffects_)
    if (g.group == group) return;
  groupEffects_.push_back({group, false});
}

void Context::RemoveGroupEffect(IGroupEffect* group) {
  std::erase_if(groupEffects_, [group](const ListedGroup& g) { return g.group == group; });
}

bool Context::OwnsGroupEffect(const IGroupEffect* group) const {
  for (const ListedGroup& g : groupEffects_)
    if (g.group == group) return g.owned;
  return false;
}

IGroupEffect* Context::CreateGroupEffect(const Data::BaseLeaf* const* leaves, std::size_t count,
                                         IVfxObject::IEffectResolver* resolver) {
  if (leaves == nullptr || count == 0 || effectFactory_ == nullptr) return nullptr;
  IGroupEffect* group = effectFactory_->CreateGroup(leaves, count, resolver);
  if (group == nullptr) return nullptr;
  AddGroupEffect(group);
  for (ListedGroup& g : groupEffects_)
    if (g.group == group) g.owned = true;
  RecountLiveEffects();
  return group;
}

void Context::DeleteOwnedGroups(bool killedOnly) {
  // A group's destruction takes it out of the list (and may end others'
  // members): look again after each one.
  for (bool deleted = true; deleted;) {
    deleted = false;
    for (const ListedGroup& g : groupEffects_) {
      if (g.owned && (!killedOnly || g.group->IsKilled())) {
        IGroupEffect* victim = g.group;
        RemoveGroupEffect(victim);
        delete victim;
        deleted = true;
        break;
      }
    }
  }
  RecountLiveEffects();
}

std::uint32_t Context::GetEffects(BaseUpdatableEffect** out, std::uint32_t capacity,
                                  std::uint32_t first) const {
  std::uint32_t seen = 0;
  std::uint32_t written = 0;
  const EffectLink* head = lists_[kAll].GetHead();
  if (head == nullptr) return 0;
  for (const EffectLink* l = head->next; l != nullptr && written < capacity; l = l->next) {
    if ((l->owner->State() & EffectState::kNotCounted) != 0 || l->owner->groupMemberships != 0) continue;
    if (seen++ >= first) out[written++] = l->owner;
  }
  return written;
}

std::uint32_t Context::GetListLength(int index) const {
  std::uint32_t n = 0;
  for (const EffectLink* l = lists_[index].GetHead(); l != nullptr; l = l->next) ++n;
  return n;
}

void Context::DestroyAllEffects() {
  // The groups the context owns first (they delete their members), then
  // every effect but the root; each destructor unlinks itself.
  DeleteOwnedGroups(false);
  for (;;) {
    EffectLink* head = lists_[kAll].GetHead();
    EffectLink* victim = head;
    while (victim != nullptr && victim->owner == rootEffect_.get()) victim = victim->next;
    if (victim == nullptr) return;
    delete victim->owner;
  }
}

void Context::DestroyRootChildrenWhere(const std::function<bool(const BaseUpdatableEffect&)>& which) {
  // The root's children are the effects whose parent is the root; one that
  // goes takes its own children with it, so the walk starts again after
  // every destruction.
  BaseUpdatableEffect* root = rootEffect_.get();
  if (root == nullptr) return;
  for (;;) {
    EffectLink* victim = lists_[kAll].GetHead();
    while (victim != nullptr &&
           (victim->owner == root || victim->owner->GetParent() != root || !which(*victim->owner)))
      victim = victim->next;
    if (victim == nullptr) return;
    delete victim->owner;
  }
}

void Context::DestroyEffectsOfLeaf(const Data::BaseLeaf* leaf, bool sameResource) {
  if (leaf == nullptr) return;
  const Data::Effect* data = leaf->GetDefinition();
  DestroyRootChildrenWhere([&](const BaseUpdatableEffect& e) {
    return e.GetLeaf() == leaf || (sameResource && data != nullptr && e.GetEffectData() == data);
  });
}

void Context::DestroyEffectsOfData(const Data::Effect* data) {
  if (data == nullptr) return;
  DestroyRootChildrenWhere([&](const BaseUpdatableEffect& e) { return e.GetEffectData() == data; });
}

void Context::StopAllEffects() {
  std::vector<BaseUpdatableEffect*> effects;
  for (EffectLink* l = lists_[kAll].GetHead(); l != nullptr; l = l->next)
    if (l->owner != rootEffect_.get()) effects.push_back(l->owner);
  for (BaseUpdatableEffect* e : effects) {
    e->ClearState(EffectState::kAlive);
    e->ReleaseTree(true);
    RemoveFromAllLists(e, true);
  }
}

// ---- frame phases ----

void Context::Update(std::int64_t elapsedTicks) {
  frameParity_ = !frameParity_;
  UnlistAll(kUpdate);
  UnlistAll(kDraw);
  updateCount_ = 0;
  drawCount_ = 0;
  genesis_.ResetBuffers();
  if (screens_ != nullptr) screens_->RefreshScreens();
  WaitingPass(elapsedTicks);
  if (elapsedTicks == 0) {
    for (EffectLink* l = lists_[kRunning].GetHead(); l != nullptr;) {
      BaseUpdatableEffect* e = l->owner;
      l = l->next;
      e->BeginFrame();
      if ((e->State() & EffectState::kMustUpdate) != 0)
        AdvanceEffect(e, 0);
      else if (drawAllScreens_ == 0)
        e->RunRootPostUpdate(true);
    }
  }
  threads_.Run(Thread::WorkKind::Running, elapsedTicks);
}

void Context::WaitingPass(std::int64_t elapsedTicks) {
  for (EffectLink* l = lists_[kWaiting].GetHead(); l != nullptr;) {
    BaseUpdatableEffect* e = l->owner;
    l = l->next;
    if ((e->State() & EffectState::kWaitMask) != 0 || (e->State() & EffectState::kPlaying) == 0) {
      e->RefreshWhileWaiting();
      continue;
    }
    bool startedNow = false;
    if (e->IsDelayed()) {
      e->delayFrames -= elapsedTicks;
      if (e->delayFrames > 0) {
        e->RefreshWhileWaiting();
        continue;
      }
      e->elapsed = -(e->delayFrames + elapsedTicks);
      e->delayFrames = 0;
      startedNow = true;
    }
    if ((e->State() & EffectState::kStartPending) != 0) {
      e->ClearState(EffectState::kStartPending);
      e->SetState(EffectState::kMustUpdate);
      // A delay that ran out already set the clock; the effect restarts
      // from there.
      e->StartClock(startedNow ? e->elapsed : -elapsedTicks);
    }
    if ((e->State() & EffectState::kStarted) == 0 && (e->FrameState() & EffectState::kStarted) == 0)
      e->MarkStarted();
    {
      ListLock guard(threads_, true);
      RemoveListed(kWaiting, e);
      InsertOrdered(kRunning, e, false);
    }
    RegisterCulling(e);
  }
}

UpdateResult Context::AdvanceEffect(BaseUpdatableEffect* effect, std::int64_t ticks) {
  const UpdateResult result = effect->Update(ticks);
  if (result == UpdateResult::Ended) {
    if ((effect->State() & EffectState::kAutoReplay) != 0)
      effect->Reset(true);
    else
      TakeOut(effect, true);
  } else if (result == UpdateResult::Failed) {
    effect->ReleaseTree(false);
    TakeOut(effect, true);
  }
  return result;
}

void Context::PublishWork(int index, std::int32_t participants) {
  if (threads_.EnterExclusive(participants)) {
    work_.clear();
    for (EffectLink* l = lists_[index].GetHead(); l != nullptr; l = l->next) work_.push_back(l->owner);
    cursor_.store(0, std::memory_order_relaxed);
  }
  threads_.LeaveExclusive(participants);
}

BaseUpdatableEffect* Context::TakeWork(int index) {
  for (;;) {
    const std::size_t i = cursor_.fetch_add(1, std::memory_order_relaxed);
    if (i >= work_.size()) return nullptr;
    // An effect taken out of the list earlier in the pass is not handled.
    if (work_[i]->IsListed(index)) return work_[i];
  }
}

std::int32_t Context::RunningPass(std::int32_t thread, std::int32_t participants, std::int64_t elapsedTicks) {
  PublishWork(kRunning, participants);
  std::int32_t handled = 0;
  while (BaseUpdatableEffect* e = TakeWork(kRunning)) {
    // The effect may be destroyed by its advance: the scope only compares
    // its address.
    const FrameStatistics::EffectScope timed(GetFrameStatistics(), e);
    e->workerIndex = thread;
    e->BeginFrame();
    AdvanceEffect(e, elapsedTicks);
    // The culling object follows where the effect now stands.
    if (e->IsListed(kRunning)) e->RefreshBounds();
    ++handled;
  }
  // Every participant has finished its effects (the empty section is a
  // barrier: the elected participant of a section starts at once), then one
  // refreshes the culling tree with the boxes they moved to.
  threads_.EnterExclusive(participants);
  threads_.LeaveExclusive(participants);
  if (threads_.EnterExclusive(participants)) {
    ContextLock guard(*this);
    cullingTree_->Update();
    for (EffectLink* l = lists_[kRunning].GetHead(); l != nullptr; l = l->next)
      if (EffectCullingObject* object = l->owner->GetCullingObject()) object->ClearSeen();
  }
  threads_.LeaveExclusive(participants);
  CullForScreens(participants);
  // One participant builds this frame's update and draw lists.
  if (threads_.EnterExclusive(participants)) {
    if (screens_ == nullptr) PrerollUnculled();
    for (EffectLink* l = lists_[kRunning].GetHead(); l != nullptr; l = l->next) {
      BaseUpdatableEffect* e = l->owner;
      e->DecideSkip();
      const std::uint32_t s = e->State();
      if ((s & EffectState::kSkipThisFrame) != 0 && (s & EffectState::kMustUpdate) == 0) {
        e->RollbackFrame();
      } else if ((s & EffectState::kMustUpdate) != 0 ||
                 (elapsedTicks != 0 && (s & EffectState::kPlaying) != 0)) {
        e->SpawnDueUnits();
        PushBackListed(kUpdate, e);
        ++updateCount_;
      } else {
        e->RollbackFrame();
      }
      if (e->CommittedVisibility() == 0) {
        PushBackListed(kDraw, e);
        ++drawCount_;
      }
      e->CommitVisibility();
    }
  }
  threads_.LeaveExclusive(participants);
  return handled;
}

void Context::CullForScreens(std::int32_t participants) {
  const std::int32_t count = screens_ != nullptr ? screens_->GetScreenCount() : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!screens_->IsScreenActiveAt(i)) continue;
    if (threads_.EnterExclusive(participants)) {
      screenCamera_ = screens_->PrepareScreenAt(i, false);
      work_.clear();
      for (EffectLink* l = lists_[kRunning].GetHead(); l != nullptr; l = l->next) work_.push_back(l->owner);
      cursor_.store(0, std::memory_order_relaxed);
    }
    threads_.LeaveExclusive(participants);
    if (drawAllScreens_ != 0 || i > 0)
      while (BaseUpdatableEffect* e = TakeWork(kRunning)) e->RunRootPostUpdate(true);
    // Every post-update is done before the effects found take their pre-roll.
    threads_.EnterExclusive(participants);
    threads_.LeaveExclusive(participants);
    if (threads_.EnterExclusive(participants) && screenCamera_ != nullptr) {
      // Row vectors: a point goes through the view, then the projection.
      Math::Matrix viewProjection;
      screenCamera_->GetProjection()->Multiply(viewProjection, *screenCamera_->GetView());
      ContextLock guard(*this);
      for (Dw::Renderer::CullingObject* found :
           cullingTree_->Query(viewProjection, EffectCullingObject::kVisible)) {
        auto* object = static_cast<EffectCullingObject*>(found);
        object->MarkSeen(i);
        BaseUpdatableEffect& e = object->GetEffect();
        if (e.GetPrerollFrames() <= 0 || !e.TakesPreroll()) continue;
        e.AddRemainingFrames(e.GetPrerollFrames());
        e.SetPrerollFrames(0);
      }
    }
    threads_.LeaveExclusive(participants);
  }
}

// A context without a world has nothing to cull against: every running
// effect counts as seen, and one that waits with a pre-roll takes it now.
void Context::PrerollUnculled() {
  for (EffectLink* l = lists_[kRunning].GetHead(); l != nullptr; l = l->next) {
    BaseUpdatableEffect* e = l->owner;
    if (e->GetPrerollFrames() <= 0 || !e->TakesPreroll()) continue;
    e->AddRemainingFrames(e->GetPrerollFrames());
    e->SetPrerollFrames(0);
  }
}

void Context::UpdateGraph(std::int64_t elapsedTicks) {
  if (elapsedTicks == 0) return;
  for (EffectLink* l = lists_[kUpdate].GetHead(); l != nullptr; l = l->next)
    if (l->owner->HasGenesisNodes()) l->owner->AdvanceGenesis(elapsedTicks);
  threads_.Run(Thread::WorkKind::Graph, elapsedTicks);
}

std::int32_t Context::GraphPass(std::int32_t thread, std::int32_t participants) {
  PublishWork(kUpdate, participants);
  std::int32_t handled = 0;
  while (BaseUpdatableEffect* e = TakeWork(kUpdate)) {
    const FrameStatistics::EffectScope timed(GetFrameStatistics(), e);
    e->workerIndex = thread;
    e->AdvanceUnitAnimations();
    ++handled;
  }
  return handled;
}

void Context::UpdateLate(std::int64_t elapsedTicks) {
  threads_.Run(Thread::WorkKind::Late, 0);
  if (sprite_ != nullptr) sprite_->AdvanceClock(static_cast<std::int32_t>(elapsedTicks));
}

std::int32_t Context::LatePass(std::int32_t thread, std::int32_t participants) {
  PublishWork(kUpdate, participants);
  std::int32_t handled = 0;
  while (BaseUpdatableEffect* e = TakeWork(kUpdate)) {
    const FrameStatistics::EffectScope timed(GetFrameStatistics(), e);
    e->workerIndex = thread;
    if (e->UpdateUnits() == UpdateResult::Failed) e->ReleaseTree(false);
    ++handled;
  }
  return handled;
}

FrameStatistics* Context::GetFrameStatistics() const {
  return manager_ != nullptr ? &manager_->GetFrameStatistics() : nullptr;
}

void Context::BuildDrawData() {
  FrameStatistics* statistics = GetFrameStatistics();
  if (statistics != nullptr) statistics->Open(FrameStatistics::kBuildDrawData);
  if (drawAllScreens_ == 1)
    for (EffectLink* l = lists_[kDraw].GetHead(); l != nullptr; l = l->next)
      l->owner->RunRootPostUpdate(false);
  threads_.Run(Thread::WorkKind::DrawData, 0);
  if (statistics != nullptr) statistics->Close(FrameStatistics::kBuildDrawData);
}

std::int32_t Context::DrawDataPass(std::int32_t thread, std::int32_t participants) {
  PublishWork(kDraw, participants);
  std::int32_t handled = 0;
  while (BaseUpdatableEffect* e = TakeWork(kDraw)) {
    const FrameStatistics::EffectScope timed(GetFrameStatistics(), e);
    e->workerIndex = thread;
    e->RunPostUpdate();
    ++handled;
  }
  return handled;
}

void Context::ConstructDraw() {
  for (EffectLink* l = lists_[kPrepare].GetHead(); l != nullptr;) {
    BaseUpdatableEffect* e = l->owner;
    l = l->next;
    if (!e->PrepareUnits()) e->ReleaseTree(true);
  }
  UnlistAll(kPrepare);
  // Pre-roll: catch up in steps of at most kMaxStepTicks.
  for (EffectLink* l = lists_[kUpdate].GetHead(); l != nullptr; l = l->next) {
    BaseUpdatableEffect* e = l->owner;
    if (e->remainingFrames <= 0) continue;
    e->SetState(EffectState::kFastForwarding);
    std::int64_t left = e->remainingFrames;
    for (;;) {
      const std::int64_t step = std::min(left, kMaxStepTicks);
      left -= step;
      e->Update(step);
      e->SpawnDueUnits();
      if (e->HasGenesisNodes()) e->AdvanceGenesis(step);
      e->AdvanceUnitAnimations();
      e->UpdateUnits();
      if (e->IsListed(kPrepare)) {
        e->PrepareUnits();
        RemoveListed(kPrepare, e);
      }
      if ((e->State() & EffectState::kEnded) != 0) break;
      if ((e->State() & EffectState::kTreeReleased) != 0) e->ReleaseTree(true);
      if ((e->State() & EffectState::kTreeChanged) != 0) {
        e->ClearState(EffectState::kTreeChanged);
        e->ReleaseEndedUnits();
      }
      if (step != kMaxStepTicks || left <= 0) break;
    }
    e->remainingFrames = 0;
    e->ClearState(EffectState::kFastForwarding);
  }
}

void Context::Settle() {
  for (EffectLink* l = lists_[kAll].GetHead(); l != nullptr;) {
    BaseUpdatableEffect* e = l->owner;
    l = l->next;
    if ((e->State() & EffectState::kEnded) != 0) {
      e->ClearState(EffectState::kEnded);
      e->SetState(EffectState::kFinished);
      e->ReleaseTree(true);
      if (manager_ != nullptr) {
        // Listeners may destroy effects: the walk goes on where the
        // manager's settle cursor ends up.
        manager_->BeginRelease(e);
        e->MarkEnded();
        l = manager_->GetSettleCursor();
        manager_->EndRelease(e);
      } else {
        e->MarkEnded();
      }
      continue;
    }
    if ((e->State() & EffectState::kTreeReleased) != 0) e->ReleaseTree(true);
    if ((e->State() & EffectState::kTreeChanged) != 0) {
      e->ClearState(EffectState::kTreeChanged);
      e->ReleaseEndedUnits();
    }
  }
  // An effect's destruction may take others with it (its child effects):
  // the walk starts again after each deletion.
  for (bool deleted = true; deleted;) {
    deleted = false;
    for (EffectLink* l = lists_[kWaiting].GetHead(); l != nullptr; l = l->next) {
      if ((l->owner->State() & EffectState::kKilled) != 0 && l->owner != rootEffect_.get()) {
        delete l->owner;
        deleted = true;
        break;
      }
    }
  }
  // Then the killed groups the context owns.
  bool killedGroup = false;
  for (const ListedGroup& g : groupEffects_) killedGroup = killedGroup || (g.owned && g.group->IsKilled());
  if (killedGroup) DeleteOwnedGroups(true);
}

// ---- effect threads ----

std::int32_t Context::RunWork(Thread::WorkKind kind, std::int32_t thread, std::int32_t participants,
                              std::int64_t value) {
  switch (kind) {
    case Thread::WorkKind::Running:
      return RunningPass(thread, participants, value);
    case Thread::WorkKind::Late:
      return LatePass(thread, participants);
    case Thread::WorkKind::DrawData:
      return DrawDataPass(thread, participants);
    case Thread::WorkKind::Graph:
      return GraphPass(thread, participants);
  }
  return 0;
}

bool Context::HasWork(Thread::WorkKind kind) const {
  switch (kind) {
    case Thread::WorkKind::Running:
      return !lists_[kRunning].IsEmpty();
    case Thread::WorkKind::Late:
    case Thread::WorkKind::Graph:
      return !lists_[kUpdate].IsEmpty();
    case Thread::WorkKind::DrawData:
      return !lists_[kDraw].IsEmpty();
  }
  return false;
}

std::int32_t Context::SetupProjectionMapping() {
  if (!projectionTree_) return 0;
  projectionTree_->Update();
  if (projectionCollector_ == nullptr) return 0;
  std::int32_t handed = 0;
  for (const EffectLink* l = lists_[kDraw].GetHead(); l != nullptr; l = l->next) {
    const BaseUpdatableEffect* effect = l->owner;
    bool computed = false;
    ProjectionRecord record;
    std::vector<Dw::Renderer::CullingObject*> receivers;
    for (const ProjectionCaster& caster : effect->GetProjectionCasters()) {
      if ((caster.controlFlags & ProjectionCaster::kEnabled) == 0 || caster.node == nullptr) continue;
      if (!computed) {
        Math::AABB box;
        Math::Matrix world;
        // An effect without a box of some size has nothing to project.
        if (!effect->GetProjectionBounds(box, world) || !ComputeCasterProjection(box, world, record)) break;
        // The query answers into the tree's own result: keep a copy, the
        // collector may reach the tree.
        receivers = projectionTree_->Query(record.matrix, kProjectionQueryMask);
        computed = true;
      }
      for (Dw::Renderer::CullingObject* receiver : receivers) {
        if (receiver != nullptr && projectionCollector_->PushProjection(*caster.node, *receiver, record))
          ++handed;
      }
    }
  }
  return handed;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
