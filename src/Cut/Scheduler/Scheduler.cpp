#include "src/Cut/Scheduler/Scheduler.h"

#include <algorithm>
#include <cstring>

#include "src/Cut/Scheduler/ActorContainer.h"
#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/BlockInstance.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutLeaf.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Cut/Scheduler/TrackContainer.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

namespace {
constexpr std::int32_t kState(ScheduleState state) {
  return static_cast<std::int32_t>(state);
}
constexpr std::int32_t kRunning = static_cast<std::int32_t>(ClipState::kRunning);
constexpr std::int32_t kEntered = static_cast<std::int32_t>(ClipState::kEntered);
constexpr std::int32_t kIdle = static_cast<std::int32_t>(ClipState::kIdle);
constexpr std::int32_t kFinished = static_cast<std::int32_t>(ClipState::kFinished);
constexpr std::int32_t kHoldNormal = static_cast<std::int32_t>(HoldMode::kNormal);
constexpr std::int32_t kHoldTimeline = static_cast<std::int32_t>(HoldMode::kHoldTimeline);
constexpr std::int32_t kRunPastEnd = static_cast<std::int32_t>(HoldMode::kRunPastEnd);

// Ended by its own clock: local time reached its length while running normally.
inline bool HasRunOut(const ClipBase* clip) {
  // State and hold mode first: they are plain reads, the end is a virtual
  // call. In 64 bits: start and end come from the file and may lie far apart.
  return clip->GetState() == kRunning && clip->GetHoldMode() == kHoldNormal &&
         clip->GetLocalTime() >= static_cast<std::int64_t>(clip->GetEndFrame()) - clip->GetStartFrame();
}
}  // namespace

IScheduleActor* ClipParameter::GetActor(std::int32_t index) const {
  return scheduler != nullptr ? scheduler->GetActor(index) : nullptr;
}

std::int32_t ClipParameter::GetTicksPerFrame() const {
  return ::YORB::Ulka::Engine::Cut::Scheduler::GetTicksPerFrame();
}

Scheduler::Scheduler(CutDataResourceNode* node, const ActorFactory* actors, const ClipFactory* clips,
                     ClipListenerHolderContainer* holders, Fw::SceneObject::IReferenceResource* reference,
                     CutSceneResourceData* data, bool ownsData)
    : ownedReference_(reference), node_(node), clipFactory_(clips), actorFactory_(actors), holders_(holders) {
  if (node_ != nullptr) node_->AddRef();
  SetStatus(kOwnsData, ownsData);
  if (ownsData && node_ != nullptr && !node_->HasData()) LockNodeData();
  SetCutData(data);
}

Scheduler::~Scheduler() {
  Reset();
  Notify([this](ISchedulerListener* listener) { listener->OnSchedulerDestroyed(handle_); });
  boundProxies_.clear();
  boundProxies_.shrink_to_fit();
  ReleaseBuild();
  DetachData();
  if (node_ != nullptr) {
    // The data goes before the reference: this may be the node's last one.
    for (; dataLocks_ > 0; --dataLocks_) node_->UnlockData();
    node_->Release();
  }
  delete ownedReference_;
}

// IReferenceResource ---------------------------------------------------------

std::int32_t Scheduler::GetCount() const {
  return ownedReference_ != nullptr ? ownedReference_->GetCount() : 0;
}
ResourceNode* Scheduler::GetAt(std::int32_t index) const {
  return ownedReference_ != nullptr ? ownedReference_->GetAt(index) : nullptr;
}
ResourceNode* Scheduler::Find(std::uint32_t type, const Fw::SceneObject::ResourceUid& id) {
  return ownedReference_ != nullptr ? ownedReference_->Find(type, id) : nullptr;
}
void Scheduler::Insert(ResourceNode* node, std::int32_t position) {
  if (ownedReference_ != nullptr) ownedReference_->Insert(node, position);
}
void Scheduler::Remove(ResourceNode* node) {
  if (ownedReference_ != nullptr) ownedReference_->Remove(node);
}
void Scheduler::Clear() {
  if (ownedReference_ != nullptr) ownedReference_->Clear();
}

void Scheduler::ReleaseBuild() {
  runningHead_ = runningTail_ = holdingHead_ = holdingTail_ = nullptr;
  runningCount_ = holdingCount_ = 0;
  current_ = nullptr;
  if (runningOrder_ != nullptr) runningOrder_->~ClipContainer();
  if (allClips_ != nullptr) allClips_->~ClipContainer();
  if (actors_ != nullptr) actors_->~ActorContainer();
  if (reference_ != nullptr) reference_->~ResourceReference();
  if (tracks_ != nullptr) tracks_->~TrackContainer();
  if (marks_ != nullptr) marks_->~EnteredMarks();
  delete effectLeaf_;
  effectLeaf_ = nullptr;
  SetControl(kEffectLeafPresent, false);
  runningOrder_ = allClips_ = nullptr;
  actors_ = nullptr;
  reference_ = nullptr;
  tracks_ = nullptr;
  marks_ = nullptr;
  if (bump_.GetBase() != nullptr) Common::CutSceneMemoryObject::Free(bump_.GetBase());
  bump_ = BumpBlock();
}

Fw::SceneObject::IReferenceResource* Scheduler::TakeReferenceResource() {
  Fw::SceneObject::IReferenceResource* reference = ownedReference_;
  ownedReference_ = nullptr;
  return reference;
}

