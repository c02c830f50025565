#include "src/Lay/Default/External/Dw/LayDefaultModelObject.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Math/Aabb.h"

namespace Layout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace YORB::Ulka::Engine::Lay::Default::External::Dw {

namespace SO = Engine::Fw::SceneObject;

namespace {

SO::IActorContainer* WorldActors() {
  Layout::ILayoutWorld* layoutWorld = Parvel::API::GetLayoutWorld();
  SO::IWorld* world = layoutWorld != nullptr ? layoutWorld->GetEngineWorld() : nullptr;
  return world != nullptr ? world->GetActorContainer() : nullptr;
}

std::int32_t ActorKindOf(std::uint32_t baseType) {
  switch (baseType) {
    case Layout::BaseObjectType::kBGChip:
      return LayDefaultModelObject::kBGChipActorKind;
    case Layout::BaseObjectType::kBGParts:
      return LayDefaultModelObject::kBGPartsActorKind;
    case Layout::BaseObjectType::kCharacter:
      return LayDefaultModelObject::kCharacterActorKind;
    default:
      return LayDefaultModelObject::kOtherActorKind;
  }
}

// The last 15 characters of a name, zero-padded into 16 bytes.
void NameKey(char (&out)[LayDefaultModelObject::kAnimationNameSize], const char* name) {
  std::memset(out, 0, sizeof(out));
  if (name == nullptr) return;
  const std::size_t length = std::strlen(name);
  const std::size_t keep = std::min(length, LayDefaultModelObject::kAnimationNameSize - 1);
  std::memcpy(out, name + (length - keep), keep);
}

}  // namespace

LayDefaultModelObject::~LayDefaultModelObject() {
  Release();
}

SO::ModelObject* LayDefaultModelObject::GetModelObject() const {
  return actor_ != nullptr ? actor_->GetModelObject() : nullptr;
}

SO::MotionController* LayDefaultModelObject::GetController() const {
  SO::ModelObject* model = GetModelObject();
  return model != nullptr ? model->GetMotionController() : nullptr;
}

Engine::Dw::Renderer::DrawableObject* LayDefaultModelObject::GetNode() const {
  SO::ModelObject* model = GetModelObject();
  return model != nullptr ? dynamic_cast<Engine::Dw::Renderer::DrawableObject*>(model->GetModelNode())
                          : nullptr;
}

void LayDefaultModelObject::DestroyActor() {
  if (actor_ == nullptr) return;
  SO::Actor* actor = actor_;
  actor_ = nullptr;
  actor->RemoveActorListener(this);
  if (SO::IActorContainer* container = actor->GetActorContainer())
    container->DestroyActor(actor);
  else
    delete actor;
}

bool LayDefaultModelObject::SetupModel(Layout::ResourceNode* resource,
                                       Layout::ILayoutInstanceObject* instance, const Math::Matrix& parent) {
  if (resource == nullptr) return false;
  resource_ = resource;
  SO::IActorContainer* actors = WorldActors();
  if (actors == nullptr) return false;
  DestroyActor();
  animations_.clear();
  const Layout::ILayoutBaseObject* base = instance != nullptr ? instance->GetBaseObject() : nullptr;
  const std::int32_t kind = ActorKindOf(base != nullptr ? base->GetType() : 0);
  // The layout's instance properties offer no shadow query yet: every model casts shadows.
  const bool shadow = true;
  const char* name = instance != nullptr && instance->GetName() != nullptr ? instance->GetName() : "";
  actor_ = actors->CreateActor(name, kind);
  if (actor_ == nullptr) return true;
  actor_->CreateModelFromResource(resource, 0, false);
  // The drawable plays the layout's animations: the model needs its motion
  // controller (over the node's skeleton), which the model object makes on request.
  if (SO::ModelObject* model = actor_->GetModelObject()) model->CreateMotionController(nullptr);
  actor_->AddActorListener(this);
  actor_->SetVisible(instance != nullptr && instance->IsVisible());
  SetTransform(Layout::Kinds::InstanceWorld(instance, &parent));
  if (Engine::Dw::Renderer::DrawableObject* node = GetNode()) {
    std::uint8_t& state = node->GetFrameworkFields().mapStateBits;
    state = shadow ? static_cast<std::uint8_t>(state | kShadowBit)
                   : static_cast<std::uint8_t>(state & ~kShadowBit);
  }
  return true;
}

void LayDefaultModelObject::Release() {
  DestroyActor();
  animations_.clear();
  resource_ = nullptr;
}

void LayDefaultModelObject::SetTransform(const Math::Matrix& matrix) {
  matrix_ = matrix;
  SO::ModelObject* model = GetModelObject();
  if (model == nullptr) return;
  model->SetWorldMatrix(matrix);
  SO::IModelNode* node = model->GetModelNode();
  if (node == nullptr) return;
  node->SetWorldMatrix(matrix);
  Math::Vector minimum, maximum;
  model->GetBoundingBox(minimum, maximum);
  const Math::Vector middle{(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f,
                            (minimum.z + maximum.z) * 0.5f, 1.0f};
  Math::Vector centre;
  matrix.TransformPointAffine(centre, middle);
  node->SetWorldBoundsCentre(centre);
}

std::uint32_t LayDefaultModelObject::GetInstanceState() const {
  SO::ModelObject* model = GetModelObject();
  return model != nullptr ? model->GetBlendState() : 0;
}

void LayDefaultModelObject::ChangeState(std::uint32_t state, std::uint32_t next, std::uint32_t mode,
                                        float time) {
  SO::ModelObject* model = GetModelObject();
  if (model == nullptr) return;
  // The model object's blend has one form: from a source state to a target
  // state over a time; the mode names none of its choices.
  (void)mode;
  if (next != 0 && time > 0.0f) {
    model->SetBlendSourceState(state);
    model->StartFade(time, next);
  } else {
    model->SetStateAtOnce(state);
  }
}

void LayDefaultModelObject::SetDrawFlagBit(std::uint32_t bit, bool on) {
  Engine::Dw::Renderer::DrawableObject* node = GetNode();
  if (node == nullptr || bit >= 32) return;
  std::uint32_t& flags = node->GetFrameworkFields().mapFlagBits;
  flags = on ? (flags | (1u << bit)) : (flags & ~(1u << bit));
}

void LayDefaultModelObject::SetDrawFlag(std::uint32_t index, bool on) {
  constexpr std::uint32_t kHideFlag = 5;
  if (index >= 1 && index < kHideFlag)
    SetDrawFlagBit(index - 1 + kFirstDrawFlagBit, on);
  else if (index == kHideFlag)
    SetHidden(on);
}

void LayDefaultModelObject::SetDrawGroup(std::uint8_t group) {
  if (GetNode() != nullptr) drawGroup_ = group;
}

void LayDefaultModelObject::SetDrawMode(std::uint8_t value) {
  if (GetNode() != nullptr && (value & kDrawModeValid) != 0) drawMode_ = value & kDrawModeMask;
}

void LayDefaultModelObject::SetHidden(bool hidden) {
  if (SO::ModelObject* model = GetModelObject()) model->SetVisible(!hidden);
}

void LayDefaultModelObject::SetDrawEnvironment(const std::uint8_t* environment) {
  if (SO::ModelObject* model = GetModelObject())
    model->SetDrawEnv(reinterpret_cast<std::uintptr_t>(environment));
}

std::int32_t LayDefaultModelObject::AddAnimation(Layout::ResourceNode* animation) {
  SO::MotionController* controller = GetController();
  if (controller == nullptr) return -1;
  const std::int32_t handle = controller->CreateMotion(animation);
  animations_.emplace_back(handle, animation);
  return handle;
}

bool LayDefaultModelObject::RemoveAnimation(std::int32_t handle) {
  SO::MotionController* controller = GetController();
  if (controller == nullptr) return false;
  const auto found = std::find_if(animations_.begin(), animations_.end(),
                                  [handle](const auto& pair) { return pair.first == handle; });
  if (found != animations_.end()) animations_.erase(found);
  if (IsValidHandle(handle)) controller->DestroyMotion(handle);
  return true;
}

void LayDefaultModelObject::ClearAnimations() {
  animations_.clear();
  if (SO::MotionController* controller = GetController()) controller->DestroyAllMotions();
}

std::int32_t LayDefaultModelObject::GetAnimationHandle(std::uint32_t index) const {
  return index < animations_.size() ? animations_[index].first : -1;
}

std::int32_t LayDefaultModelObject::FindAnimation(std::uint32_t typeCode, const char* name16) const {
  if (name16 == nullptr) return -1;
  for (const auto& [handle, resource] : animations_) {
    if (resource == nullptr || resource->GetType() != typeCode) continue;
    char key[kAnimationNameSize];
    NameKey(key, resource->GetName());
    if (std::memcmp(key, name16, kAnimationNameSize) == 0) return handle;
  }
  return -1;
}

void LayDefaultModelObject::PlayAnimation(std::int32_t handle, std::uint32_t flags) {
  SO::MotionController* controller = GetController();
  if (controller == nullptr || !IsValidHandle(handle)) return;
  controller->PlayMotion(handle, static_cast<std::uint8_t>(flags & 0xFFu));
}

bool LayDefaultModelObject::IsAnimationPlaying(std::int32_t handle) const {
  SO::MotionController* controller = GetController();
  if (controller == nullptr || !IsValidHandle(handle)) return false;
  const auto playing = [handle](const SO::MotionController::Entry& e) { return e.index == handle; };
  const auto& first = controller->GetFirstList();
  const auto& second = controller->GetSecondList();
  const bool listed =
      std::any_of(first.begin(), first.end(), playing) || std::any_of(second.begin(), second.end(), playing);
  const Engine::Common::ISceneObject::IMotionLayerController* motion = controller->GetMotion(handle);
  return listed && motion != nullptr && !motion->IsEnded();
}

void LayDefaultModelObject::StopAnimation(std::int32_t handle) {
  SO::MotionController* controller = GetController();
  if (controller != nullptr && IsValidHandle(handle)) controller->StopMotion(handle);
}

void LayDefaultModelObject::StopAllAnimations() {
  if (SO::MotionController* controller = GetController()) controller->ClearPlayList();
}

void LayDefaultModelObject::SetAnimationRate(std::int32_t handle, float rate) {
  SO::MotionController* controller = GetController();
  auto* motion = controller != nullptr
                     ? static_cast<SO::MotionLayerController*>(controller->GetMotion(handle))
                     : nullptr;
  if (motion == nullptr) return;
  if (rate < 0.0f)
    motion->ResetLayerSpeed();
  else
    motion->SetLayerSpeed(rate);
}

float LayDefaultModelObject::GetAnimationRate(std::int32_t handle) const {
  SO::MotionController* controller = GetController();
  const auto* motion = controller != nullptr
                           ? static_cast<SO::MotionLayerController*>(controller->GetMotion(handle))
                           : nullptr;
  return motion != nullptr ? motion->GetLayerSpeed() : 0.0f;
}

void LayDefaultModelObject::SetAnimationLoop(std::int32_t handle, std::uint32_t value) {
  SO::MotionController* controller = GetController();
  if (Engine::Common::ISceneObject::IMotionLayerController* motion =
          controller != nullptr ? controller->GetMotion(handle) : nullptr)
    motion->SetLoop(value != 0);
}

void LayDefaultModelObject::SetAnimationTimeScale(float scale) {
  if (SO::MotionController* controller = GetController()) controller->SetSpeed(scale);
}

void LayDefaultModelObject::SetSuspended(bool suspended) {
  if (suspended) {
    if (++suspendCount_ > 1) return;
  } else {
    if (--suspendCount_ > 0) return;
  }
  const bool on = !suspended;
  if (SO::MotionController* controller = GetController()) controller->SetUpdateEnabled(on);
  if (SO::ModelObject* model = GetModelObject()) model->SetUpdateEnabled(on);
  if (SO::Controllers::ScheduleController* schedule =
          actor_ != nullptr ? actor_->GetScheduleController() : nullptr)
    schedule->SetEnabled(on);
}

bool LayDefaultModelObject::SetSubModelFlag(const char* name, bool on) {
  Engine::Dw::Renderer::DrawableObject* node = GetNode();
  Engine::Dw::Renderer::ModelInstanceNode* instance =
      node != nullptr && name != nullptr ? node->FindModelInstance(name) : nullptr;
  if (instance == nullptr) return false;
  constexpr std::uint8_t kBit = Engine::Dw::Renderer::ModelInstanceNode::kEnabled;
  instance->flags = on ? static_cast<std::uint8_t>(instance->flags | kBit)
                       : static_cast<std::uint8_t>(instance->flags & ~kBit);
  return true;
}

bool LayDefaultModelObject::SetMeshFlags(std::uint32_t flag) {
  Engine::Dw::Renderer::DrawableObject* node = GetNode();
  if (node == nullptr) return false;
  node->SetMeshFeatureBits(flag == 1);
  return true;
}

bool LayDefaultModelObject::GetLocalBounds(Math::Vector& minimum, Math::Vector& maximum) const {
  SO::ModelObject* model = GetModelObject();
  if (model == nullptr) return false;
  model->GetBoundingBox(minimum, maximum);
  return true;
}

bool LayDefaultModelObject::GetWorldBounds(Math::Vector& minimum, Math::Vector& maximum) const {
  Math::Vector localMin, localMax;
  if (!GetLocalBounds(localMin, localMax)) return false;
  Math::AABB box;
  Math::TransformAABB(localMin, localMax, box, matrix_);
  minimum = box.min;
  maximum = box.max;
  return true;
}

bool LayDefaultModelObject::IsVisible() const {
  return actor_ != nullptr && actor_->IsVisible();
}

void LayDefaultModelObject::SetVisible(bool visible) {
  if (actor_ != nullptr) actor_->SetVisible(visible);
}

void LayDefaultModelObject::OnActorReleased(SO::Actor* actor) {
  if (actor != actor_ || actor_ == nullptr) return;
  actor_->RemoveActorListener(this);
  actor_ = nullptr;
}

std::int32_t LayDefaultModelObject::MotionContainer::AddMotion(Layout::ResourceNode* resource) {
  const std::int32_t handle = owner_.AddAnimation(resource);
  owner_.PlayAnimation(handle, 0);
  return handle;
}

void LayDefaultModelObject::MotionContainer::SetSecondSetting(std::int32_t index, std::uint8_t value) {
  SO::MotionController* controller = owner_.GetController();
  if (Engine::Common::ISceneObject::IMotionLayerController* motion =
          controller != nullptr ? controller->GetMotion(index) : nullptr)
    motion->SetLayerOption(value != 0);
}

void LayDefaultModelObject::MotionContainer::SetPosition(std::int32_t index, float frames) {
  SO::MotionController* controller = owner_.GetController();
  if (Engine::Common::ISceneObject::IMotionLayerController* motion =
          controller != nullptr ? controller->GetMotion(index) : nullptr)
    motion->SetFrame(frames);
}

Layout::ILayoutDrawable* LayDefaultModelObjectFactory::CreateDrawable() {
  return new (LayDefaultModelObject::kCategory) LayDefaultModelObject();
}

bool RegisterLayDefaultModelObjectFactory() {
  Parvel::Display::ILayoutDisplayManager* display = Parvel::API::GetLayoutDisplayManager();
  if (display == nullptr) return false;
  auto* factory = new (LayDefaultModelObjectFactory::kFrameworkCategory) LayDefaultModelObjectFactory();
  if (factory == nullptr) return false;
  if (display->RegisterDrawableFactory(factory)) return true;
  delete factory;
  return false;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw
