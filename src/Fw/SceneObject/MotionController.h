#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Animation/AnimationController.h"
#include "src/Dw/Animation/RootAnimation.h"
#include "src/Fw/Base/MotionControllerInterfaces.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

class ModelObject;

// What the motion controller needs of the model's skeleton: the joints the
// animation controller drives, the skeleton update, the root joint's
// "driven" mark and the root transform the root motion moves.
class IMotionSkeleton {
 public:
  virtual ~IMotionSkeleton() = default;
  virtual std::vector<Dw::SceneGraph::IAttributeAccessor*> GetJoints() = 0;
  virtual std::uint16_t GetJointCount() const = 0;
  virtual void RequestUpdate() = 0;
  virtual void SetRootDriven(bool driven) = 0;
  // Root motion of this frame: translation and rotation (quaternion x, y, z, w).
  virtual void SetRootTransform(const Math::Vector& translation, const Math::Vector& rotation) = 0;
};

// The handle of one motion: its layer in the animation controller and the
// motion's key and mark tables.
class MotionLayerController : public Common::ISceneObject::IMotionLayerController, public Memory::Object {
 public:
  static constexpr float kFramesPerSecond = 30.0f;
  static constexpr float kFullWeight = 0.999f;
  static constexpr float kDefaultLayerSpeed = 1.0f;
  static constexpr std::size_t kKeyLimit = 256;  // keys are numbered by a byte

  struct Key {
    std::int32_t value = 0;
    float amount = 0.0f;
    float time = 0.0f;
  };

  explicit MotionLayerController(Dw::Animation::MotionControlLayer* layer) : layer_(layer) {}

  void SetFrame(float frame) override;
  float GetFrame() const override { return layer_->GetTime().amount; }
  float GetStartFrame() const override { return layer_->GetStartTime().amount; }
  float GetEndFrame() const override { return layer_->GetEndTime().amount; }
  bool IsEnded() const override { return layer_->IsEnded(); }
  void MarkEnded() override { layer_->playback.ended = true; }
  void Step() override;
  void SetLayerSpeed(float speed) override { layer_->SetStep(speed); }
  float GetLayerSpeed() const { return layer_->GetStep(); }
  // Back to the motion's own pace: one frame of the motion per frame.
  void ResetLayerSpeed() { layer_->SetStep(kDefaultLayerSpeed); }
  void SetLoop(bool loop) override { layer_->SetLoop(loop); }
  bool IsLoop() const override { return layer_->IsLoop(); }
  bool IsChannelWeightPartial(std::int32_t channel) const override;
  std::int32_t GetChannelCount() const override { return layer_->GetComponentCount(); }
  void SetChannelEnabled(std::int32_t channel, bool enabled) override;
  void SetChannelWeight(std::int32_t channel, float weight) override;
  float GetChannelWeight(std::int32_t channel) const override;
  std::int32_t BuildJointMask(const char* const* names, std::uint8_t* output) const override;
  bool GetLayerOption() const override { return layer_->GetOptionFlag(); }
  void SetLayerOption(bool on) override { layer_->SetOptionFlag(on); }
  bool IsStarted() const override { return started_; }
  bool IsPartial() const override { return layer_->IsAdditive(); }
  void SetEnabled(bool enabled) override { disabled_ = !enabled; }
  bool IsEnabled() const override { return !disabled_; }

  Dw::Animation::MotionControlLayer* GetLayer() const { return layer_; }
  void SetStarted(bool on) { started_ = on; }
  bool IsJustStarted() const { return layer_->IsFreshStart(); }
  void SetJustStarted(bool on) { layer_->SetFreshStart(on); }
  // Key `key` becomes the given record; the cursor returns to 0.
  void SetKey(std::int32_t key, const Key& record, bool mode);
  const Key* GetKey(std::int32_t key) const;
  std::int32_t GetKeyCursor() const { return keyCursor_; }
  bool GetKeyMode() const { return keyMode_; }
  void ClearMarks();
  std::vector<std::uint32_t>& Marks() { return marks_; }

 private:
  Dw::Animation::MotionControlLayer* layer_;  // owned by the animation controller
  bool disabled_ = false;
  bool started_ = false;
  std::vector<Key> keys_;
  std::int32_t keyCursor_ = 0;
  bool keyMode_ = false;
  std::vector<std::uint32_t> marks_;
};

