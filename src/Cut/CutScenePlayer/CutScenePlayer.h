#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class ClipListenerHolderContainer;
class CutDataResourceNode;
class IInquiryGameActor;
class Scheduler;
class SchedulerFactory;
}  // namespace YORB::Ulka::Engine::Cut::Scheduler

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {

class CutSceneObject;

// Told when the player makes and destroys cuts.
class IPlayerListener {
 public:
  virtual ~IPlayerListener() = default;
  virtual void OnCreated(CutSceneObject* handle, std::uint32_t userValue) = 0;
  virtual void OnDestroyed(std::uint32_t userValue) = 0;
};

// One live cut: its scheduler, its handle and the creator's value.
class CutSceneItemObject : public Common::CutSceneMemoryObject {
 public:
  CutSceneItemObject(Scheduler::Scheduler* scheduler, CutSceneObject* handle, std::uint32_t user)
      : scheduler(scheduler), handle(handle), userValue(user) {}
  Scheduler::Scheduler* scheduler;
  CutSceneObject* handle;
  std::uint32_t userValue;
};

// The owner of every playing cut: builds cuts from cut nodes, advances them
// once per frame, restarts stopped cuts when looping, destroys released
// ones; and the registries every cut is built with.
class CutScenePlayer : public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.CutScenePlayer";
  static constexpr const char* kRegistryCategory = "Ulka.Engine.Cut.Scheduler";
  static constexpr const char* kIfClipName = "IfClip";
  static constexpr float kPreviewFrameRate = 29.97003f;
  // A cut that skips runs this many frames per update.
  static constexpr float kSkipRate = 128.0f;

  // Made on first use; null when it cannot be allocated.
  static CutScenePlayer* GetGlobalInstance();
  static void DeleteGlobalInstance();

  CutScenePlayer() = default;
  ~CutScenePlayer() override;
  CutScenePlayer(const CutScenePlayer&) = delete;
  CutScenePlayer& operator=(const CutScenePlayer&) = delete;

  bool Initialize(Fw::SceneObject::IWorld* world, std::intptr_t value);
  void Finalize();
  // The frame step: `elapsed` engine ticks.
  void Update(Engine::Common::FrameTicks elapsed);

  // Takes the reference resource (a new one on the world's resource manager
  // when null). Null when the cut cannot be built.
  CutSceneObject* CreateCutSceneObject(Scheduler::CutDataResourceNode* node, std::uint32_t userValue,
                                       Fw::SceneObject::IReferenceResource* reference = nullptr);
  // Takes the factory; a reference resource passed in is deleted unused.
  CutSceneObject* CreateCutSceneObjectFromFactory(Scheduler::SchedulerFactory* factory,
                                                  Fw::SceneObject::IReferenceResource* reference = nullptr);
  // Destroys the cut at once; the handle stays invalid. Null or unknown handles change nothing.
  void ReleaseCutSceneObject(CutSceneObject* handle);
  void FlushReleasedObjects();
  // From the handle's destructor.
  void DetachCutSceneObject(CutSceneObject* handle);
  std::int32_t GetCutSceneObjectCount() const;
  CutSceneObject* GetCutSceneObject(std::int32_t index) const;
  void PauseClips();
  void ResumeClips();

  Scheduler::ActorFactory* GetActorFactory() const { return actorFactory_; }
  Scheduler::ClipFactory* GetClipFactory() const { return clipFactory_; }
  Scheduler::ClipListenerHolderContainer* GetClipListenerHolderContainer() const { return holders_; }
  void SetClipListenerHolderContainer(Scheduler::ClipListenerHolderContainer* holders);
  Scheduler::PreviewParameter* GetPreviewParameter() const { return preview_; }
  void SetPreviewParameter(Scheduler::PreviewParameter* preview);
  void SetInquiryGameActor(Scheduler::IInquiryGameActor* inquiry);
  Scheduler::IInquiryGameActor* GetInquiryGameActor() const { return inquiry_; }
  Scheduler::SchedulerParameter* GetSchedulerParameter() const { return parameter_; }
  Fw::SceneObject::IWorld* GetWorld() const;
  // The world's frame rate (the player's own fixed rate without one).
  void SetFrameRateSource(Scheduler::IFrameRate* frameRate) { frameRate_ = frameRate; }
  Scheduler::IFrameRate* GetFrameRate() { return frameRate_ != nullptr ? frameRate_ : &ownFrameRate_; }
  void SetPlayerListener(IPlayerListener* listener) { playerListener_ = listener; }
  void SetPaused(bool paused) { paused_ = paused; }
  void SetSpeed(float speed) { speed_ = speed; }

  std::recursive_mutex& GetLock() const { return lock_; }

  // Work the application queues for its once-a-frame pass: (routine, value)
  // pairs, kept in order until the list is emptied.
  struct DeferredWork {
    void (*routine)(std::intptr_t) = nullptr;
    std::intptr_t value = 0;
  };
  void AddDeferredWork(const DeferredWork& work);
  std::size_t GetDeferredWorkCount() const { return deferred_.size(); }
  // Empties the list without running it.
  void ClearDeferredList();

 private:
  CutSceneObject* Adopt(Scheduler::Scheduler* scheduler, std::uint32_t userValue);
  void DestroyItem(CutSceneItemObject* item);
  void ReleaseOrphans();

  mutable std::recursive_mutex lock_;
  bool paused_ = false;
  float speed_ = 1.0f;
  bool updating_ = false;
  std::vector<CutSceneItemObject*, Memory::EngineAllocator<CutSceneItemObject*>> active_;
  std::vector<CutSceneItemObject*, Memory::EngineAllocator<CutSceneItemObject*>> released_;
  IPlayerListener* playerListener_ = nullptr;
  Scheduler::ActorFactory* actorFactory_ = nullptr;
  Scheduler::ClipFactory* clipFactory_ = nullptr;
  Scheduler::PreviewParameter* preview_ = nullptr;
  Scheduler::SchedulerParameter* parameter_ = nullptr;
  Scheduler::ClipListenerHolderContainer* holders_ = nullptr;
  Scheduler::IInquiryGameActor* inquiry_ = nullptr;
  Scheduler::IFrameRate* frameRate_ = nullptr;
  Scheduler::FixedFrameRate ownFrameRate_;
  std::vector<DeferredWork, Memory::EngineAllocator<DeferredWork>> deferred_;
};

// The cut scheduler's process-wide step of the framework's pre-step: it
// empties the global player's deferred list. It never advances a cut: the
// cuts advance once a frame in the player's Update (task 130).
void CutSchedulerStep();

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
