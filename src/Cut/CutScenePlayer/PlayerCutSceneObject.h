#pragma once

#include <atomic>
#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Scheduler/ISchedulerListener.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class Block;
class ClipIterator;
class IClipResourceResolver;
class IScheduleParameter;
class Scheduler;
class ScheduleRegister;
}  // namespace YORB::Ulka::Engine::Cut::Scheduler

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {

class CutScenePlayer;
using Scheduler::ISchedulerListener;
using ResourceNode = Fw::SceneObject::ResourceNode;

// The game's handle of one cut made by the player. Every operation goes to
// the cut's scheduler; once the player released the cut the handle is
// invalid and every operation does nothing and answers its default. The
// operations that change a live cut run under the player's lock.
class CutSceneObject : public Common::CutSceneMemoryObject,
                       public Scheduler::ICutSceneObject,
                       public Fw::SceneObject::IReferenceResource {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.CutScenePlayer";
  static constexpr std::size_t kReservedListeners = 8;

  // `player` is null for the handles of sub-schedules, which no player holds.
  CutSceneObject(CutScenePlayer* player, Scheduler::Scheduler* scheduler);
  ~CutSceneObject() override;
  CutSceneObject(const CutSceneObject&) = delete;
  CutSceneObject& operator=(const CutSceneObject&) = delete;

  // IReferenceResource, forwarded to the cut.
  std::int32_t GetCount() const override;
  ResourceNode* GetAt(std::int32_t index) const override;
  ResourceNode* Find(std::uint32_t type, const Fw::SceneObject::ResourceUid& id) override;
  void Insert(ResourceNode* node, std::int32_t position) override;
  void Remove(ResourceNode* node) override;
  void Clear() override;
  bool AddListener(Fw::SceneObject::IReferenceResourceListener*) override { return false; }
  bool RemoveListener(Fw::SceneObject::IReferenceResourceListener*) override { return false; }

  void Play();
  void Pause();
  void Stop();
  bool IsValid() const { return scheduler_.load() != nullptr; }
  ResourceNode* GetResourceNode() const;
  // 1 reset, 2 play, 3 pause, 4 stop; stop with option bit 0 also exits
  // every running clip and unbinds the proxies at once.
  void SetRequest(std::int32_t request, std::uint32_t options = 0);
  std::int32_t GetState() const;
  std::int32_t GetBlockOrigin() const;
  void SetBlockOrigin(std::int64_t ticks);
  void Reset();
  std::int32_t SetCutFrameRate(float framesPerSecond);
  float GetCutFrameRate() const;
  void SetSpeed(float speed) { speed_.store(speed); }
  float GetSpeed() const { return IsValid() ? speed_.load() : 1.0f; }
  std::int32_t GetStepTicks() const;
  bool IsHolding() const;
  bool IsPlaying() const;
  std::int32_t GetTicksPerFrame() const;
  std::int32_t GetTicksPerSecond() const;
  std::int64_t SetTimeFrames(std::int32_t frames);
  std::int64_t SetTime(std::int64_t ticks);
  std::int32_t SetSeekTarget(std::int32_t ticks);
  std::int32_t GetTimeFrames() const;
  std::int64_t GetTime() const;
  std::int64_t GetHoldOffset() const;
  std::int32_t GetPlayTime() const;
  std::int32_t GetLastEndTime() const;
  const char* GetBlockName(std::int32_t index) const;
  const char* GetCurrentBlockName() const;
  std::int32_t GetCurrentBlockIndex() const;
  const Scheduler::Block* GetBlockAtTime(std::int64_t ticks) const;
  void JumpToBlock(const char* name);
  void Skip();
  void SkipBlock();
  bool IsSkipping() const;
  bool TestSkipMask(std::uint8_t mask) const;
  void SkipDefault();
  Scheduler::ScheduleRegister* GetScheduleRegister() const;
  // The record the cut's clips read the caller's effect parameters from
  // (its register file's parameter slot; null takes it away). Not owned: the
  // caller keeps it alive while the cut may read it. Nothing on an invalid
  // handle.
  void SetEffectParameter(Scheduler::IScheduleParameter* record);
  Scheduler::IScheduleParameter* GetEffectParameter() const;
  std::intptr_t GetUserData() const;
  void SetUserData(std::intptr_t value);
  bool IsSubSchedule() const;
  bool GetRunWhilePaused() const;
  void SetRunWhilePaused(bool on);
  void ResumeClips();
  void PauseClips();
  void SetResourceResolver(Scheduler::IClipResourceResolver* resolver);
  bool AddListener(ISchedulerListener* listener);
  bool RemoveListener(ISchedulerListener* listener);
  // Runs `function` on the scheduler under the player's lock; not at all on
  // an invalid handle (there is no scheduler to give it).
  void CallLocked(void (*function)(Scheduler::Scheduler*, std::intptr_t), std::intptr_t value);
  Math::Matrix GetRootMatrix() const;
  void SetRootMatrix(const Math::Matrix& matrix);
  void SetRootRotation(const Math::Vector& angles);
  void SetRootPosition(const Math::Vector& position);
  void InitClipIterator(Scheduler::ClipIterator& iterator, const char* clipClassName);
  // Attaches a node whose reference the handle takes over.
  void SetResourceNode(ResourceNode* node) { node_ = node; }
  Scheduler::Scheduler* GetScheduler() const { return scheduler_.load(); }

  // ICutSceneObject: the scheduler's notifications.
  void SnapshotListeners(Scheduler::SchedulerListenerList& out) const override;
  std::size_t CopyListeners(ISchedulerListener** out, std::size_t capacity) const override;
  bool HasListeners() const override { return !listeners_.empty(); }
  void ClearListeners() override { listeners_.clear(); }

  // Set by the player: the cut was released (the handle becomes invalid).
  void ClearScheduler() { scheduler_.store(nullptr); }
  // Tells the listeners that the player is about to delete the handle.
  void NotifyReleased();

 private:
  class Lock;

  CutScenePlayer* player_;
  std::atomic<Scheduler::Scheduler*> scheduler_;
  ResourceNode* node_ = nullptr;
  Scheduler::SchedulerListenerList listeners_;
  std::atomic<float> speed_{1.0f};
};

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
