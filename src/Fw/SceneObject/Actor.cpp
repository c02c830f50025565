#include "src/Fw/SceneObject/Actor.h"

#include <algorithm>

#include "src/Common/FrameTicks.h"
#include "src/Dw/SceneGraph/Node.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/SceneObject/CharacterController.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Fw/SceneObject/MatrixCamera.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "src/Fw/SceneObject/ReferenceResource.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "src/Fw/SceneObject/SoundController.h"
#include "src/Fw/SceneObject/VfxActor.h"
#include "src/Fw/SceneObject/VfxContainer.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

using Framework::BindFrameTask;
using Framework::FrameTaskPriority;

Actor::Actor(const char* name, std::int32_t kind, IActorContainer* container, IModelObjectFactory* factory)
    : name_(name != nullptr ? name : ""), kind_(kind), container_(container) {
  BindFrameTask<&Actor::RunTransform>(transformTask_, this, FrameTaskPriority::UPDATE_MODEL_TRANSFORM);
  ModelObjectContainer* models = container_ != nullptr ? container_->GetModelObjectContainer() : nullptr;
  model_ = factory != nullptr ? factory->Create(this, models)
                              : new (kSceneObjectCategory) ModelObject(this, models);
  if (container_ != nullptr) container_->AddActor(this);
  transformTask_.Link();
}

Actor::~Actor() {
  NotifyReleased();
  transformTask_.Unlink();
  delete character_;
  character_ = nullptr;
  if (schedule_ != nullptr) schedule_->DestroyAllScheduleObjects();
  RemoveAllEffects();
  if (model_ != nullptr) model_->ReleaseModel();
  if (container_ != nullptr) container_->RemoveActor(this);
  container_ = nullptr;
  delete schedule_;
  schedule_ = nullptr;
  delete effects_;
  effects_ = nullptr;
  delete vfxActor_;
  vfxActor_ = nullptr;
  delete model_;
  model_ = nullptr;
  delete references_;
  references_ = nullptr;
  if (attachment_ != nullptr) {
    while (!attachment_->children.empty()) {
      Actor* child = attachment_->children.front();
      child->Detach();
      // A child without attachment record of its own cannot take itself out.
      RemoveChild(child);
    }
    if (attachment_->parent != nullptr) attachment_->parent->RemoveChild(this);
    delete attachment_;
    attachment_ = nullptr;
  }
  delete transform_;
  transform_ = nullptr;
}

std::int32_t Actor::QueryGraphCount(std::uintptr_t argument) {
  return references_ != nullptr ? references_->QueryGraphCount(argument) : 0;
}
std::int32_t Actor::QueryGraph(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d) {
  return references_ != nullptr ? references_->QueryGraph(a, b, c, d) : 0;
}
std::int32_t Actor::GetCount() const {
  return references_ != nullptr ? references_->GetCount() : 0;
}
ResourceNode* Actor::GetAt(std::int32_t index) const {
  return references_ != nullptr ? references_->GetAt(index) : nullptr;
}
ResourceNode* Actor::Find(std::uint32_t type, const ResourceUid& id) {
  return references_ != nullptr ? references_->Find(type, id) : nullptr;
}
void Actor::Insert(ResourceNode* node, std::int32_t position) {
  if (references_ != nullptr) references_->Insert(node, position);
}
void Actor::Remove(ResourceNode* node) {
  if (references_ != nullptr) references_->Remove(node);
}
void Actor::Clear() {
  if (references_ != nullptr) references_->Clear();
}

bool Actor::CreateModelFromResource(ResourceNode* node, std::uint32_t drawMask, bool showAtOnce) {
  DeleteCharacterController();
  ReleaseModel();
  Insert(node, 0);
  if (!Dw::SceneGraph::IsKindOf(node, Dw::SceneGraph::Resource::ResourceRoot::kType)) return false;
  return model_ != nullptr && model_->CreateModelFromResources(node, false, drawMask, showAtOnce);
}

bool Actor::CreateModel(ResourceNode* const* nodes, std::int32_t count, std::uint32_t drawMask,
                        bool showAtOnce) {
  DeleteCharacterController();
  ReleaseModel();
  return model_ != nullptr && model_->CreateModel(nodes, count, false, drawMask, showAtOnce);
}

bool Actor::CreateModelFromReferences(std::uint32_t drawMask) {
  DeleteCharacterController();
  ReleaseModel();
  return model_ != nullptr && model_->CreateModelFromResources(nullptr, false, drawMask, false);
}

// A new model brings its own shape: the controller sized for the old one goes.
void Actor::DeleteCharacterController() {
  delete character_;
  character_ = nullptr;
}

