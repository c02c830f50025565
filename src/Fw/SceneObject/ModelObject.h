#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/SceneObject/ModelFadeChannels.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

class Actor;
class IMotionSkeleton;
class IWorld;
class ModelObjectContainer;
class MotionController;
namespace Controllers {
class PhysicsController;
class SoundController;
}  // namespace Controllers

// The drawn part of an actor: its local transform and world matrix, the
// renderer's model node built from resource nodes, and the per-frame tasks
// that update and place the node. The motion controller is built on request
// and owned; sound and physics controllers are built by their users.
class ModelObject : public Memory::Object {
 public:
  static constexpr const char* kFixedMemoryCategory = "Ulka.Engine.Fw.FixedMemory";
  static constexpr const char* kWorkingCategory = "Ulka.Engine.Fw.ModelObject";

  // State bits.
  static constexpr std::uint8_t kMatrixValid = 0x01;
  static constexpr std::uint8_t kTransformChanged = 0x02;
  static constexpr std::uint8_t kVisibilityApplied = 0x04;
  static constexpr std::uint8_t kVisibleRequested = 0x08;
  static constexpr std::uint8_t kMatrixGiven = 0x10;
  static constexpr std::uint8_t kUpdateEnabled = 0x20;
  static constexpr std::uint8_t kNodeBuiltHere = 0x40;
  static constexpr std::uint8_t kRootMoveEnabled = 0x80;
  static constexpr std::uint8_t kInitialState = kTransformChanged | kUpdateEnabled;
  // Option bits.
  static constexpr std::uint8_t kPhysicsStep = 0x01;
  static constexpr std::uint8_t kPhysicsWait = 0x02;
  static constexpr std::uint8_t kMotionEnabled = 0x04;

  // Node words.
  static constexpr std::uint32_t kNodeDisabled = 0x200;
  // The node is held hidden: showing the model leaves it as it is.
  static constexpr std::uint32_t kNodeHeldHidden = 0x100;
  static constexpr std::uint32_t kFadeModeShift = 18;
  static constexpr std::uint32_t kFadeModeMask = 0x3;
  static constexpr std::uint8_t kNodeSwitchBit = 0x02;
  static constexpr std::int32_t kMaskBits = 32;
  // Task word of the matrix update handed to a render-interface worker.
  static constexpr std::uint32_t kMatrixTaskWord = 0xFF000006u;
  // Physics steps are counted in 60-Hz steps of this single-precision length.
  static constexpr float kPhysicsStepSeconds = 0.01666666753590107f;

  static constexpr float kMaxFinite = 3.4028234663852886e38f;
  static constexpr float kRotationLimit = 4.0f;

  ModelObject(Actor* actor, ModelObjectContainer* container);
  ~ModelObject() override;
  ModelObject(const ModelObject&) = delete;
  ModelObject& operator=(const ModelObject&) = delete;

  virtual bool CreateModel(ResourceNode* const* nodes, std::int32_t count, bool composite,
                           std::uint32_t drawMask, bool showAtOnce);
  virtual bool CreateModelFromResources(ResourceNode* node, bool composite, std::uint32_t drawMask,
                                        bool showAtOnce);
  virtual void ReleaseModel();
  bool HasModel() const { return node_ != nullptr; }
  Actor* GetActor() const { return actor_; }

  // Task methods.
  virtual void Update();
  virtual void UpdateMatrix();
  virtual void WaitUpdateMatrix();
  virtual void WaitSkinning() {}
  virtual void PhysicsStep(Common::FrameTicks ticks);
  virtual void PhysicsWait(Common::FrameTicks ticks);
  void RootMove(Common::FrameTicks ticks);

  void SetPosition(const Math::Vector& v) { StorePosition(v, true, true); }
  void SetPositionUnchecked(const Math::Vector& v) { StorePosition(v, false, true); }
  void SetPositionKeepMatrix(const Math::Vector& v) { StorePosition(v, true, false); }
  void SetPositionKeepMatrixUnchecked(const Math::Vector& v) { StorePosition(v, false, false); }
  const Math::Vector& GetPosition() const { return position_; }
  void SetRotation(const Math::Vector& angles);
  void SetRotationUnchecked(const Math::Vector& angles);
  const Math::Vector& GetRotation() const { return rotation_; }
  void SetScale(const Math::Vector& scale);
  const Math::Vector& GetScale() const { return scale_; }
  void SetUniformScale(float value);
  float GetUniformScale() const { return uniformScale_; }
  const Math::Matrix& GetWorldMatrix();
  void SetWorldMatrix(const Math::Matrix& matrix);
  void SetVisible(bool visible);
  bool IsVisible() const { return (state_ & kVisibleRequested) != 0; }
  void SetAxisFlip(std::int32_t axis, bool flip);
  bool IsAxisFlipped(std::int32_t axis) const;