// Data ------------------------------------------------------------------------

void Scheduler::SetCutData(CutSceneResourceData* data) {
  DetachData();
  data_ = data;
  if (data_ != nullptr) {
    dataHandle_ = data_->GetDataHandle();
    if (dataHandle_ != nullptr)
      dataCookie_ = dataHandle_->AddListener(this, const_cast<char*>(kListenerName));
  }
}

void Scheduler::DetachData() {
  if (dataHandle_ != nullptr && dataCookie_ != nullptr) dataHandle_->RemoveListener(dataCookie_);
  dataHandle_ = nullptr;
  dataCookie_ = nullptr;
  if (data_ != nullptr) CutSceneResourceData::Release(data_);
  data_ = nullptr;
}

void Scheduler::LockNodeData() {
  if (node_ == nullptr) return;
  node_->LockData();
  ++dataLocks_;
}

void Scheduler::SetBumpBlock(void* base, std::size_t size) {
  bump_ = BumpBlock(base, size);
}

SchedulerParameter* Scheduler::GetSchedulerParameter() const {
  return reference_ != nullptr ? reference_->GetSchedulerParameter() : nullptr;
}

void Scheduler::Moved(Memory::Alternative::IHandle*, void*, std::ptrdiff_t) {
  OnDataMoved();
}

void Scheduler::Released(Memory::Alternative::IHandle*, void*, std::ptrdiff_t) {
  // The bytes are gone: nothing may read them any more.
  dataCookie_ = nullptr;
  dataHandle_ = nullptr;
}

void Scheduler::OnDataMoved() {
  if (data_ == nullptr) return;
  // The runtime view re-derives its own addresses first (harmless when it
  // already has), so that the walks below see the moved bytes.
  if (!data_->Repoint()) return;
  if (allClips_ != nullptr) ClipContainerFactory(clipFactory_, data_).RepointClips(*allClips_);
  if (actors_ != nullptr && actorFactory_ != nullptr)
    ActorContainerFactory(actorFactory_, data_).Repoint(*actors_);
  if (tracks_ != nullptr) {
    const std::uint8_t* table = data_->GetTrackTable();
    if (table != nullptr) tracks_->Repoint(table);
    tracks_->SetPropertyTable(data_->GetTrackProperties());
  }
  if (reference_ != nullptr) reference_->SetResourceTable(data_->GetResourceTable());
}

// Construction help ----------------------------------------------------------

std::size_t Scheduler::ComputeClipMemory() const {
  ClipContainerFactory factory(clipFactory_, data_);
  return factory.GetClipsSize() + 2 * factory.GetContainerSize() +
         EnteredMarks::GetSize(factory.GetTotalClipCount());
}

bool Scheduler::BuildClips() {
  ClipContainerFactory factory(clipFactory_, data_);
  allClips_ = factory.CreateClips(bump_);
  if (allClips_ == nullptr) return false;
  for (std::uint32_t i = 0; i < allClips_->GetCount(); ++i) {
    if (ClipBase* clip = allClips_->Get(i)) clip->SetScheduler(this);
  }
  runningOrder_ = ClipContainerFactory::CreateContainer(allClips_->GetCapacity(), bump_);
  marks_ = EnteredMarks::Create(factory.GetTotalClipCount(), bump_);
  return runningOrder_ != nullptr && marks_ != nullptr;
}

void Scheduler::CreateEffectLeaf() {
  delete effectLeaf_;
  effectLeaf_ = nullptr;
  const std::uint8_t* name = nullptr;
  std::uint32_t type = 0;
  if (data_ != nullptr && data_->GetEffect(&name, &type)) {
    effectLeaf_ = new (CutLeaf::kMemoryCategory) CutLeaf(this);
    if (effectLeaf_ != nullptr) {
      ResourceNode* node = reference_ != nullptr ? reference_->Request(nullptr, name, type) : nullptr;
      // Effect tables are resource nodes that also carry the creator's face.
      effectLeaf_->Initialize(dynamic_cast<UlkaVfx::Vek::ILeafTableNode*>(node));
    }
  }
  SetControl(kEffectLeafPresent, effectLeaf_ != nullptr);
}

std::uint32_t Scheduler::GetRunningActionClipCount() const {
  std::uint32_t count = 0;
  for (const ClipBase* list : {runningHead_, holdingHead_}) {
    for (const ClipBase* clip = list; clip != nullptr; clip = clip->next) {
      const ClipType* type = clip->GetClipType();
      if (type != nullptr && type->name != nullptr && std::strcmp(type->name, kActionClipName) == 0) ++count;
    }
  }
  return count;
}

std::int32_t Scheduler::GetFirstBlockLength() const {
  const BlockContainer* blocks = data_ != nullptr ? data_->GetBlocks() : nullptr;
  const Block* first = blocks != nullptr ? blocks->Get(0) : nullptr;
  return first != nullptr ? static_cast<std::int32_t>(first->GetLength()) : 0;
}

Memory::Alternative::IHandle* Scheduler::CreateDataReference(std::size_t offset, std::size_t size) const {
  if (data_ == nullptr || dataHandle_ == nullptr) return nullptr;
  // The range comes from the cut's own records: it must lie inside the data.
  const std::size_t total = data_->GetDataSize();
  if (size == 0 || offset > total || size > total - offset) return nullptr;
  return dataHandle_->CreateChild(offset, size, kDataReferenceAlignment, kCategory);
}