void Actor::ReleaseModel() {
  if (schedule_ != nullptr) schedule_->DestroyAllScheduleObjects();
  RemoveAllEffects();
  if (model_ != nullptr) model_->ReleaseModel();
}

std::int32_t Actor::FindJoint(const char* name) const {
  return model_ != nullptr ? model_->FindJoint(name) : -1;
}

void Actor::GetJointWorldMatrix(Math::Matrix& out, std::int32_t joint) const {
  if (model_ != nullptr && model_->HasModel())
    model_->GetJointWorldMatrix(out, joint);
  else
    out.SetIdentity();
}

void Actor::GetJointMatrix(Math::Matrix& out, std::int32_t joint) const {
  if (model_ == nullptr)
    out.SetIdentity();
  else if (model_->HasModel())
    model_->GetJointMatrix(out, joint);
  else
    out = model_->GetWorldMatrix();
}

std::int32_t Actor::GetJointCount() const {
  return model_ != nullptr && model_->HasModel() ? model_->GetJointCount() : 0;
}

void Actor::GetJointBindMatrix(Math::Matrix& out, std::int32_t joint) const {
  if (model_ != nullptr && model_->HasModel())
    model_->GetJointBindMatrix(out, joint);
  else
    out.SetIdentity();
}

void Actor::SetJointMatrixRelative(std::int32_t joint, const Math::Matrix& matrix) {
  if (model_ != nullptr && model_->HasModel()) model_->SetJointMatrixRelative(joint, matrix);
}

void Actor::SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix) {
  if (model_ != nullptr && model_->HasModel()) model_->SetJointMatrix(joint, matrix);
}

void Actor::SetPosition(const Math::Vector& position) {
  if (character_ != nullptr) character_->WarpTo(position);
  if (model_ != nullptr) model_->SetPosition(position);
}

void Actor::SetPositionUnchecked(const Math::Vector& position) {
  if (character_ != nullptr) character_->WarpTo(position);
  if (model_ != nullptr) model_->SetPositionUnchecked(position);
}

void Actor::MoveTo(const Math::Vector& position) {
  const Math::Vector target = character_ != nullptr ? character_->RequestMoveTo(position) : position;
  if (model_ != nullptr) model_->SetPositionKeepMatrix(target);
}

void Actor::MoveToUnchecked(const Math::Vector& position) {
  const Math::Vector target = character_ != nullptr ? character_->RequestMoveTo(position) : position;
  if (model_ != nullptr) model_->SetPositionKeepMatrixUnchecked(target);
}

void Actor::SnapToController() {
  if (character_ == nullptr) return;
  Math::Vector position{};
  character_->SnapAndGetPosition(position);
  if (model_ != nullptr) model_->SetPositionKeepMatrix(position);
}

void Actor::GetPosition(Math::Vector& out) const {
  out = model_ != nullptr ? model_->GetPosition() : Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
}

void Actor::SetRotation(const Math::Vector& angles) {
  if (model_ != nullptr) model_->SetRotation(angles);
}

void Actor::GetScale(Math::Vector& out) const {
  out = model_ != nullptr ? model_->GetScale() : Math::Vector{1.0f, 1.0f, 1.0f, 1.0f};
}

void Actor::SetVisible(bool visible) {
  if (model_ != nullptr) model_->SetVisible(visible);
}

bool Actor::IsVisible() const {
  return model_ != nullptr && model_->IsVisible();
}

bool Actor::AttachTo(Actor* parent, std::int32_t joint, const Math::Vector& offsetPosition,
                     const Math::Vector& offsetRotation) {
  if (attachment_ == nullptr) return false;
  if (parent != nullptr && parent->GetUpdateLevel() + kLevelStep > kMaxUpdateLevel) return false;
  if (attachment_->parent != nullptr) attachment_->parent->RemoveChild(this);
  attachment_->parent = parent;
  attachment_->joint = joint;
  SetAttachOffsetPosition(offsetPosition);
  SetAttachOffsetRotation(offsetRotation);
  if (parent == nullptr) {
    SetUpdateLevel(0);
    if (model_ != nullptr) model_->SetParentNode(nullptr);
    return false;
  }
  if (level_ != parent->GetUpdateLevel() + kLevelStep) SetUpdateLevel(parent->GetUpdateLevel() + kLevelStep);
  parent->AddChild(this);
  if (model_ != nullptr) {
    ModelObject* parentModel = parent->GetModelObject();
    model_->SetParentNode(parentModel != nullptr ? parentModel->GetModelNode() : nullptr);
  }
  return true;
}

void Actor::Detach() {
  if (attachment_ == nullptr) return;
  if (attachment_->parent != nullptr) attachment_->parent->RemoveChild(this);
  attachment_->parent = nullptr;
  if (model_ != nullptr) model_->SetParentNode(nullptr);
  if (level_ != 0) SetUpdateLevel(0);
}