  // The draw environment is an object address: kept pointer-sized, and so
  // are the draw parameter and light set words next to it.
  void SetDrawEnv(std::uintptr_t value);
  std::uintptr_t GetDrawEnv() const { return drawEnv_; }
  void SetDrawParameter(std::uintptr_t value);
  std::uintptr_t GetDrawParameter() const { return drawParameter_; }
  virtual void SetLightSet(std::uintptr_t value);
  std::uintptr_t GetLightSet() const { return lightSet_; }
  // The model's state values as the renderer's instance reads them; stored
  // here and handed to the node (the blend between states is StartFade).
  virtual void SetModelState(std::int32_t value);
  std::int32_t GetModelState() const { return modelState_; }
  void SetPreviousModelState(std::int32_t value);
  std::int32_t GetPreviousModelState() const { return previousModelState_; }
  Dw::Renderer::LightEnv& GetLightEnv() { return lightEnv_; }
  void SetParentNode(IModelNode* node);
  void SetNodeSwitch(bool on);

  // Parts and meshes by bit masks (indices 0 to 31).
  std::int32_t GetPartMask() const;
  bool SetPartMask(std::int32_t mask);
  std::int32_t GetMeshMask() const;
  bool SetMeshMask(std::int32_t mask);
  void SetNodeEnabled(bool enabled);
  bool IsNodeEnabled() const;

  // The node's fade.
  float GetFadeProgress() const;
  std::uint32_t GetFadeMode() const;
  bool IsFading() const;
  void StartFade(float duration, std::uint32_t mode);
  std::uint32_t GetFadeRestart() const;
  // The node's state as the scene's model users change it: the state now
  // (the fade mode), the state a blend starts from, a state taken at once (a
  // fade of no length) and a blend towards a state over a time (StartFade).
  std::uint32_t GetBlendState() const { return GetFadeMode(); }
  void SetBlendSourceState(std::uint32_t mode);
  void SetStateAtOnce(std::uint32_t mode) { StartFade(0.0f, mode); }

  // Parameters stored here and handed to the node.
  void SetParameterA(const Math::Vector& v);
  const Math::Vector& GetParameterA() const { return parameterA_; }
  void SetParameterB(const Math::Vector& v);
  const Math::Vector& GetParameterB() const { return parameterB_; }
  void SetParameterC(const Math::Vector& v);
  const Math::Vector& GetParameterC() const { return parameterC_; }
  void SetNodeScalar(float value);
  float GetNodeScalar() const;
  void SetNodeVector(const Math::Vector& v);
  Math::Vector GetNodeVector() const;
  void SetPartColor(const Math::Vector& color, std::uint32_t partMask);
  void SetPartScalar(float value, std::uint32_t partMask);
  // One of the three colour factors of the model's meshes (0 red, 1 green,
  // 2 blue) that the mask selects; not kept: a model built later starts at 1.0.
  void SetColorFactor(std::int32_t index, std::uint32_t meshMask, float value);
  std::int32_t QueryOption(std::int32_t) const { return 0; }
  void* GetOptionObject() const { return nullptr; }

  // Boxes: the node's local box ((-1,-1,-1,1)-(1,1,1,1) without one), the
  // same box around the world matrix (around every slot of the node's
  // instance array when it has one), and the node's own recomputation.
  void GetBoundingBox(Math::Vector& min, Math::Vector& max) const;
  void GetWorldBoundingBox(Math::Vector& min, Math::Vector& max);
  void UpdateBoundingBox();