void Scheduler::ReleaseDataReference(Memory::Alternative::IHandle* reference) const {
  if (reference != nullptr && dataHandle_ != nullptr) dataHandle_->ReleaseChild(reference);
}

// Requests --------------------------------------------------------------------

void Scheduler::SetSkipRequest(SkipRequest request, const char* blockName) {
  if (request == SkipRequest::kToNamedBlock) {
    std::memset(requestedBlock_, 0, sizeof(requestedBlock_));
    if (blockName != nullptr) std::strncpy(requestedBlock_, blockName, CutData::kBlockNameSize);
  }
  std::int32_t none = 0;
  skipRequest_.compare_exchange_strong(none, static_cast<std::int32_t>(request));
}

void Scheduler::Seek(std::int64_t ticks) {
  timer_.SetTime(ticks);
  SetControl(kSeekPending, true);
}

void Scheduler::SetSeekTarget(std::int32_t ticks) {
  seekTarget_.store(ticks);
  Reset();
}

void Scheduler::StopNow() {
  ExitList(runningHead_, runningTail_, runningCount_);
  ExitList(holdingHead_, holdingTail_, holdingCount_);
  UnbindProxies();
}

void Scheduler::PauseClips() {
  for (ClipBase* clip = runningHead_; clip != nullptr; clip = clip->next) {
    const std::int32_t state = clip->GetState();
    if ((state == kEntered || state == kRunning) && !clip->GetFinishRequest()) clip->PauseClip();
  }
}

void Scheduler::ResumeClips() {
  for (ClipBase* clip = runningHead_; clip != nullptr; clip = clip->next) {
    const std::int32_t state = clip->GetState();
    if ((state == kEntered || state == kRunning) && !clip->GetFinishRequest()) clip->ResumeClip();
  }
}

void Scheduler::SetClipsEnabled(bool enabled) {
  SetControl(kClipsEnabled, enabled);
  for (ClipBase* clip = runningHead_; clip != nullptr; clip = clip->next) {
    if (Scheduler* sub = clip->GetSubScheduler()) sub->SetClipsEnabled(enabled);
  }
}

void Scheduler::SetOptionByte(std::uint8_t value) {
  optionByte_ = value;
  for (ClipBase* clip = runningHead_; clip != nullptr; clip = clip->next) {
    if (Scheduler* sub = clip->GetSubScheduler()) sub->SetOptionByte(value);
  }
}

// Lookups ---------------------------------------------------------------------

IScheduleActor* Scheduler::GetActor(std::int64_t index) const {
  return actors_ != nullptr ? actors_->GetActor(index) : nullptr;
}

std::uint32_t Scheduler::GetActorCount() const {
  return actors_ != nullptr ? actors_->GetActorCount() : 0;
}

void Scheduler::ClearActorHandleListeners() {
  for (std::uint32_t i = 0; i < GetActorCount(); ++i) {
    if (IScheduleActor* actor = GetActor(i)) actor->ClearHandleListeners();
  }
}

IScheduleActor* Scheduler::FindActorByGameId(std::uint32_t id) const {
  return actors_ != nullptr && GetKind() == kPlainKind ? actors_->FindByGameId(id) : nullptr;
}