Actor* Actor::GetChild(std::int32_t index) const {
  if (attachment_ == nullptr || index < 0 || index >= GetChildCount()) return nullptr;
  return attachment_->children[static_cast<std::size_t>(index)];
}

std::int32_t Actor::GetChildCount() const {
  return attachment_ != nullptr ? static_cast<std::int32_t>(attachment_->children.size()) : 0;
}

void Actor::SetAttachOffsetPosition(const Math::Vector& v) {
  if (attachment_ != nullptr) attachment_->offsetPosition = {v.x, v.y, v.z, 1.0f};
}

void Actor::SetAttachOffsetRotation(const Math::Vector& v) {
  if (attachment_ != nullptr) attachment_->offsetRotation = {v.x, v.y, v.z, 0.0f};
}

void Actor::SetUpdateLevel(std::int32_t level) {
  level = std::clamp(level, 0, kMaxUpdateLevel);
  if (level == level_) return;
  ApplyUpdateLevel(level);
}

void Actor::ApplyUpdateLevel(std::int32_t level) {
  const std::int32_t shift = std::min(level + offset_, kMaxUpdateShift);
  transformTask_.Relink(FrameTaskPriority::UPDATE_MODEL_TRANSFORM + shift);
  if (character_ != nullptr) character_->RelinkTask(shift);
  if (schedule_ != nullptr) schedule_->RelinkTask(shift);
  if (model_ != nullptr) model_->SetUpdateLevel(shift);
  level_ = level;
  if (attachment_ != nullptr) {
    for (Actor* child : attachment_->children) child->SetUpdateLevel(level_ + kLevelStep);
  }
}

void Actor::SetUpdatePriorityOffset(std::uint8_t offset) {
  offset_ = offset;
  ApplyUpdateLevel(level_);  // relink every task with the new offset
}

ReferenceResource* Actor::CreateReferenceResource() {
  if (references_ == nullptr) {
    IWorld* world = container_ != nullptr ? container_->GetWorld() : nullptr;
    references_ = new (kSceneObjectCategory)
        ReferenceResource(world != nullptr ? world->GetResourceSceneGraph() : nullptr);
  }
  return references_;
}

ReferenceResource* Actor::AdoptReferenceResource(ReferenceResource* references) {
  if (references_ == nullptr) {
    references_ = references;
  } else if (references != references_) {
    delete references;
  }
  return references_;
}

ActorAttachment* Actor::CreateAttachment() {
  if (attachment_ == nullptr) attachment_ = new ActorAttachment();
  return attachment_;
}

ActorTransform* Actor::CreateTransformRecord() {
  if (transform_ == nullptr) transform_ = new ActorTransform();
  return transform_;
}

std::int32_t Actor::GetTransformIndex() const {
  return transform_ != nullptr ? transform_->index : -1;
}

void Actor::SetTransformPoint(const Math::Vector& point) {
  if (transform_ == nullptr) return;
  transform_->point = point;
  transform_->point.w = 1.0f;
}

void Actor::SetTransformDirection(const Math::Vector& direction) {
  if (transform_ == nullptr) return;
  transform_->direction = direction;
  transform_->direction.w = 0.0f;
}

Math::Vector Actor::GetTransformPoint() const {
  return transform_ != nullptr ? transform_->point : Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
}

Math::Vector Actor::GetTransformDirection() const {
  return transform_ != nullptr ? transform_->direction : Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
}

void Actor::RemoveAllEffects() {
  if (effects_ != nullptr) effects_->RemoveAllEffects();
}

IVfxContainer* Actor::CreateVfxContainer() {
  if (effects_ != nullptr) return nullptr;
  effects_ = new (kSceneObjectCategory) VfxContainer(this);
  return effects_;
}

IVfxContainer* Actor::GetVfxContainer() const {
  return effects_;
}

VfxActor* Actor::CreateVfxActor() {
  if (vfxActor_ == nullptr) {
    vfxActor_ = new (VfxActor::kMemoryCategory) VfxActor(GetName());
    if (vfxActor_ != nullptr) vfxActor_->SetOwner(this);
  }
  return vfxActor_;
}

void Actor::CreateComponents() {
  // The schedule controller and the model's motion and sound controllers
  // belong to other modules and are not made here.
  CreateVfxActor();
  CreateAttachment();
  CreateVfxContainer();
  CreateReferenceResource();
  if (model_ != nullptr) model_->EnableMotion();
}