// Plays skeletal motions on one model object: owns the animation controller,
// one layer per motion, the play list and eight root-motion slots kept in
// priority order (the last position is given away first).
class MotionController : public Common::ISceneObject::IMotionController, public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Fw.SceneObject";
  static constexpr std::size_t kRootSlotCount = 8;
  static constexpr float kFramesPerSecond = 30.0f;
  // Flag bits.
  static constexpr std::uint32_t kUpdateEnabled = 0x01;
  static constexpr std::uint32_t kRootUsesTime = 0x02;
  static constexpr std::uint32_t kNoForcedSkeletonUpdate = 0x04;
  static constexpr std::uint32_t kSkeletonUpdatePending = 0x08;
  static constexpr std::uint32_t kUserFlag = 0x10;
  static constexpr std::uint32_t kDefaultFlags = kUpdateEnabled | kRootUsesTime;
  // Task word of the update handed to a render-interface worker.
  static constexpr std::uint32_t kWorkerTaskWord = 0xFF000005u;

  // A play-list entry.
  struct Entry {
    std::uint8_t priority = 0;
    MotionLayerController* motion = nullptr;
    std::int32_t index = -1;
  };

  MotionController(ModelObject* model, IMotionSkeleton* skeleton);
  ~MotionController() override;
  MotionController(const MotionController&) = delete;
  MotionController& operator=(const MotionController&) = delete;

  std::int32_t CreateMotion(ResourceNode* node) override;
  void DestroyMotion(std::int32_t index) override;
  void PlayMotion(std::int32_t index, std::uint8_t priority) override;
  void StopMotion(std::int32_t index) override;
  void SetLayerKey(std::int32_t index, std::int32_t key, std::int32_t value, float time, std::uint8_t amount,
                   bool mode) override;
  void SetLayerKeyNow(std::int32_t index, std::int32_t key, std::int32_t value, std::uint8_t amount,
                      bool mode) override;
  void ResetLayerMarks() override;
  void ClearPlayList() override;
  void DestroyAllMotions() override;
  Common::ISceneObject::IMotionLayerController* GetMotion(std::int32_t index) const override;
  std::int32_t GetPlayingCount() const override { return static_cast<std::int32_t>(first_.size()); }
  std::int32_t GetPlayingMotion(std::int32_t i) const override;
  bool IsAllPlayingDone() const override;
  void SetRootMode(std::uint32_t mode) override;
  std::uint32_t GetRootMode() const override { return rootMode_; }
  void SetRootOffset(const Math::Vector& v) override { rootOffset_ = v; }
  void SetRootScale(const Math::Vector& v) override { rootScale_ = v; }
  void SetRootTranslationScale(const Math::Vector& v) override { rootTranslationScale_ = v; }
  // The heading of the root translation in the model's frame: the motion's
  // forward axis (+z) is turned onto (x, z) about the vertical. (0, 0, 1),
  // and any direction without a horizontal part, leaves it as it is.
  void SetRootDirection(const Math::Vector& v) { rootDirection_ = v; }
  const Math::Vector& GetRootDirection() const { return rootDirection_; }
  const Math::Vector* GetRootScale() const override { return &rootScale_; }
  const Math::Vector* GetRootTranslationScale() const override { return &rootTranslationScale_; }
  void SetUniformRootScale(float s) override;
  float GetRootScaleX() const override { return rootScale_.x; }
  void SetSpeed(float s) override;
  float GetSpeed() const override { return speed_; }
  void SetUpdateEnabled(bool on) override { SetFlag(kUpdateEnabled, on); }
  bool IsUpdateEnabled() const override { return (flags_ & kUpdateEnabled) != 0; }
  void SetRootUsesTime(bool on) override { SetFlag(kRootUsesTime, on); }
  bool IsRootUsesTime() const override { return (flags_ & kRootUsesTime) != 0; }
  void SetNoForcedSkeletonUpdate(bool on) override { SetFlag(kNoForcedSkeletonUpdate, on); }
  void SetUserFlag(bool on) override { SetFlag(kUserFlag, on); }
  bool GetUserFlag() const override { return (flags_ & kUserFlag) != 0; }

  // Task methods and the model object's root move. The motion task hands
  // Update to a render-interface worker when the back end runs tasks in
  // parallel; the wait task joins it.
  void RunMotionTask(Common::FrameTicks ticks);
  void Update(Common::FrameTicks ticks);
  // Update over a frame's time, as the worker task runs it.
  void UpdateFrame(const Common::FrameTicks& time);
  void Wait(Common::FrameTicks ticks);
  void RootMove(Common::FrameTicks ticks);
  // Moves the two tasks to 184 + offset and 186 + offset.
  void RelinkTasks(std::int32_t offset);

  void SetSkeleton(IMotionSkeleton* skeleton) { skeleton_ = skeleton; }
  std::uint32_t GetFlags() const { return flags_; }
  // The motion holding the root slot at a position (in priority order), -1
  // for a free slot.
  std::int32_t GetRootSlotMotion(std::size_t position) const;
  const std::vector<Entry>& GetFirstList() const { return first_; }
  const std::vector<Entry>& GetSecondList() const { return second_; }
  Dw::Animation::AnimationController* GetAnimationController() const { return animation_.get(); }
  const Common::FrameTask& GetTask(std::size_t i) const { return tasks_[i]; }

 private:
  struct RootSlot {
    Dw::Animation::RootAnimationManager manager;
    std::int32_t motion = -1;
    std::uint8_t priority = 0;
    bool IsActive() const { return manager.IsActive(); }
    void Deactivate() {
      manager.Unbind();
      motion = -1;
    }
  };

  std::int32_t AddMotion(Dw::Animation::AnimationResourceNode* node);
  MotionLayerController* Handle(std::int32_t index) const;
  void DeactivateRootSlots();
  void AssignRootSlot(std::int32_t index, MotionLayerController* motion, std::uint8_t priority);
  void TurnTowardRootDirection(Dw::Animation::Float4& t) const;
  void RebuildPlayList();
  void SetFlag(std::uint32_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }

  ModelObject* model_;
  IMotionSkeleton* skeleton_;
  std::vector<Entry> first_;
  std::vector<Entry> second_;
  Dw::Animation::MotionLayerStack playList_;
  std::unique_ptr<Dw::Animation::AnimationController> animation_;
  std::vector<MotionLayerController*> motions_;
  float speed_ = 1.0f;
  std::array<RootSlot, kRootSlotCount> slotBlock_;
  std::array<RootSlot*, kRootSlotCount> slots_{};
  std::uint32_t rootMode_ = kRootOff;
  Math::Vector rootOffset_{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector rootScale_{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Vector rootTranslationScale_{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Vector rootDirection_{0.0f, 0.0f, 1.0f, 0.0f};
  std::uint32_t flags_ = kDefaultFlags;
  bool motionsCreated_ = false;
  bool motionsCreatedSecond_ = false;
  bool submitted_ = false;  // an update was handed to a worker this frame
  Common::FrameTask tasks_[2];
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
