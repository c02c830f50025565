#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Motion/LayerActor.h"
#include "src/Cut/Scheduler/ActorContainer.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Fw/Base/MotionControllerInterfaces.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// The actors of an action- or motion-curve schedule: built and re-pointed
// like a cut's (records chained by their size fields).
class AccMccActorContainerFactory : public Cut::Scheduler::ActorContainerFactory {
 public:
  using ActorContainerFactory::ActorContainerFactory;
};

// A schedule that belongs to one object rather than to the player: it runs
// only while playing, never holds at nor leaves its one block (its time runs
// on past the block's end until its owner stops it) and measures block time
// from the timer less the holds.
class SubScheduleBase : public Cut::Scheduler::Scheduler {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Plugins";
  using Cut::Scheduler::Scheduler::Scheduler;

  bool CheckEndOfBlock(const Cut::Scheduler::Block*) override { return false; }
  void SetBlockOrigin(std::int64_t) override;
  // The length of the first block (0 without one).
  std::int32_t GetFirstBlockLength() const;
};

// An action-curve schedule ('acb').
class AccScheduler : public SubScheduleBase {
 public:
  static constexpr std::int32_t kKind = 3;
  using SubScheduleBase::SubScheduleBase;

  std::int32_t GetKind() const override { return kKind; }
  std::int32_t GetLength() const { return GetFirstBlockLength(); }
  std::uint32_t GetActionContext() const { return actionContext_; }
  void SetActionContext(std::uint32_t value) { actionContext_ = value; }

 private:
  std::uint32_t actionContext_ = 0;
};

// A motion-curve schedule ('mcb'): actor 0 (a MotionActor) stands for the
// owner, actors 1..n (LayerActors) for its motion layers. Attached to the
// owner's motion controller, it plays its data there as one motion and
// drives that motion's layers (the motion's channels) one by one.
class MccScheduler : public SubScheduleBase {
 public:
  static constexpr std::int32_t kKind = 2;
  // The entry a layer uses when its table has none for the key.
  static constexpr LayerEntry kDefaultEntry{3, 6, 0};
  static constexpr std::uint8_t kTableFirstDefault = 6;
  static constexpr std::uint8_t kTableFirstFlag = 0x80;
  static constexpr std::uint8_t kTableFirstMask = 0x7F;

  using SubScheduleBase::SubScheduleBase;

  std::int32_t GetKind() const override { return kKind; }
  void SetTimerRate(float rate) override;
  // An Mcc schedule never holds: the clip runs on and ends at the next update.
  void AddHoldingClip(Cut::Scheduler::ClipBase* clip) override;

  // Registers the data (actor 0's resource) with the owner's motion
  // controller and takes the layer set of the new motion. False (and left
  // detached) without a scene object, a motion controller, the resource or
  // a motion index.
  bool AttachMccObject(IScheduleActor* owner);
  // The same with the motion controller given.
  bool AttachMccObject(Engine::Common::ISceneObject::IMotionController* controller);
  // Drives motion `index` of the controller, which someone else made and
  // destroys (the framework's motion-curve object owns its motion): takes
  // its layer set; DetachMccObject then leaves the motion in place. False
  // (and left detached) without the controller or the motion.
  bool AdoptMotion(Engine::Common::ISceneObject::IMotionController* controller, std::int32_t index);
  // Removes the motion again (an adopted one stays); true.
  bool DetachMccObject(IScheduleActor* owner);
  bool IsAttached() const { return dataIndex_ >= 0; }
  std::int32_t GetDataIndex() const { return dataIndex_; }
  Engine::Common::ISceneObject::IMotionLayerController* GetLayerSet() const { return layers_; }
  Engine::Common::ISceneObject::IMotionController* GetMotionController() const { return controller_; }
  // The owner's motion controller (null without scene object, model or one).
  static Engine::Common::ISceneObject::IMotionController* FindMotionController(const IScheduleActor* owner);

  // Actor 0 and layer actor i (actor i + 1); null when absent or of another kind.
  MotionActor* GetMotionActor() const;
  LayerActor* GetLayerActor(std::int32_t layer) const;
  // The layers the data declares and holds layer actors for.
  std::int32_t GetRecordLayerCount() const;
  // The layers driven: the smaller of the declared count and the attached
  // layer set's channel count (0 when detached).
  std::int32_t GetLayerCount() const;

  // Layer operations.
  void SetAllLayerRates(float rate);
  void SetAllLayers(std::uint8_t first, std::int32_t value, std::uint8_t second);
  void SetLayerRate(std::int32_t layer, float rate);
  // Null for a layer the data does not have.
  LayerRecord* SetLayer(std::int32_t layer, std::uint8_t first, std::int32_t value, std::uint8_t second);
  void SetAllLayersFromTable(std::uint8_t key, std::uint8_t second, std::int32_t mode);
  void SetLayerFromTable(std::int32_t layer, std::uint8_t key, std::uint8_t second);
  // Passed through to the layer set's option.
  void SetLayerOption(bool on);
  // The entry of layer `layer` for `key` (the default entry when none).
  LayerEntry GetEntryFor(std::int32_t layer, std::uint8_t key) const;
  // Every layer actor's enable flag from the record's per-layer bytes, when
  // its count is the declared layer count.
  void SyncLayerFlags(const std::uint8_t* flags, std::int32_t count);

 private:
  void ApplyLayerFlags();

  std::int32_t dataIndex_ = -1;
  Engine::Common::ISceneObject::IMotionLayerController* layers_ = nullptr;
  Engine::Common::ISceneObject::IMotionController* controller_ = nullptr;
  bool adopted_ = false;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