bool Actor::AddActorListener(IActorListener* listener) {
  if (listener == nullptr || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
    return false;
  listeners_.push_back(listener);
  return true;
}

bool Actor::RemoveActorListener(IActorListener* listener) {
  auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  if (found == listeners_.end()) return false;
  listeners_.erase(found);
  return true;
}

void Actor::NotifyReleased() {
  const std::vector<IActorListener*> listeners = listeners_;
  for (IActorListener* listener : listeners) listener->OnActorReleased(this);
}

void Actor::UpdateModelTransform(Common::FrameTicks) {
  Actor* parent = GetAttachParent();
  if (parent != nullptr && model_ != nullptr) {
    if (level_ != parent->GetUpdateLevel() + kLevelStep)
      SetUpdateLevel(parent->GetUpdateLevel() + kLevelStep);
    Math::Matrix rotation;
    rotation.SetRotation(attachment_->offsetRotation);
    rotation.m[3][0] = attachment_->offsetPosition.x;
    rotation.m[3][1] = attachment_->offsetPosition.y;
    rotation.m[3][2] = attachment_->offsetPosition.z;
    rotation.m[3][3] = 1.0f;
    Math::Vector scale;
    GetScale(scale);
    Math::Matrix scaling;
    scaling.SetScaling(scale);
    Math::Matrix local;
    rotation.Multiply(local, scaling);  // S x R
    Math::Matrix reference;
    if (attachment_->joint >= 0)
      parent->GetJointMatrix(reference, attachment_->joint);
    else if (parent->GetModelObject() != nullptr)
      reference = parent->GetModelObject()->GetWorldMatrix();
    else
      reference.SetIdentity();
    Math::Matrix world;
    reference.Multiply(world, local);  // Local x Reference
    model_->SetWorldMatrix(world);
    SetPosition(Math::Vector{world.m[3][0], world.m[3][1], world.m[3][2], world.m[3][3]});
  } else if (character_ != nullptr) {
    character_->ApplyPendingMove();
    if (model_ != nullptr) model_->SetPosition(character_->GetBodyPosition());
  }
  if (model_ != nullptr) model_->Update();
}

Controllers::CharacterController* Actor::CreateCharacterController(
    Controllers::CharacterProxy* proxy, Controllers::ICollisionScene* const* sceneHolder) {
  if (character_ != nullptr) {
    delete proxy;
    return nullptr;
  }
  return AdoptCharacterController(new (Controllers::CharacterController::kCategory)
                                      Controllers::CharacterController(this, proxy, sceneHolder));
}

Controllers::CharacterController* Actor::AdoptCharacterController(
    Controllers::CharacterController* controller) {
  if (controller == nullptr) return nullptr;
  if (character_ != nullptr) {
    delete controller;
    return nullptr;
  }
  character_ = controller;
  character_->RelinkTask(std::min(level_ + offset_, kMaxUpdateShift));
  return character_;
}

Common::ISceneObject::ICharacterController* Actor::CreateDefaultCharacterController(
    Controllers::ICollisionScene* const* sceneHolder) {
  return CreateCharacterController(nullptr, sceneHolder);
}

Common::ISceneObject::ICharacterController* Actor::GetCharacterController() const {
  return character_;
}

Common::ISceneObject::ISoundController* Actor::CreateSoundController() {
  if (model_ == nullptr) return nullptr;
  if (model_->GetSoundController() == nullptr) model_->CreateSoundController();
  return model_->GetSoundController();
}

Common::ISceneObject::IPhysicsController* Actor::CreatePhysicsController() {
  if (model_ == nullptr) return nullptr;
  if (model_->GetPhysicsController() == nullptr) model_->CreatePhysicsController(nullptr);
  return model_->GetPhysicsController();
}

Common::ISceneObject::ISoundController* Actor::GetSoundController() const {
  return model_ != nullptr ? model_->GetSoundController() : nullptr;
}

Common::ISceneObject::IPhysicsController* Actor::GetPhysicsController() const {
  return model_ != nullptr ? model_->GetPhysicsController() : nullptr;
}

Controllers::ScheduleController* Actor::CreateScheduleController() {
  if (schedule_ != nullptr) return nullptr;
  schedule_ = new (Controllers::ScheduleController::kCategory) Controllers::ScheduleController(this);
  if (schedule_ != nullptr) schedule_->RelinkTask(std::min(level_ + offset_, kMaxUpdateShift));
  return schedule_;
}

void Actor::AddChild(Actor* child) {
  if (attachment_ != nullptr) attachment_->children.push_back(child);
}

void Actor::RemoveChild(Actor* child) {
  if (attachment_ == nullptr) return;
  auto found = std::find(attachment_->children.begin(), attachment_->children.end(), child);
  if (found != attachment_->children.end()) attachment_->children.erase(found);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
