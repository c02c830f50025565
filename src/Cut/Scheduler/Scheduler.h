#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Scheduler/BumpBlock.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Cut/Scheduler/ISchedulerListener.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Cut/Scheduler/ScheduleRegister.h"
#include "src/Cut/Scheduler/ScheduleTimer.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

class ActorContainer;
class ActorFactory;
class ActorIterator;
class Block;
class BlockInstance;
class ClipListenerHolderContainer;
class CutDataResourceNode;
class CutLeaf;
class CutSceneResourceData;
class IScheduleActor;
class ProxyActor;
class ResourceReference;
class SchedulerParameter;
class TrackContainer;
using ResourceNode = Fw::SceneObject::ResourceNode;

// Play-state requests and states.
enum class ScheduleRequest : std::int32_t { kNone = 0, kReset = 1, kPlay = 2, kPause = 3, kStop = 4 };
enum class ScheduleState : std::int32_t { kNone = 0, kReady = 1, kPlaying = 2, kPaused = 3, kStopped = 4 };
// Skip requests: to the end block, out of the current block, to a named block.
enum class SkipRequest : std::int32_t { kNone = 0, kToEnd = 1, kBlock = 2, kToNamedBlock = 3 };

// Runs the timeline of one cut: enters, idles and exits the clips of the
// current block as time passes, lets clips hold the timeline, moves from
// block to block along the connections and tells the handle's listeners.
class Scheduler : public Common::CutSceneMemoryObject,
                  public Fw::SceneObject::IReferenceResource,
                  public Memory::Alternative::IHandleListener {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Scheduler";
  static constexpr const char* kListenerName = "Scheduler";
  static constexpr const char* kProxyActorName = "ProxyActor";
  static constexpr const char* kActionClipName = "ActionClip";
  static constexpr std::int32_t kPlainKind = 1;
  static constexpr std::uint32_t kDataReferenceAlignment = 4;
  // Catch-up loops at a block start never run more frames than this beyond
  // what the start offset needs: a clip that holds the timeline (or a rate
  // of 0) would otherwise keep them from ending.
  static constexpr std::int64_t kCatchUpFrameLimit = 9000;

  // Control flags.
  static constexpr std::uint32_t kEffectLeafPresent = 1u << 0;
  static constexpr std::uint32_t kClipsEnabled = 1u << 1;
  static constexpr std::uint32_t kStarted = 1u << 2;
  static constexpr std::uint32_t kEnded = 1u << 3;
  static constexpr std::uint32_t kBlockChanged = 1u << 4;
  static constexpr std::uint32_t kSeekPending = 1u << 5;
  static constexpr std::uint32_t kSubSchedule = 1u << 6;
  static constexpr std::uint32_t kRunWhilePaused = 1u << 7;
  // Status flags.
  static constexpr std::uint32_t kHolding = 1u << 0;
  static constexpr std::uint32_t kMoreDue = 1u << 1;
  static constexpr std::uint32_t kFastForwarding = 1u << 2;
  static constexpr std::uint32_t kEnding = 1u << 3;
  static constexpr std::uint32_t kHadEnded = 1u << 4;
  static constexpr std::uint32_t kOwnsData = 1u << 5;
  static constexpr std::uint32_t kNotBuilt = 1u << 6;
  static constexpr std::uint32_t kSeeked = 1u << 7;

  // Takes a reference to the node and ownership of the reference resource
  // and of the runtime data (either may be null).
  Scheduler(CutDataResourceNode* node, const ActorFactory* actors, const ClipFactory* clips,
            ClipListenerHolderContainer* holders, Fw::SceneObject::IReferenceResource* reference,
            CutSceneResourceData* data, bool ownsData);
  ~Scheduler() override;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // IReferenceResource, forwarded to the cut's reference resource.
  std::int32_t GetCount() const override;
  ResourceNode* GetAt(std::int32_t index) const override;
  ResourceNode* Find(std::uint32_t type, const Fw::SceneObject::ResourceUid& id) override;
  void Insert(ResourceNode* node, std::int32_t position) override;
  void Remove(ResourceNode* node) override;
  void Clear() override;
  bool AddListener(Fw::SceneObject::IReferenceResourceListener*) override { return false; }
  bool RemoveListener(Fw::SceneObject::IReferenceResourceListener*) override { return false; }

  virtual void Reset();
  virtual void SetTimerRate(float rate) { timer_.SetRate(rate); }
  virtual std::int32_t GetKind() const { return kPlainKind; }
  virtual void AddHoldingClip(ClipBase* clip);
  virtual bool IsBlockTimeReached() const;
  virtual bool CheckEndOfBlock(const Block* block);
  virtual void SetBlockOrigin(std::int64_t ticks);
  virtual void OnDataMoved();
  virtual void ApplyRequest();

  // The frame step (under the player's lock).
  void Update();
  // One clip pass; true at the end of the current block.
  bool Dispatch();
  // A clip of this scheduler was asked to finish (ClipBase::SetFinishRequest).
  void CountFinishRequest() { ++finishRequests_; }
  // Stored, applied by the next update (any thread).
  void SetRequest(ScheduleRequest request) { request_.store(static_cast<std::int32_t>(request)); }
  ScheduleState GetState() const { return static_cast<ScheduleState>(state_.load()); }
  ScheduleRequest GetRequest() const { return static_cast<ScheduleRequest>(request_.load()); }
  // Stored only when no skip request is pending (the block name in every case for 3).
  void SetSkipRequest(SkipRequest request, const char* blockName = nullptr);
  // The skip out of the current block that the application's clips ask for
  // (a skip request, not a change of the play request).
  void RequestSkip() { SetSkipRequest(SkipRequest::kBlock); }
  bool IsSkipping() const { return skipRequest_.load() != 0; }
  SkipRequest GetSkipRequest() const { return static_cast<SkipRequest>(skipRequest_.load()); }
  // Drops a pending skip request (a clip that ends skipping).
  void ClearSkipRequest() { skipRequest_.store(0); }
  std::int32_t GetSkipMode() const { return skipMode_; }
  void SetSkipMode(std::int32_t mode) { skipMode_ = mode; }
  std::uint8_t GetSkipMask() const { return skipMask_; }
  // Applied by the next update.
  void Seek(std::int64_t ticks);
  void SetSeekTarget(std::int32_t ticks);
  // Exits every running and holding clip and unbinds the proxies at once.
  void StopNow();
  void PauseClips();
  void ResumeClips();
  void SetClipsEnabled(bool enabled);
  void SetOptionByte(std::uint8_t value);
  std::uint8_t GetOptionByte() const { return optionByte_; }

  // Actors.
  IScheduleActor* GetActor(std::int64_t index) const;
  std::uint32_t GetActorCount() const;
  IScheduleActor* FindActorByGameId(std::uint32_t id) const;
  // Empties the listener arrays of every handle the cut's actors hold, down
  // through their sub-schedules: nobody may be told through them any more.
  void ClearActorHandleListeners();
  // -1 when absent or without data.
  std::int32_t FindActorKind(const char* name) const;
  // A cut actor's placement word is its record's 16-bit actor value (+22);
  // bit 0 set: the positions the cut gives it are relative to the schedule's
  // origin, so the clips that place it go through the origin transform.
  static constexpr std::uint32_t kPlacedAtOriginBit = 1u << 0;
  static std::uint32_t GetPlacementWord(const IScheduleActor& actor) { return actor.GetDataValue22(); }
  static bool IsPlacedAtOrigin(std::uint32_t placementWord) {
    return (placementWord & kPlacedAtOriginBit) != 0;
  }
  ActorIterator GetActorIterator(const char* kindName) const;
  const char* GetActorKindName(std::int64_t index) const;
  const char* GetClipClassName(std::int64_t index) const;
  std::int32_t FindClipClass(const char* name) const;
  bool IsActorEnabled(std::int64_t index) const;
  // Clips.
  ClipBase* GetClip(std::int64_t index) const;
  ClipContainer* GetAllClips() const { return allClips_; }
  ClipContainer* GetRunningOrder() const { return runningOrder_; }
  std::uint32_t GetRunningCount() const { return runningCount_; }
  std::uint32_t GetHoldingCount() const { return holdingCount_; }
  ClipBase* GetFirstRunning() const { return runningHead_; }
  ClipBase* GetFirstHolding() const { return holdingHead_; }
  std::uint32_t GetTotalClipCount() const;
  std::int32_t GetLastEndTime() const;
  // Tracks.
  TrackContainer* GetTrackStates() const { return tracks_; }
  void ChangeTrackState(std::int64_t group, std::int64_t chosen);
  // Blocks.
  std::int32_t GetCurrentBlockIndex() const;
  const Block* GetCurrentBlock() const;
  const BlockInstance* GetCurrentInstance() const { return current_; }
  const char* GetBlockName(std::int64_t index) const;
  const Block* GetBlockAtTime(std::int64_t ticks) const;
  // Time.
  ScheduleTimer& GetTimer() { return timer_; }
  const ScheduleTimer& GetTimer() const { return timer_; }
  std::uint32_t GetFrame() const;
  std::int32_t GetBlockTime() const;
  std::int32_t GetBlockOrigin() const { return blockOrigin_; }
  std::int64_t GetHoldOffset() const { return holdOffset_; }
  std::int32_t GetAccumulatedSkip() const { return accumulatedSkip_; }
  std::int32_t GetPlayTime() const;
  // Root transform.
  void GetRootMatrix(Math::Matrix& out) const;
  void SetRootMatrix(const Math::Matrix& matrix);
  void SetRootRotation(const Math::Vector& angles) { rootRotation_ = angles; }
  void SetRootPosition(const Math::Vector& position) { rootPosition_ = position; }
  const Math::Vector& GetRootRotation() const { return rootRotation_; }
  const Math::Vector& GetRootPosition() const { return rootPosition_; }
  // Proxies.
  bool BindProxy(IScheduleActor* actor);
  void AddBoundProxy(IScheduleActor* actor);
  void UnbindProxies();
  std::size_t GetBoundProxyCount() const { return boundProxies_.size(); }

  // Flags.
  std::uint32_t GetControlFlags() const { return control_; }
  std::uint32_t GetStatusFlags() const { return status_; }
  bool IsHolding() const { return holdingCount_ > 0; }
  bool IsFastForwarding() const { return (status_ & kFastForwarding) != 0; }
  bool IsSubSchedule() const { return (control_ & kSubSchedule) != 0; }
  void SetSubSchedule(bool on) { SetControl(kSubSchedule, on); }
  bool GetRunWhilePaused() const { return (control_ & kRunWhilePaused) != 0; }
  void SetRunWhilePaused(bool on) { SetControl(kRunWhilePaused, on); }
  bool IsNotBuilt() const { return (status_ & kNotBuilt) != 0; }
  void SetNotBuilt(bool on) { SetStatus(kNotBuilt, on); }
  bool OwnsData() const { return (status_ & kOwnsData) != 0; }

  // Owner links.
  ICutSceneObject* GetHandle() const { return handle_; }
  void SetHandle(ICutSceneObject* handle) { handle_ = handle; }
  std::intptr_t GetUserData() const { return userData_; }
  void SetUserData(std::intptr_t value) { userData_ = value; }
  ScheduleRegister& GetRegisters() { return registers_; }
  CutDataResourceNode* GetResourceNode() const { return node_; }
  CutSceneResourceData* GetCutData() const { return data_; }
  ResourceReference* GetResourceReference() const { return reference_; }
  SchedulerParameter* GetSchedulerParameter() const;
  ClipListenerHolderContainer* GetListenerHolders() const { return holders_; }
  const ActorFactory* GetActorFactory() const { return actorFactory_; }
  const ClipFactory* GetClipFactory() const { return clipFactory_; }
  Fw::SceneObject::IReferenceResource* GetOwnedReferenceResource() const { return ownedReference_; }
  // Gives up the reference resource (it stays with the caller).
  Fw::SceneObject::IReferenceResource* TakeReferenceResource();

  // What the schedule objects of scene objects keep on their scheduler.
  std::uint32_t GetRunningActionClipCount() const;
  std::int32_t GetFirstBlockLength() const;
  void* GetOwnerObject() const { return ownerObject_; }
  void SetOwnerObject(void* owner) { ownerObject_ = owner; }
  std::int32_t GetMotionIndex() const { return motionIndex_; }
  void* GetMotionLayer() const { return motionLayer_; }
  void SetMotionBinding(std::int32_t index, void* layer) {
    motionIndex_ = index;
    motionLayer_ = layer;
  }
  bool GetSoundHold() const { return soundHold_; }
  void SetSoundHold(bool on) { soundHold_ = on; }
  bool GetStopFlag(std::size_t which) const { return which < 2 && stopFlags_[which]; }
  void SetStopFlag(std::size_t which, bool on) {
    if (which < 2) stopFlags_[which] = on;
  }
  std::int32_t GetEffectState() const { return effectState_; }
  void SetEffectState(std::int32_t value) { effectState_ = value; }
  // A schedule has no name of its own.
  const char* GetName() const { return nullptr; }
  // A handle to `size` bytes of the loaded cut data from `offset` (a part
  // that moves with the data); null without data or outside it. The caller
  // gives it back with ReleaseDataReference.
  Memory::Alternative::IHandle* CreateDataReference(std::size_t offset, std::size_t size) const;
  void ReleaseDataReference(Memory::Alternative::IHandle* reference) const;

  // Built by the scheduler factory.
  void SetCutData(CutSceneResourceData* data);
  BumpBlock& GetBumpBlock() { return bump_; }
  void SetBumpBlock(void* base, std::size_t size);
  void SetResourceReference(ResourceReference* reference) { reference_ = reference; }
  void SetActorContainer(ActorContainer* actors) { actors_ = actors; }
  ActorContainer* GetActorContainer() const { return actors_; }
  void SetTrackStates(TrackContainer* tracks) { tracks_ = tracks; }
  // The clips, the running order and the entered marks, in the bump block.
  bool BuildClips();
  // The bump-block bytes BuildClips takes.
  std::size_t ComputeClipMemory() const;
  // The cut's effect leaf, bound to the node its "Effect" resource names;
  // none when the data names no effect.
  void CreateEffectLeaf();
  CutLeaf* GetEffectLeaf() const { return effectLeaf_; }
  // Asks the node to keep its data; undone when the scheduler goes.
  void LockNodeData();
  // Destroys what a build placed and frees the bump block.
  void ReleaseBuild();

  // Memory::Alternative::IHandleListener: the cut data moved.
  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  void Released(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;

 protected:
  // For schedule kinds that measure block time their own way.
  void SetBlockOriginValue(std::int32_t origin) { blockOrigin_ = origin; }
  // Puts an entered clip on the running list (schedule kinds that never hold).
  void AppendRunning(ClipBase* clip) { Append(runningHead_, runningTail_, runningCount_, clip); }

 private:
  void SetControl(std::uint32_t flag, bool on) { control_ = on ? (control_ | flag) : (control_ & ~flag); }
  void SetStatus(std::uint32_t flag, bool on) { status_ = on ? (status_ | flag) : (status_ & ~flag); }
  ClipParameter Parameter(std::int32_t elapsed = 0) { return ClipParameter{this, elapsed, 0}; }
  bool IsTrackActive(const ClipBase* clip) const;
  void ExitAndFinish(ClipBase* clip);
  // Intrusive lists.
  void Append(ClipBase*& head, ClipBase*& tail, std::uint32_t& count, ClipBase* clip);
  void Unlink(ClipBase*& head, ClipBase*& tail, std::uint32_t& count, ClipBase* clip);
  void ExitList(ClipBase*& head, ClipBase*& tail, std::uint32_t& count);
  void UpdateRunningClips();
  void RunClips(std::int32_t t);
  void ApplySeek();
  void StartFirstBlock();
  void StartBlock(std::int64_t time);
  void OnEndOfBlock();
  void ChangeBlock(std::int32_t index);
  void EndSchedule();
  std::int32_t ChooseFrom(const BlockInstance* instance);
  void Play();
  void DetachData();
  // Notifications to the handle's listeners.
  template <class Call>
  void Notify(Call&& call);
  // Tells the listeners in order until one answers true; answers whether one did.
  template <class Call>
  bool AskListeners(Call&& call);
  std::int32_t NotifyChooseNext(std::int32_t defaultInstance);
  bool NotifyWaitAtEndOfBlock();

  Fw::SceneObject::IReferenceResource* ownedReference_;
  Math::Vector rootRotation_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector rootPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  ClipContainer* allClips_ = nullptr;
  ClipContainer* runningOrder_ = nullptr;
  ClipBase* runningHead_ = nullptr;
  ClipBase* runningTail_ = nullptr;
  std::uint32_t runningCount_ = 0;
  ClipBase* holdingHead_ = nullptr;
  ClipBase* holdingTail_ = nullptr;
  std::uint32_t holdingCount_ = 0;
  CutSceneResourceData* data_ = nullptr;
  Memory::Alternative::HandleListenerElement* dataCookie_ = nullptr;
  Memory::Alternative::IHandle* dataHandle_ = nullptr;
  TrackContainer* tracks_ = nullptr;
  BumpBlock bump_;
  CutDataResourceNode* node_;
  ActorContainer* actors_ = nullptr;
  ResourceReference* reference_ = nullptr;
  CutLeaf* effectLeaf_ = nullptr;
  const ClipFactory* clipFactory_;
  const ActorFactory* actorFactory_;
  ClipListenerHolderContainer* holders_;
  std::atomic<std::int32_t> request_{0};
  std::atomic<std::int32_t> state_{static_cast<std::int32_t>(ScheduleState::kReady)};
  std::uint32_t control_ = kClipsEnabled | kBlockChanged;
  std::uint32_t status_ = 0;
  std::uint8_t optionByte_ = 0;
  std::uint8_t skipMask_ = 0;
  std::uint32_t cursor_ = 0;
  std::int32_t blockOrigin_ = 0;
  std::int64_t holdOffset_ = 0;
  std::int32_t accumulatedSkip_ = 0;
  const BlockInstance* current_ = nullptr;
  ICutSceneObject* handle_ = nullptr;
  EnteredMarks* marks_ = nullptr;
  std::int32_t skipMode_ = 2;
  std::atomic<std::int32_t> skipRequest_{0};
  // A copy: the caller's text need not outlive the request.
  char requestedBlock_[CutData::kBlockNameSize + 1] = {};
  ScheduleTimer timer_;
  ScheduleRegister registers_;
  std::intptr_t userData_ = 0;
  std::vector<IScheduleActor*, Memory::EngineAllocator<IScheduleActor*>> boundProxies_;
  std::atomic<std::int32_t> seekTarget_{0};
  std::int32_t dataLocks_ = 0;
  void* ownerObject_ = nullptr;
  std::int32_t motionIndex_ = -1;
  void* motionLayer_ = nullptr;
  bool soundHold_ = false;
  bool stopFlags_[2] = {false, false};
  std::int32_t effectState_ = 0;
  // Finish requests made so far (wrapping): when none was made since the
  // running clips were idled, none of them can have one set.
  std::uint32_t finishRequests_ = 0;
  // Scratch of the clip pass, kept to spare allocations.
  std::vector<ClipBase*, Memory::EngineAllocator<ClipBase*>> entered_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
