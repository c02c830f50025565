#pragma once

// What the actor's schedule controller and its schedule objects need of the
// cut scheduler: a scheduler's time, state and clips, its cut actor records,
// and the factories that build schedulers from resource nodes. The cut module
// implements these faces; until it is wired in, tests stand in for them.

#include <cstdint>
#include <vector>

#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IScheduleObject;
}

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

using CutResourceUid = Dw::SceneGraph::Resource::ResourceUid;

// A key a layer actor holds until the motion curve object sends it on.
struct PendingKey {
  static constexpr std::uint8_t kNone = 0xFF;
  std::uint8_t key = kNone;
  std::int32_t value = 0;
  std::uint8_t amount = 0;
  std::uint8_t mode = 0;
};

// One cut actor of a scheduler: its record bytes (as many as the data has),
// whether it takes part, and the key it holds.
struct CutActorSlot {
  const std::uint8_t* record = nullptr;
  std::uint32_t size = 0;
  bool active = true;
  PendingKey pending;
};

// One row of a parameter's key table in the cut data.
struct KeyTableEntry {
  std::uint8_t value = 0;
  std::uint8_t amount = 0;
};

// The resource a clip of the given class names, through its schedule's
// resource reference.
struct ClipResourceRef {
  std::uint32_t type = 0;
  CutResourceUid id;
};

// Something whose clips can be searched by class name: a scheduler or a cut
// scene handle.
class IClipSource {
 public:
  virtual ~IClipSource() = default;
  // The resources that this source's clips of the class name (action and
  // motion clips name a schedule of their own).
  virtual void GetClipResources(const char* className, std::vector<ClipResourceRef>& out) = 0;
};

// The cut system's clip collector: takes one gathering step per source (at
// most kCapacity of them) and answers after a rewind.
class IClipCollector {
 public:
  static constexpr std::int32_t kCapacity = 32;
  virtual ~IClipCollector() = default;
  // Gathers the source's clips of the class into a fresh iterator and keeps
  // it; false when the collector is full (the step is not kept).
  virtual bool Gather(IClipSource& source, const char* className) = 0;
  // Positions the collector on its first clip; its answer.
  virtual bool Rewind() = 0;
};

// The scheduler of a motion-curve or action-curve schedule (times in engine
// ticks, 300000 a second).
class IScheduler : public IClipSource {
 public:
  // Scheduler states.
  static constexpr std::int32_t kReady = 1;
  static constexpr std::int32_t kPlay = 2;
  static constexpr std::int32_t kPause = 3;
  static constexpr std::int32_t kStop = 4;
  static constexpr std::int32_t kResourceNameSize = 16;

  virtual void Prepare() = 0;
  virtual void SetOwnerObject(Common::ISceneObject::IScheduleObject* object) = 0;
  // The engine actor (motion curves) or cut actor host (action curves) that
  // the first cut actor stands for.
  virtual void SetActorHost(void* host) = 0;

  virtual std::int64_t GetTime() const = 0;
  virtual void SetTime(std::int64_t ticks) = 0;
  virtual void SetState(std::int32_t state) = 0;
  virtual void SetActive(bool active) = 0;  // also on every sub-scheduler
  virtual std::uint8_t GetPriority() const = 0;
  virtual void SetPriority(std::uint8_t priority) = 0;  // also on every sub-scheduler
  virtual void SetRate(float rate) = 0;
  virtual float GetRate() const = 0;
  // The frame update: runs the clips and moves the time on by one step,
  // rate × cut frame length.
  virtual void Update() = 0;
  // Ticks per cut frame (the cut module's global value, 10010 by default).
  virtual std::int64_t GetCutFrameLength() const = 0;
  virtual std::int32_t GetRunningActionClipCount() const = 0;
  virtual std::int64_t GetFirstBlockLength() const = 0;
  virtual std::int64_t GetCurrentBlockStart() const = 0;
  virtual std::int32_t FindBlock(const char* name) const = 0;
  virtual void* GetRegister() = 0;
  virtual std::uint32_t GetUserWord() const = 0;
  virtual void SetUserWord(std::uint32_t value) = 0;

  // The resource reference; false / null without one or for an index outside it.
  virtual bool GetResourceName(std::int32_t index, char (&out)[kResourceNameSize]) const = 0;
  virtual std::uint32_t GetResourceId(std::int32_t index) const = 0;
  virtual Dw::SceneGraph::Resource::ResourceNode* GetResource(std::int32_t index) const = 0;
  virtual const CutResourceUid& GetResourceIdentity() const = 0;

  // Cut actors: 0 is the first actor (the header), 1..n the layer actors.
  virtual std::int32_t GetActorCount() const = 0;
  virtual CutActorSlot* GetActor(std::int32_t index) = 0;
  virtual void MarkLooped() = 0;
  // Row `row` of parameter `parameter`'s key table; false outside the table.
  virtual bool GetKeyTableEntry(std::int32_t parameter, std::int32_t row, KeyTableEntry& out) const = 0;
};

// The cut system's scheduler factories as one face (the adapter owns the
// actor factory, clip class factory and clip listener holder they need).
class ISchedulerFactory {
 public:
  virtual ~ISchedulerFactory() = default;
  // A new scheduler for the node, or null.
  virtual IScheduler* CreateActionScheduler(Dw::SceneGraph::Resource::ResourceNode* node, Actor* owner) = 0;
  virtual IScheduler* CreateMotionScheduler(Dw::SceneGraph::Resource::ResourceNode* node, Actor* owner) = 0;
};

// The frame rate of the time source the schedule system runs on.
class IFrameRateSource {
 public:
  virtual ~IFrameRateSource() = default;
  virtual float GetFrameRate() const = 0;
};

// The cut system's clip listener registry (deleted with the schedule system).
class IClipListenerHolder {
 public:
  virtual ~IClipListenerHolder() = default;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