std::int32_t Scheduler::FindActorKind(const char* name) const {
  if (data_ == nullptr || name == nullptr) return -1;
  for (std::uint32_t i = 0; i < data_->GetActorTypeCount(); ++i) {
    const char* kind = data_->GetActorTypeName(i);
    if (kind != nullptr && std::strcmp(kind, name) == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t Scheduler::FindClipClass(const char* name) const {
  if (data_ == nullptr || name == nullptr) return -1;
  for (std::uint32_t i = 0; i < data_->GetClipTypeCount(); ++i) {
    const char* type = data_->GetClipTypeName(i);
    if (type != nullptr && std::strcmp(type, name) == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

ActorIterator Scheduler::GetActorIterator(const char* kindName) const {
  return ActorIterator(FindActorKind(kindName), actors_);
}

const char* Scheduler::GetActorKindName(std::int64_t index) const {
  const char* name = data_ != nullptr ? data_->GetActorTypeName(index) : nullptr;
  return name != nullptr ? name : "none";
}

const char* Scheduler::GetClipClassName(std::int64_t index) const {
  const char* name = data_ != nullptr ? data_->GetClipTypeName(index) : nullptr;
  return name != nullptr ? name : "none";
}

bool Scheduler::IsActorEnabled(std::int64_t index) const {
  IScheduleActor* actor = GetActor(index);
  return actor == nullptr || actor->IsEnabled();
}

ClipBase* Scheduler::GetClip(std::int64_t index) const {
  return allClips_ != nullptr ? allClips_->Get(index) : nullptr;
}

std::uint32_t Scheduler::GetTotalClipCount() const {
  return data_ != nullptr && data_->GetBlocks() != nullptr ? data_->GetBlocks()->GetTotalClipCount() : 0;
}

std::int32_t Scheduler::GetLastEndTime() const {
  std::int32_t last = 0;
  if (allClips_ == nullptr) return 0;
  for (std::uint32_t i = 0; i < allClips_->GetCount(); ++i) {
    if (ClipBase* clip = allClips_->Get(i)) last = std::max(last, clip->GetEndFrame());
  }
  return last;
}

void Scheduler::ChangeTrackState(std::int64_t group, std::int64_t chosen) {
  if (tracks_ != nullptr) tracks_->ApplyChoice(group, chosen);
}

const Block* Scheduler::GetCurrentBlock() const {
  if (current_ == nullptr || data_ == nullptr || data_->GetBlocks() == nullptr) return nullptr;
  return data_->GetBlocks()->Get(current_->GetBlockIndex());
}

std::int32_t Scheduler::GetCurrentBlockIndex() const {
  return current_ != nullptr ? current_->GetBlockIndex() : 0;
}

const char* Scheduler::GetBlockName(std::int64_t index) const {
  const Block* block =
      data_ != nullptr && data_->GetBlocks() != nullptr ? data_->GetBlocks()->Get(index) : nullptr;
  return block != nullptr ? block->GetName() : "none";
}

const Block* Scheduler::GetBlockAtTime(std::int64_t ticks) const {
  if (ticks < 0 || data_ == nullptr || data_->GetBlocks() == nullptr || data_->GetBlockInstances() == nullptr)
    return nullptr;
  const BlockInstanceContainer* instances = data_->GetBlockInstances();
  const BlockInstance* instance = instances->Get(0);
  std::int64_t end = 0;
  // Each instance is visited once at most: the first connections may loop.
  for (std::uint32_t steps = 0; instance != nullptr && steps <= instances->GetCount(); ++steps) {
    const Block* block = data_->GetBlocks()->Get(instance->GetBlockIndex());
    if (block == nullptr) return nullptr;
    end += block->GetLength();
    if (end >= ticks) return block;
    const Connection* first = instance->GetConnection(0);
    instance = first != nullptr ? instances->Get(first->GetTarget()) : nullptr;
  }
  return nullptr;
}

// Time ------------------------------------------------------------------------

std::uint32_t Scheduler::GetFrame() const {
  const std::uint64_t time = static_cast<std::uint64_t>(timer_.GetTime() - holdOffset_);
  return static_cast<std::uint32_t>(time / static_cast<std::uint32_t>(GetTicksPerFrame()));
}

std::int32_t Scheduler::GetBlockTime() const {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(timer_.GetTime() - holdOffset_ - blockOrigin_)));
}

std::int32_t Scheduler::GetPlayTime() const {
  return static_cast<std::int32_t>(timer_.GetTime() - holdOffset_ - accumulatedSkip_);
}

void Scheduler::SetBlockOrigin(std::int64_t ticks) {
  blockOrigin_ = static_cast<std::int32_t>(ticks - holdOffset_);
}

bool Scheduler::IsBlockTimeReached() const {
  const Block* block = GetCurrentBlock();
  if (current_ == nullptr || block == nullptr) return true;
  return holdingCount_ == 0 && GetBlockTime() >= static_cast<std::int64_t>(block->GetLength());
}

bool Scheduler::CheckEndOfBlock(const Block* block) {
  if (block == nullptr || holdingCount_ > 0) return false;
  const std::int64_t t = GetBlockTime();
  const std::int64_t length = block->GetLength();
  if (t < length) return false;
  holdOffset_ += t - length;
  return true;
}

void Scheduler::GetRootMatrix(Math::Matrix& out) const {
  out.SetRotation(rootRotation_);
  out.m[3][0] = rootPosition_.x;
  out.m[3][1] = rootPosition_.y;
  out.m[3][2] = rootPosition_.z;
  out.m[3][3] = 1.0f;
}

void Scheduler::SetRootMatrix(const Math::Matrix& matrix) {
  rootPosition_ = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2], matrix.m[3][3]};
  Math::Vector angles{};
  matrix.GetRotation(angles);
  rootRotation_ = {angles.x, angles.y, angles.z, 0.0f};
}

// Proxies ---------------------------------------------------------------------

bool Scheduler::BindProxy(IScheduleActor* actor) {
  auto* proxy = dynamic_cast<ProxyActor*>(actor);
  SchedulerParameter* parameter = GetSchedulerParameter();
  IInquiryGameActor* inquiry = parameter != nullptr ? parameter->GetInquiryActor() : nullptr;
  if (proxy == nullptr || inquiry == nullptr) return false;
  IScheduleActor* object = inquiry->Inquire(proxy);
  if (object == nullptr) return false;
  proxy->BindWithValue(object, 0);
  return true;
}

void Scheduler::AddBoundProxy(IScheduleActor* actor) {
  if (actor != nullptr) boundProxies_.push_back(actor);
}

void Scheduler::UnbindProxies() {
  for (IScheduleActor* actor : boundProxies_) {
    if (auto* proxy = dynamic_cast<ProxyActor*>(actor)) proxy->Unbind();
  }
  boundProxies_.clear();
  boundProxies_.shrink_to_fit();
}

// Clip lists ------------------------------------------------------------------

void Scheduler::Append(ClipBase*& head, ClipBase*& tail, std::uint32_t& count, ClipBase* clip) {
  clip->next = nullptr;
  clip->previous = tail;
  if (tail != nullptr) {
    tail->next = clip;
  } else {
    head = clip;
  }
  tail = clip;
  ++count;
}

void Scheduler::Unlink(ClipBase*& head, ClipBase*& tail, std::uint32_t& count, ClipBase* clip) {
  if (clip->previous != nullptr) {
    clip->previous->next = clip->next;
  } else {
    head = clip->next;
  }
  if (clip->next != nullptr) {
    clip->next->previous = clip->previous;
  } else {
    tail = clip->previous;
  }
  clip->next = clip->previous = nullptr;
  --count;
}

void Scheduler::ExitAndFinish(ClipBase* clip) {
  const ClipParameter parameter = Parameter();
  clip->OnExit(parameter);
  clip->OnFinish(parameter);
}

void Scheduler::ExitList(ClipBase*& head, ClipBase*& tail, std::uint32_t& count) {
  for (ClipBase* clip = head; clip != nullptr;) {
    ClipBase* next = clip->next;
    const std::int32_t hold = clip->GetHoldMode();
    if (clip->GetState() == kRunning && (hold == kHoldNormal || hold == kRunPastEnd)) ExitAndFinish(clip);
    clip->next = clip->previous = nullptr;
    clip = next;
  }
  head = tail = nullptr;
  count = 0;
}

void Scheduler::AddHoldingClip(ClipBase* clip) {
  Append(holdingHead_, holdingTail_, holdingCount_, clip);
}

bool Scheduler::IsTrackActive(const ClipBase* clip) const {
  const std::int32_t track = clip->GetTrackIndex();
  // A clip on no track (or on one the table does not have) always plays.
  if (tracks_ == nullptr || track < 0 || static_cast<std::uint32_t>(track) >= tracks_->GetCount())
    return true;
  return tracks_->IsTrackActive(track);
}

// The frame -------------------------------------------------------------------

template <class Call>
bool Scheduler::AskListeners(Call&& call) {
  if (handle_ == nullptr || !handle_->HasListeners()) return false;
  // The listeners are told from a copy (one may add or remove listeners while
  // it is told); a cut has few, so the copy usually fits on the stack and the
  // notices of every frame allocate nothing.
  constexpr std::size_t kOnStack = 8;
  ISchedulerListener* few[kOnStack];
  const std::size_t count = handle_->CopyListeners(few, kOnStack);
  if (count <= kOnStack) {
    for (std::size_t i = 0; i < count; ++i)
      if (call(few[i])) return true;
    return false;
  }
  SchedulerListenerList snapshot;
  handle_->SnapshotListeners(snapshot);
  for (ISchedulerListener* listener : snapshot)
    if (call(listener)) return true;
  return false;
}

template <class Call>
void Scheduler::Notify(Call&& call) {
  AskListeners([&call](ISchedulerListener* listener) {
    call(listener);
    return false;
  });
}

std::int32_t Scheduler::NotifyChooseNext(std::int32_t defaultInstance) {
  std::int32_t chosen = defaultInstance;
  AskListeners([&](ISchedulerListener* listener) {
    chosen = listener->ChooseNextBlock(handle_, defaultInstance);
    return chosen != defaultInstance;
  });
  return chosen;
}

bool Scheduler::NotifyWaitAtEndOfBlock() {
  return AskListeners([this](ISchedulerListener* listener) { return listener->WaitAtEndOfBlock(handle_); });
}

void Scheduler::Update() {
  if (data_ == nullptr) return;
  ApplyRequest();
  const std::int32_t state = state_.load();
  if (GetKind() == kPlainKind) {
    if (NotifyWaitAtEndOfBlock()) return;
    const bool runs = state == kState(ScheduleState::kPlaying) ||
                      (state == kState(ScheduleState::kPaused) && GetRunWhilePaused());
    if (!runs) return;
  } else if (state != kState(ScheduleState::kPlaying)) {
    return;
  }
  if ((control_ & kSeekPending) != 0) ApplySeek();
  if (GetSkipRequest() == SkipRequest::kToEnd) {
    ExitList(runningHead_, runningTail_, runningCount_);
    OnEndOfBlock();
    if (state_.load() == kState(ScheduleState::kStopped)) return;
  }
  const std::uint32_t frame = GetFrame();
  Notify([&](ISchedulerListener* listener) { listener->OnFrameBegin(handle_, frame); });
  if ((control_ & kStarted) != 0) {
    if (holdingCount_ > 0) timer_.ClearAdjustment();
    timer_.Step();
  } else {
    SetControl(kStarted, true);
    SetControl(kEnded, false);
  }
  if ((control_ & kBlockChanged) != 0) {
    SetControl(kBlockChanged, false);
    StartBlock(timer_.GetTime());
  }
  if (Dispatch()) OnEndOfBlock();
  timer_.SetUseRate(
      !(GetSkipRequest() == SkipRequest::kBlock && (status_ & kHolding) != 0 && holdingCount_ > 0));
  SetStatus(kHolding, holdingCount_ > 0);
  const std::uint32_t end = GetFrame();
  Notify([&](ISchedulerListener* listener) { listener->OnFrameEnd(handle_, end); });
}

void Scheduler::UpdateRunningClips() {
  // One parameter for every clip: it is the same for each (and handed on as const).
  const ClipParameter idle = Parameter();
  for (ClipBase* clip = runningHead_; clip != nullptr;) {
    ClipBase* next = clip->next;
    clip->OnIdle(idle);
    if (HasRunOut(clip) || clip->GetFinishRequest()) {
      ExitAndFinish(clip);
      Unlink(runningHead_, runningTail_, runningCount_, clip);
    }
    clip = next;
  }
  // A bound proxy whose game object the game no longer answers with lets go
  // of the clips that act on it.
  SchedulerParameter* parameter = GetSchedulerParameter();
  IInquiryGameActor* inquiry = parameter != nullptr ? parameter->GetInquiryActor() : nullptr;
  if (inquiry != nullptr) {
    for (IScheduleActor* actor : boundProxies_) {
      auto* proxy = dynamic_cast<ProxyActor*>(actor);
      if (proxy == nullptr || inquiry->Inquire(proxy) == proxy->GetBoundObject()) continue;
      for (ClipBase* clip = runningHead_; clip != nullptr;) {
        ClipBase* next = clip->next;
        if (GetActor(clip->GetActorIndex()) == actor) {
          ExitAndFinish(clip);
          Unlink(runningHead_, runningTail_, runningCount_, clip);
        }
        clip = next;
      }
    }
  }
  for (ClipBase* clip = holdingHead_; clip != nullptr;) {
    ClipBase* next = clip->next;
    clip->OnIdle(idle);
    if (clip->GetState() == kRunning && clip->GetHoldMode() == kHoldNormal) {
      ExitAndFinish(clip);
      Unlink(holdingHead_, holdingTail_, holdingCount_, clip);
    }
    clip = next;
  }
}

bool Scheduler::Dispatch() {
  const std::uint32_t requestsBefore = finishRequests_;
  UpdateRunningClips();
  if (holdingCount_ > 0) {
    holdOffset_ += timer_.GetStep();
  } else {
    if (GetKind() == kPlainKind && (status_ & kMoreDue) != 0) {
      SetStatus(kMoreDue, false);
      holdOffset_ += timer_.GetStep();
    }
    RunClips(GetBlockTime());
    // The idle pass finished every running clip whose finish request was
    // set when it was looked at, and clips join the running list only
    // without one: a running clip can have one now only when a request was
    // made since then.
    for (ClipBase* clip = finishRequests_ != requestsBefore ? runningHead_ : nullptr; clip != nullptr;) {
      ClipBase* next = clip->next;
      if (!clip->GetFinishRequest()) {
        clip = next;
        continue;
      }
      const ClipType* type = clip->GetClipType();
      if (type != nullptr && type->name != nullptr && std::strcmp(type->name, kActionClipName) == 0) {
        ExitAndFinish(clip);
        Unlink(runningHead_, runningTail_, runningCount_, clip);
      }
      clip = next;
    }
  }
  return CheckEndOfBlock(GetCurrentBlock());
}

void Scheduler::RunClips(std::int32_t t) {
  if (runningOrder_ == nullptr) return;
  const bool plain = GetKind() == kPlainKind;
  const std::uint32_t count = runningOrder_->GetCount();
  bool again = true;
  do {
    again = true;
    entered_.clear();
    const ClipBase* atCursor = runningOrder_->Get(cursor_);
    std::int32_t lastStart = atCursor != nullptr ? atCursor->GetStartFrame() : 0;
    std::uint32_t i = cursor_;
    while (i < count) {
      ClipBase* clip = runningOrder_->Get(i);
      if (clip == nullptr || ((control_ & kClipsEnabled) == 0 && clip->NeedsClipsEnabled()) ||
          !IsTrackActive(clip)) {
        ++i;
        continue;
      }
      const std::int32_t start = clip->GetStartFrame();
      if (t < start) break;
      if (plain && start > lastStart) {
        lastStart = start;
        // Clips that ended before this one starts end first, so that one
        // long step keeps the order of starts and ends.
        for (auto it = entered_.begin(); it != entered_.end();) {
          ClipBase* done = *it;
          const std::int32_t state = done->GetState();
          const bool ended = lastStart >= done->GetEndFrame() && (state == kEntered || state == kRunning) &&
                             done->GetHoldMode() == kHoldNormal;
          if (ended || done->GetFinishRequest()) {
            const bool held = done->GetHoldMode() == kHoldTimeline;
            const ClipParameter parameter = Parameter();
            done->OnIdle(parameter);
            done->OnExit(parameter);
            done->OnFinish(parameter);
            if (held) again = false;
            it = entered_.erase(it);
          } else {
            ++it;
          }
        }
      }
      const std::int32_t state = clip->GetState();
      if (state != kIdle && state != kFinished) {
        ++i;
        continue;
      }
      if (IsSkipping() && clip->IsSkippedWhenSkipping()) {
        clip->SetState(kFinished);
        ++i;
        continue;
      }
      const std::int32_t position = clip->GetClipIndex();
      if (clip->IsOnce() && marks_ != nullptr && marks_->Get(position)) {
        ++i;
        continue;
      }
      if (marks_ != nullptr) marks_->Set(position);
      clip->OnEnter(Parameter(t - start));
      entered_.push_back(clip);
      ++i;
      if (clip->GetHoldMode() == kHoldTimeline) break;
    }
    cursor_ = i;
    if (plain) {
      const ClipBase* next = runningOrder_->Get(cursor_);
      SetStatus(kMoreDue, next != nullptr && t >= next->GetStartFrame());
    }
    for (ClipBase* clip : entered_) {
      clip->OnIdle(Parameter());
      if (HasRunOut(clip) || clip->GetFinishRequest()) {
        const bool held = clip->GetHoldMode() == kHoldTimeline;
        ExitAndFinish(clip);
        if (held) again = false;
      } else if (clip->GetHoldMode() == kHoldTimeline) {
        AddHoldingClip(clip);
        holdOffset_ += t - clip->GetStartFrame();
      } else {
        Append(runningHead_, runningTail_, runningCount_, clip);
      }
    }
    entered_.clear();
  } while (!again);
}

void Scheduler::ApplySeek() {
  for (ClipBase* clip = runningHead_; clip != nullptr;) {
    ClipBase* next = clip->next;
    const std::int32_t hold = clip->GetHoldMode();
    if (clip->GetState() == kRunning && (hold == kHoldNormal || (hold == kRunPastEnd && !clip->IsOnce()))) {
      ExitAndFinish(clip);
      Unlink(runningHead_, runningTail_, runningCount_, clip);
    }
    clip = next;
  }
  ExitList(holdingHead_, holdingTail_, holdingCount_);
  UnbindProxies();
  if (tracks_ != nullptr) tracks_->ActivateAll();
  if (runningOrder_ != nullptr) runningOrder_->ResetStates(true);
  SetStatus(kMoreDue, false);
  holdOffset_ = 0;
  cursor_ = 0;
  accumulatedSkip_ = 0;
  SetStatus(kSeeked, timer_.GetTime() != 0);
  if ((control_ & kStarted) != 0) timer_.StepBack();
  SetControl(kSeekPending, false);
}

void Scheduler::StartFirstBlock() {
  const BlockInstanceContainer* instances = data_ != nullptr ? data_->GetBlockInstances() : nullptr;
  current_ = instances != nullptr ? instances->Get(0) : nullptr;
  cursor_ = 0;
  if (runningOrder_ != nullptr) {
    runningOrder_->Clear();
    const Block* block = GetCurrentBlock();
    if (block != nullptr && allClips_ != nullptr)
      ClipContainerFactory::FillRunningOrder(*runningOrder_, *block, *allClips_);
  }
  SetControl(kBlockChanged, true);
}

void Scheduler::StartBlock(std::int64_t time) {
  SetBlockOrigin(time);
  SetStatus(kFastForwarding, true);
  const Block* block = GetCurrentBlock();
  const std::int64_t offset = block != nullptr ? block->GetStartOffset() : 0;
  const std::int32_t target = seekTarget_.exchange(0);
  if (target > 0) {
    while (target > timer_.GetTime()) {
      Dispatch();
      if (timer_.Step() <= 0) break;  // a rate of 0 would never get there
    }
  } else if (offset > 0) {
    const std::int64_t holdAtStart = holdOffset_;
    const std::int64_t step = timer_.GetStep();
    if (step > 0) {
      const std::int64_t limit = offset / step + 1 + kCatchUpFrameLimit;
      std::int64_t advanced = 0;
      for (std::int64_t n = 0; n < limit; ++n) {
        Dispatch();
        advanced += timer_.Step();
        if (advanced - (holdOffset_ - holdAtStart) >= offset) break;
      }
    }
  }
  SetStatus(kFastForwarding, false);
  // The sum wraps as the 32-bit counter always did; a file's start offset
  // may be any 32-bit value.
  accumulatedSkip_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(accumulatedSkip_) +
                                               static_cast<std::uint32_t>(offset + target));
}

std::int32_t Scheduler::ChooseFrom(const BlockInstance* instance) {
  if (instance == nullptr || allClips_ == nullptr) return BlockInstance::kNoNext;
  return NotifyChooseNext(instance->ChooseNext(*allClips_));
}

void Scheduler::OnEndOfBlock() {
  const BlockInstanceContainer* instances = data_ != nullptr ? data_->GetBlockInstances() : nullptr;
  const BlockContainer* blocks = data_ != nullptr ? data_->GetBlocks() : nullptr;
  const SkipRequest skip = GetSkipRequest();
  std::int32_t next = BlockInstance::kNoNext;
  if (skip == SkipRequest::kNone || skip == SkipRequest::kToNamedBlock || skip == SkipRequest::kBlock) {
    next = ChooseFrom(current_);
    if (skip == SkipRequest::kBlock && instances != nullptr && blocks != nullptr) {
      // Skippable blocks are passed over; each instance once at most, as
      // the connections may go round in a circle.
      for (std::uint32_t n = 0; next >= 0 && n <= instances->GetCount(); ++n) {
        const BlockInstance* chosen = instances->Get(next);
        if (chosen == nullptr || !blocks->IsSkippable(chosen->GetBlockIndex())) break;
        next = ChooseFrom(chosen);
      }
    }
  }
  if (next < 0 || skip == SkipRequest::kToEnd) {
    next = BlockInstance::kNoNext;
    const Block* block = GetCurrentBlock();
    if (skip != SkipRequest::kNone && (block == nullptr || !block->IsEndBlock()) && instances != nullptr &&
        blocks != nullptr && instances->GetCount() > 0) {
      const std::int32_t last = static_cast<std::int32_t>(instances->GetCount()) - 1;
      if (blocks->IsEndBlock(instances->Get(last)->GetBlockIndex())) next = last;
    }
  }
  if (next >= 0) {
    ChangeBlock(next);
  } else {
    EndSchedule();
  }
}

void Scheduler::EndSchedule() {
  SetStatus(kEnding, true);
  for (ClipBase* clip = runningHead_; clip != nullptr; clip = clip->next) {
    const std::int32_t hold = clip->GetHoldMode();
    if (clip->GetState() == kRunning && (hold == kHoldNormal || hold == kRunPastEnd)) ExitAndFinish(clip);
  }
  SetStatus(kEnding, false);
  SetControl(kEnded, true);
  skipRequest_.store(0);
  request_.store(kState(ScheduleState::kStopped));
  ApplyRequest();
}

void Scheduler::ChangeBlock(std::int32_t index) {
  const BlockInstanceContainer* instances = data_ != nullptr ? data_->GetBlockInstances() : nullptr;
  const BlockInstance* instance = instances != nullptr ? instances->Get(index) : nullptr;
  if (instance == nullptr) {
    Reset();
    return;
  }
  const std::uint32_t frame = GetFrame();
  Notify([&](ISchedulerListener* listener) {
    listener->OnEndBlock(handle_, frame, instance->GetBlockIndex(), index);
  });
  current_ = instance;
  cursor_ = 0;
  if (runningOrder_ != nullptr) {
    runningOrder_->Clear();
    const Block* block = GetCurrentBlock();
    if (block != nullptr && allClips_ != nullptr)
      ClipContainerFactory::FillRunningOrder(*runningOrder_, *block, *allClips_);
  }
  SetControl(kBlockChanged, false);
  StartBlock(timer_.GetTime());
  Dispatch();
  const SkipRequest skip = GetSkipRequest();
  if (skip == SkipRequest::kToNamedBlock) {
    const Block* block = GetCurrentBlock();
    if (block != nullptr && std::strncmp(block->GetName(), requestedBlock_, CutData::kBlockNameSize) == 0)
      skipRequest_.store(0);
  } else if (skip == SkipRequest::kBlock) {
    // The block was left: the request is done (kept, it would skip every
    // block that follows).
    skipRequest_.store(0);
  }
}

void Scheduler::Play() {
  if (state_.load() == kState(ScheduleState::kStopped)) Reset();
  if (state_.load() == kState(ScheduleState::kReady)) {
    StartFirstBlock();
    const std::uint32_t frame = GetFrame();
    Notify([&](ISchedulerListener* listener) { listener->OnStartSchedule(handle_, frame); });
  }
  state_.store(kState(ScheduleState::kPlaying));
}

void Scheduler::ApplyRequest() {
  const std::int32_t request = request_.exchange(0);
  switch (static_cast<ScheduleRequest>(request)) {
    case ScheduleRequest::kReset:
      Reset();
      state_.store(kState(ScheduleState::kReady));
      break;
    case ScheduleRequest::kPlay:
      Play();
      break;
    case ScheduleRequest::kPause: {
      const std::int32_t state = state_.load();
      if (state == kState(ScheduleState::kNone) || state == kState(ScheduleState::kReady)) Play();
      if (state_.load() == kState(ScheduleState::kPlaying)) state_.store(kState(ScheduleState::kPaused));
      break;
    }
    case ScheduleRequest::kStop: {
      const std::int32_t state = state_.load();
      if ((state == kState(ScheduleState::kPlaying) || state == kState(ScheduleState::kPaused)) &&
          (control_ & kStarted) != 0) {
        const std::uint32_t frame = GetFrame();
        if ((control_ & kEnded) == 0)
          Notify([&](ISchedulerListener* listener) { listener->OnStoppedBeforeEnd(handle_, frame); });
        Notify([&](ISchedulerListener* listener) { listener->OnEndSchedule(handle_, frame); });
      }
      state_.store(kState(ScheduleState::kStopped));
      break;
    }
    case ScheduleRequest::kNone:
      break;
  }
}

void Scheduler::Reset() {
  if (marks_ != nullptr) marks_->ClearAll();
  SetStatus(kHadEnded, (control_ & kEnded) != 0);
  SetStatus(kEnding, true);
  current_ = nullptr;
  ExitList(runningHead_, runningTail_, runningCount_);
  ExitList(holdingHead_, holdingTail_, holdingCount_);
  if (data_ != nullptr) {
    for (ActorIterator it = GetActorIterator(kProxyActorName); it.IsValid(); it.Next()) {
      if (std::find(boundProxies_.begin(), boundProxies_.end(), it.Get()) == boundProxies_.end())
        boundProxies_.push_back(it.Get());
    }
    UnbindProxies();
  }
  SetStatus(kEnding, false);
  SetStatus(kHadEnded, false);
  if (data_ != nullptr) {
    if (tracks_ != nullptr) tracks_->ActivateAll();
    if (runningOrder_ != nullptr) runningOrder_->ResetStates(true);
  }
  SetStatus(kMoreDue, false);
  request_.store(0);
  state_.store(kState(ScheduleState::kReady));
  SetControl(kStarted, false);
  SetControl(kEnded, false);
  SetControl(kBlockChanged, true);
  timer_.SetTime(0);
  holdOffset_ = 0;
  accumulatedSkip_ = 0;
  cursor_ = 0;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
