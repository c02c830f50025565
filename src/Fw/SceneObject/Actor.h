#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Common::ISceneObject {
class ICharacterController;
class IPhysicsController;
class ISoundController;
}  // namespace YORB::Ulka::Engine::Common::ISceneObject

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {
class CharacterController;
class CharacterProxy;
class ICollisionScene;
class ScheduleController;
}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IVfxContainer;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {

class Actor;
class ModelObject;
class ModelObjectContainer;
class ReferenceResource;
using Common::ISceneObject::IVfxContainer;
class VfxActor;
class VfxContainer;

class IActorListener {
 public:
  virtual void OnActorReleased(Actor* actor) = 0;
  virtual ~IActorListener() = default;
};

class IModelObjectFactory {
 public:
  virtual ~IModelObjectFactory() = default;
  virtual ModelObject* Create(Actor* actor, ModelObjectContainer* container) = 0;
};

// Where an actor hangs under its parent.
struct ActorAttachment {
  alignas(16) Math::Vector offsetPosition{0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) Math::Vector offsetRotation{0.0f, 0.0f, 0.0f, 0.0f};
  Actor* parent = nullptr;
  std::int32_t joint = 0;
  std::vector<Actor*> children;
};

// A point, a direction and an index that an actor carries for its users
// (where a placed object stands and looks, and which placement it came from).
struct ActorTransform {
  alignas(16) Math::Vector point{0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) Math::Vector direction{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t index = -1;
};

// A named thing in a world: owns its model object and, on request, its
// components; registers with its container and links its transform task.
// Attached actors run all their tasks 50 priorities after their parent.
class Actor : public IReferenceResource, public Memory::Object {
 public:
  static constexpr std::int32_t kLevelStep = 50;
  // Every task of an actor must stay inside the task manager's 550 lists: the
  // latest model task is at 196 + level + offset, so the shift may not pass
  // 353. Levels come in steps of 50, so attachment stops at depth 5.
  static constexpr std::int32_t kMaxUpdateShift = 549 - 196;
  static constexpr std::int32_t kMaxUpdateLevel = 250;

  Actor(const char* name, std::int32_t kind, IActorContainer* container,
        IModelObjectFactory* factory = nullptr);
  ~Actor() override;
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;

  // IReferenceResource, forwarded to the reference resource.
  std::int32_t QueryGraphCount(std::uintptr_t argument) override;
  std::int32_t QueryGraph(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d) override;
  std::int32_t GetCount() const override;
  ResourceNode* GetAt(std::int32_t index) const override;
  ResourceNode* Find(std::uint32_t type, const ResourceUid& id) override;
  void Insert(ResourceNode* node, std::int32_t position) override;
  void Remove(ResourceNode* node) override;
  void Clear() override;
  bool AddListener(IReferenceResourceListener*) override { return false; }
  bool RemoveListener(IReferenceResourceListener*) override { return false; }

  virtual void OnModelNodeCreated(IModelNode*) {}
  const char* GetName() const { return name_.c_str(); }
  std::int32_t GetKind() const { return kind_; }
  // The id its creator gives it (a cut actor's id); 0 until set.
  void SetId(std::uint32_t id) { id_ = id; }
  std::uint32_t GetId() const { return id_; }

  virtual bool CreateModelFromResource(ResourceNode* node, std::uint32_t drawMask, bool showAtOnce);
  virtual bool CreateModel(ResourceNode* const* nodes, std::int32_t count, std::uint32_t drawMask,
                           bool showAtOnce);
  virtual bool CreateModelFromReferences(std::uint32_t drawMask);
  virtual void ReleaseModel();

  std::int32_t FindJoint(const char* name) const;
  void GetJointWorldMatrix(Math::Matrix& out, std::int32_t joint) const;
  void GetJointMatrix(Math::Matrix& out, std::int32_t joint) const;
  std::int32_t GetJointCount() const;
  void GetJointBindMatrix(Math::Matrix& out, std::int32_t joint) const;
  void SetJointMatrixRelative(std::int32_t joint, const Math::Matrix& matrix);
  void SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix);

  // A character controller (when there is one) is warped there too.
  virtual void SetPosition(const Math::Vector& position);
  void SetPositionUnchecked(const Math::Vector& position);
  // Moves the model, keeping its matrix until the next update; a character
  // controller first decides how far the move may go.
  void MoveTo(const Math::Vector& position);
  void MoveToUnchecked(const Math::Vector& position);
  // Puts the model where the character controller stands (nothing without one).
  void SnapToController();
  void GetPosition(Math::Vector& out) const;
  void SetRotation(const Math::Vector& angles);
  void GetScale(Math::Vector& out) const;
  void SetVisible(bool visible);
  bool IsVisible() const;

  virtual void OnPrePhysics(std::int64_t) {}
  virtual void OnPostPhysics(std::int64_t) {}
  virtual void OnPhysicsWait(std::int64_t) {}
  virtual bool WantsPhysicsHooks() const { return false; }

  // Attachment. AttachTo is refused (false, nothing changes) without an
  // attachment record or when the parent already sits at the deepest level.
  virtual bool AttachTo(Actor* parent, std::int32_t joint, const Math::Vector& offsetPosition,
                        const Math::Vector& offsetRotation);
  virtual void Detach();
  Actor* GetAttachParent() const { return attachment_ != nullptr ? attachment_->parent : nullptr; }
  Actor* GetChild(std::int32_t index) const;
  std::int32_t GetChildCount() const;
  std::int32_t GetAttachJoint() const { return attachment_ != nullptr ? attachment_->joint : -1; }
  void SetAttachOffsetPosition(const Math::Vector& v);
  void SetAttachOffsetRotation(const Math::Vector& v);

  // Levels above kMaxUpdateLevel are clamped; the shift level + offset is
  // clamped to kMaxUpdateShift.
  virtual void SetUpdateLevel(std::int32_t level);
  std::int32_t GetUpdateLevel() const { return level_; }
  void SetUpdatePriorityOffset(std::uint8_t offset);
  std::uint8_t GetUpdatePriorityOffset() const { return offset_; }

  ReferenceResource* CreateReferenceResource();
  // Takes an application's reference resource (a subclass) as the actor's
  // own. Refused when the actor holds one already: the given one is deleted
  // and the held one answered, so a caller never keeps two.
  ReferenceResource* AdoptReferenceResource(ReferenceResource* references);
  ActorAttachment* CreateAttachment();
  // The transform record, made on request and owned; its accessors do
  // nothing (setters) or answer the neutral values (getters) without it.
  ActorTransform* CreateTransformRecord();
  ActorTransform* GetTransformRecord() const { return transform_; }
  virtual std::int32_t GetTransformIndex() const;
  // The point keeps w = 1, the direction w = 0, whatever is given.
  virtual void SetTransformPoint(const Math::Vector& point);
  virtual void SetTransformDirection(const Math::Vector& direction);
  virtual Math::Vector GetTransformPoint() const;
  virtual Math::Vector GetTransformDirection() const;
  ReferenceResource* GetReferenceResource() const { return references_; }
  ModelObject* GetModelObject() const { return model_; }
  IActorContainer* GetActorContainer() const { return container_; }

  bool AddActorListener(IActorListener* listener);
  bool RemoveActorListener(IActorListener* listener);
  void NotifyReleased();
  void SetUserValue(std::int32_t value) { userValue_ = value; }
  std::int32_t GetUserValue() const { return userValue_; }

  // The transform task's method.
  virtual void UpdateModelTransform(Common::FrameTicks ticks);
  void AddChild(Actor* child);
  void RemoveChild(Actor* child);

  // Effects of the actor's effect container go with the model.
  void RemoveAllEffects();
  // A new container, or null when one exists already.
  IVfxContainer* CreateVfxContainer();
  IVfxContainer* GetVfxContainer() const;
  // The existing effect actor, or a new one named after the actor.
  VfxActor* CreateVfxActor();
  VfxActor* GetVfxActor() const { return vfxActor_; }
  // Effect actor, attachment record, effect container, reference resource.
  virtual void CreateComponents();

  const Common::FrameTask& GetTransformTask() const { return transformTask_; }

  // Components made on request and owned. A second request gives null (and
  // destroys a given proxy). An actor class with its own controller class
  // overrides this and hands its controller to AdoptCharacterController.
  virtual Controllers::CharacterController* CreateCharacterController(
      Controllers::CharacterProxy* proxy, Controllers::ICollisionScene* const* sceneHolder);
  Common::ISceneObject::ICharacterController* CreateDefaultCharacterController(
      Controllers::ICollisionScene* const* sceneHolder);
  Common::ISceneObject::ICharacterController* GetCharacterController() const;
  // The model object's sound and physics controllers, made when missing;
  // null without a model object.
  Common::ISceneObject::ISoundController* CreateSoundController();
  Common::ISceneObject::IPhysicsController* CreatePhysicsController();
  Common::ISceneObject::ISoundController* GetSoundController() const;
  Common::ISceneObject::IPhysicsController* GetPhysicsController() const;
  Controllers::ScheduleController* CreateScheduleController();
  Controllers::ScheduleController* GetScheduleController() const { return schedule_; }

 protected:
  // Takes ownership of `controller` (made for this actor) and links its task
  // at the actor's level; when the actor has a controller already, the new
  // one is destroyed and null is returned.
  Controllers::CharacterController* AdoptCharacterController(Controllers::CharacterController* controller);

 private:
  void DeleteCharacterController();
  void ApplyUpdateLevel(std::int32_t level);
  void RunTransform(Common::FrameTicks ticks) { UpdateModelTransform(ticks); }

  ReferenceResource* references_ = nullptr;
  ModelObject* model_ = nullptr;
  VfxContainer* effects_ = nullptr;
  VfxActor* vfxActor_ = nullptr;
  std::string name_;
  std::int32_t kind_;
  IActorContainer* container_;
  std::int32_t level_ = 0;
  std::uint8_t offset_ = 0;
  ActorAttachment* attachment_ = nullptr;
  ActorTransform* transform_ = nullptr;
  std::vector<IActorListener*> listeners_;
  std::int32_t userValue_ = 0;
  std::uint32_t id_ = 0;
  Controllers::CharacterController* character_ = nullptr;
  Controllers::ScheduleController* schedule_ = nullptr;
  Common::FrameTask transformTask_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