  // Joint look-ups and matrices; a model class with its own skeleton rules
  // overrides them.
  virtual std::int32_t FindJoint(const char* name) const;
  virtual std::int32_t FindJointExact(const char* name) const;
  virtual void GetJointWorldMatrix(Math::Matrix& out, std::int32_t joint) const;
  virtual void GetJointBindMatrix(Math::Matrix& out, std::int32_t joint) const;
  virtual void GetJointMatrix(Math::Matrix& out, std::int32_t joint) const;
  virtual void SetJointMatrixRelative(std::int32_t joint, const Math::Matrix& matrix);
  virtual void SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix);
  virtual std::int32_t GetJointCount() const;

  void SetRootMoveEnabled(bool on) { SetStateBit(kRootMoveEnabled, on); }
  void EnableMotion() { options_ |= kMotionEnabled; }
  void SetUpdateEnabled(bool on) { SetStateBit(kUpdateEnabled, on); }
  virtual void SetUpdateLevel(std::int32_t shift);

  // The motion controller over the given skeleton: the existing one, else a
  // new one (null when memory runs out).
  MotionController* CreateMotionController(IMotionSkeleton* skeleton);
  MotionController* GetMotionController() const { return motion_; }
  // The physics controller (made once; with a node, set up over it), null
  // when memory runs out.
  Controllers::PhysicsController* CreatePhysicsController(ResourceNode* node);
  Controllers::PhysicsController* GetPhysicsController() const { return physics_; }
  Controllers::SoundController* CreateSoundController();
  Controllers::SoundController* GetSoundController() const { return sound_; }

  IModelNode* GetModelNode() const { return node_; }
  void* GetNodeSubobject() const { return node_ != nullptr ? node_->GetSubobject() : nullptr; }
  void ReapplyMaterialParameters() {
    if (node_ != nullptr) node_->ReapplyMaterialParameters();
  }
  // The first 'wrb' node, depth first from (and including) the actor's first
  // reference node; null without one.
  ResourceNode* FindTypedResource() const;
  static constexpr std::uint32_t kTypedResourceType = 0x00777262;  // 'wrb'

  ModelFadeChannels& GetFadeChannels() { return fades_; }
  const ModelFadeChannels& GetFadeChannels() const { return fades_; }
  IWorld* GetWorld() const;
  ModelObjectContainer* GetContainer() const { return container_; }
  std::uint8_t GetState() const { return state_; }
  std::uint8_t GetOptions() const { return options_; }
  const void* GetFixedBlock() const { return fixedBlock_; }
  bool HasPhysicsTasks() const { return physicsTasks_; }
  const Common::FrameTask& GetTask(std::size_t index) const { return tasks_[index]; }
  static constexpr std::size_t kTaskCount = 6;

 private:
  // The tasks call these, which dispatch to the (overridable) operations.
  void RunRootMove(Common::FrameTicks ticks) { RootMove(ticks); }
  void RunWaitSkinning() { WaitSkinning(); }
  void RunUpdateMatrix() { UpdateMatrix(); }
  void RunWaitUpdateMatrix() { WaitUpdateMatrix(); }
  void RunPhysicsStep(Common::FrameTicks ticks) { PhysicsStep(ticks); }
  void RunPhysicsWait(Common::FrameTicks ticks) { PhysicsWait(ticks); }
  void StorePosition(const Math::Vector& v, bool checked, bool mirrorMatrix);
  void MarkChanged();
  void SetStateBit(std::uint8_t bit, bool on);
  void ApplyMatrixUpdate();
  void DeletePhysicsController();
  // A node built here (and not kept by its builder) is destroyed in its
  // block under the renderer's immediate-destruction flag.
  void DestructNodeInPlace();
  void FreeFixedBlock();
  void DropNode();

  alignas(16) Math::Vector scale_{1.0f, 1.0f, 1.0f, 1.0f};
  alignas(16) Math::Vector position_{0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) Math::Vector rotation_{0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) Math::Matrix world_{};
  alignas(16) Math::Vector axisSigns_{1.0f, 1.0f, 1.0f, 1.0f};
  Actor* actor_;
  ModelObjectContainer* container_;
  alignas(16) Math::Vector parameterA_{1.0f, 1.0f, 1.0f, 1.0f};
  alignas(16) Math::Vector parameterB_{1.0f, 1.0f, 1.0f, 1.0f};
  alignas(16) Math::Vector parameterC_{1.0f, 0.0f, 1.0f, 1.0f};
  IModelNode* node_ = nullptr;  // one counted reference while set
  MotionController* motion_ = nullptr;
  IMotionSkeleton* motionSkeleton_ = nullptr;
  Controllers::PhysicsController* physics_ = nullptr;
  Controllers::SoundController* sound_ = nullptr;
  Dw::Renderer::LightEnv lightEnv_;
  std::uintptr_t drawParameter_ = 0;
  std::uintptr_t lightSet_ = 0;
  std::int32_t modelState_ = 0;
  std::int32_t previousModelState_ = 0;
  std::int32_t meshMask_ = -1;
  bool matrixTaskSubmitted_ = false;
  std::int32_t shift_ = 0;
  float uniformScale_ = 1.0f;
  std::uintptr_t drawEnv_ = 0;
  void* fixedBlock_ = nullptr;
  std::uint8_t state_ = kInitialState;
  std::uint8_t options_ = kPhysicsStep | kPhysicsWait;
  bool physicsTasks_ = false;
  ModelFadeChannels fades_;
  Common::FrameTask tasks_[kTaskCount];
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
