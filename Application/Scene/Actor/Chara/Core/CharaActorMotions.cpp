#include "Application/Scene/Actor/Chara/Core/CharaActorMotions.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Application/Scene/Actor/Chara/Cib/CibBody.h"
#include "Application/Scene/Actor/Chara/Cib/CibMotion.h"
#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Movement/CharaActionRequest.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/SceneGraph/DagNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Fw/SceneObject/CurveObject.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Fw/SceneObject/ScheduleController.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
using ScheduleController = YORB::Ulka::Engine::Fw::SceneObject::Controllers::ScheduleController;
using MotionCurve = YORB::Ulka::Engine::Fw::SceneObject::Controllers::MccObject;
constexpr std::int32_t kMaxPriority = 255;

// The type of motion-curve schedules: the constant 'mcb', whose bytes read "bcm".
constexpr std::uint32_t kTypeMotionSchedule = ScheduleController::kMotionCurveType;
// The engine's animation resources ("btm"), which a model's motion
// controller plays itself.
constexpr std::uint32_t kTypeModelMotion = YORB::Ulka::Engine::Dw::Animation::kTypeAnimation;
constexpr std::size_t kResourceNameSize = 16;
// The settings record's switch that asks for a rate divided by the scale.
constexpr std::uint32_t kScaleCorrectedBit = 1u << 31;
constexpr std::uint32_t kMagicRightChannel = 7;
constexpr std::uint32_t kMagicLeftChannel = 8;
constexpr std::uint32_t kMagicRightKind = 111;
constexpr std::uint32_t kMagicLeftKind = 112;
constexpr std::uint32_t kMagicPairIndex = 2;

// A 16-byte resource name as the look-up key: at most 15 characters.
Res::ResourceUid NameKey(const char* name) {
  char text[kResourceNameSize] = {};
  std::memcpy(text, name, strnlen(name, kResourceNameSize - 1));
  return Res::ResourceUid::FromText(text);
}

}  // namespace

// --- One playing schedule ---------------------------------------------------

CharaScheduleMotion::CharaScheduleMotion(CharaSchedule* schedule)
    : schedule_(schedule), motion_(dynamic_cast<ISO::IMccObject*>(schedule)) {}

void CharaScheduleMotion::SetPriority(std::int32_t priority) {
  const auto order = static_cast<std::uint8_t>(std::clamp(priority, 0, kMaxPriority));
  if (order == schedule_->GetPriority()) return;
  schedule_->SetPriority(order);
  // The engine's motion curve hands its blend order to the motion when it
  // starts playing: a playing one is played again under the new order.
  auto* curve = dynamic_cast<MotionCurve*>(schedule_);
  if (curve != nullptr && schedule_->GetState() == CharaSchedule::kPlaying)
    curve->ChangePriorityOffset(curve->GetPriorityOffset());
}

void CharaScheduleMotion::SetWeight(float weight) {
  if (motion_ != nullptr) motion_->SetWeight(weight);
}

void CharaScheduleMotion::SetRate(float rate) {
  schedule_->SetSpeed(rate);
}

void CharaScheduleMotion::SetLoop(bool loop) {
  schedule_->SetLoop(loop);
}

void CharaScheduleMotion::SetPlayMode(std::int32_t mode) {
  switch (mode) {
    case kPlay:
      schedule_->SetState(CharaSchedule::kPlaying);
      return;
    case kStop:
      schedule_->SetState(CharaSchedule::kPaused);
      return;
    default:
      return;
  }
}

void CharaScheduleMotion::SetFrame(float frame) {
  schedule_->SetTime(YORB::Ulka::Engine::Common::FrameTicks(
      static_cast<std::int64_t>(frame * static_cast<float>(kTicksPerFrame))));
}

float CharaScheduleMotion::GetFrame() const {
  const std::int64_t ticks = schedule_->GetTime().GetTicks();
  return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(kTicksPerFrame));
}

float CharaScheduleMotion::GetLength() const {
  const std::int64_t ticks = schedule_->GetLength().GetTicks();
  return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(kTicksPerFrame));
}

// --- One motion on the model's controller ----------------------------------

CharaModelMotion::CharaModelMotion(ControllerSource source, MotionController* controller, std::int32_t index,
                                   const ResourceNode* resource)
    : source_(std::move(source)), controller_(controller), index_(index), resource_(resource) {}

CharaModelMotion::~CharaModelMotion() {
  Drop();
}

bool CharaModelMotion::IsFrom(const ResourceNode* tree) const {
  if (tree == nullptr) return false;
  for (const YORB::Ulka::Engine::Dw::SceneGraph::DagNode* node = resource_; node != nullptr;
       node = node->GetParent())
    if (node == tree) return true;
  return false;
}

void CharaModelMotion::Drop() {
  if (Layer() != nullptr) {
    controller_->StopMotion(index_);
    controller_->DestroyMotion(index_);
  }
  index_ = -1;
  resource_ = nullptr;
}

ISO::IMotionLayerController* CharaModelMotion::Layer() const {
  if (controller_ == nullptr || index_ < 0) return nullptr;
  if (!source_ || source_() != controller_) return nullptr;
  return controller_->GetMotion(index_);
}

void CharaModelMotion::ApplySpeed() const {
  if (ISO::IMotionLayerController* layer = Layer()) layer->SetLayerSpeed(held_ ? 0.0f : rate_);
}

void CharaModelMotion::SetPriority(std::int32_t priority) {
  const auto order = static_cast<std::uint8_t>(std::clamp(priority, 0, kMaxPriority));
  if (order == priority_) return;
  priority_ = order;
  // The controller takes the order when a motion starts playing: a playing
  // one is played again under the new order, from the frame it stood at.
  ISO::IMotionLayerController* layer = Layer();
  if (!playing_ || layer == nullptr) return;
  const float frame = layer->GetFrame();
  controller_->PlayMotion(index_, priority_);
  layer->SetFrame(frame);
}

void CharaModelMotion::SetWeight(float weight) {
  ISO::IMotionLayerController* layer = Layer();
  if (layer == nullptr) return;
  for (std::int32_t channel = 0; channel < layer->GetChannelCount(); ++channel)
    layer->SetChannelWeight(channel, weight);
}

void CharaModelMotion::SetRate(float rate) {
  rate_ = rate;
  ApplySpeed();
}

void CharaModelMotion::SetLoop(bool loop) {
  if (ISO::IMotionLayerController* layer = Layer()) layer->SetLoop(loop);
}

void CharaModelMotion::SetPlayMode(std::int32_t mode) {
  if (Layer() == nullptr) return;
  switch (mode) {
    case kPlay:
      held_ = false;
      ApplySpeed();
      if (!playing_) controller_->PlayMotion(index_, priority_);
      playing_ = true;
      return;
    case kStop:
      held_ = true;
      ApplySpeed();
      return;
    default:
      return;
  }
}

void CharaModelMotion::SetFrame(float frame) {
  if (ISO::IMotionLayerController* layer = Layer()) layer->SetFrame(frame);
}

float CharaModelMotion::GetFrame() const {
  const ISO::IMotionLayerController* layer = Layer();
  return layer != nullptr ? layer->GetFrame() : 0.0f;
}

float CharaModelMotion::GetLength() const {
  const ISO::IMotionLayerController* layer = Layer();
  return layer != nullptr ? layer->GetEndFrame() : 0.0f;
}

// --- The character's motion host --------------------------------------------

CharaActorMotionHost::~CharaActorMotionHost() = default;

bool CharaActorMotionHost::HasMotion(const char* name) const {
  return owner_.HasMotionResource(name) || owner_.FindModelMotionResource(name) != nullptr;
}

Chara::Motion::CharaMotionObject* CharaActorMotionHost::StartMotion(const char* name) {
  if (CharaSchedule* schedule = owner_.StartMotionSchedule(name)) {
    live_.push_back(std::make_unique<CharaScheduleMotion>(schedule));
    return live_.back().get();
  }
  // No schedule of the name (or none could be made): a "btm" motion of the
  // name plays on the model's own motion controller, as the motion the
  // layers drive.
  Res::ResourceNode* motion = owner_.FindModelMotionResource(name);
  if (motion == nullptr) return nullptr;
  CharaActor& owner = owner_;
  CharaModelMotion::ControllerSource source = [&owner]() -> CharaModelMotion::MotionController* {
    auto* model = owner.GetModelObject();
    return model != nullptr ? model->GetMotionController() : nullptr;
  };
  CharaModelMotion::MotionController* controller = source();
  if (controller == nullptr) return nullptr;
  const std::int32_t index = controller->CreateMotion(motion);
  if (index < 0) return nullptr;
  modelMotions_.push_back(std::make_unique<CharaModelMotion>(std::move(source), controller, index, motion));
  return modelMotions_.back().get();
}

void CharaActorMotionHost::StopMotion(Chara::Motion::CharaMotionObject* motion) {
  const auto model =
      std::find_if(modelMotions_.begin(), modelMotions_.end(),
                   [motion](const std::unique_ptr<CharaModelMotion>& m) { return m.get() == motion; });
  if (model != modelMotions_.end()) {
    modelMotions_.erase(model);
    return;
  }
  const auto it =
      std::find_if(live_.begin(), live_.end(),
                   [motion](const std::unique_ptr<CharaScheduleMotion>& m) { return m.get() == motion; });
  if (it == live_.end()) return;
  CharaSchedule* schedule = (*it)->GetSchedule();
  live_.erase(it);
  owner_.StopHandle(schedule);
}

void CharaActorMotionHost::DropModelMotionsFrom(const Res::ResourceNode* tree) {
  for (const std::unique_ptr<CharaModelMotion>& motion : modelMotions_)
    if (motion->IsFrom(tree)) motion->Drop();
}

bool CharaActorMotionHost::FindMotionSettings(const char* name,
                                              Chara::Motion::CharaMotionSettings& out) const {
  auto* record = dynamic_cast<Cib::RecordNode*>(owner_.FindCharaResource(Cib::kTypeCibt, name));
  if (record == nullptr) return false;
  const Cib::Cibt settings(record);
  // The reader names byte 17 its first value and byte 16 its second.
  std::uint8_t byte17 = 0;
  std::uint8_t byte16 = 0;
  bool flag = false;
  Cib::NameText matched{};
  if (!settings.Find(name, byte17, byte16, flag, matched)) return false;
  out.blend = byte16;
  out.easing = byte17;
  out.shortFade = flag;
  return true;
}

bool CharaActorMotionHost::IsTemplateScaleCorrected() const {
  return (owner_.GetMove().GetCurrentTemplate().packed & kScaleCorrectedBit) != 0;
}

bool CharaActorMotionHost::IsCutActive() const {
  return owner_.IsCutPlaying();
}

float CharaActorMotionHost::GetScaleY() const {
  CharaActor::Vector scale{};
  owner_.GetScale(scale);
  return scale.y;
}

// --- The character's schedules ---------------------------------------------

CharaActor::ResourceNode* CharaActor::FindCharaResource(std::uint32_t type, const char* name) const {
  if (name == nullptr) return nullptr;
  const Res::ResourceUid key = NameKey(name);
  if (ResourceNode* root = GetActorResourceRoot()) {
    ResourceNode::NodeList nodes;
    root->CollectByType(nodes, type, true);
    for (ResourceNode* node : nodes) {
      if (ResourceNode::Matches(key, node, type)) return node;
    }
  }
  // Resources a cut lent to the character.
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    ResourceNode* node = GetAt(i);
    if (ResourceNode::Matches(key, node, type)) return node;
  }
  return nullptr;
}

CharaActor::ResourceNode* CharaActor::FindModelMotionResource(const char* name) const {
  if (ResourceNode* direct = FindCharaResource(kTypeModelMotion, name)) return direct;
  if (name == nullptr) return nullptr;
  const Res::ResourceUid key = NameKey(name);
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    ResourceNode* package = GetAt(i);
    if (package == nullptr) continue;
    ResourceNode::NodeList nodes;
    package->CollectByType(nodes, kTypeModelMotion, true);
    for (ResourceNode* node : nodes) {
      if (ResourceNode::Matches(key, node, kTypeModelMotion)) return node;
    }
  }
  return nullptr;
}

CharaActor::ResourceNode* CharaActor::FindMotionResource(const char* name) const {
  return FindCharaResource(kTypeMotionSchedule, name);
}

CharaSchedule* CharaActor::StartMotionSchedule(const char* name) {
  return PlayHandle(FindMotionResource(name));
}

CharaSchedule* CharaActor::MakeSchedule(ResourceNode* resource) {
  if (resource == nullptr) return nullptr;
  if (scheduleRunner_ != nullptr) return scheduleRunner_->Make(resource);
  ScheduleController* schedules = CreateTalmereScheduleController();
  return schedules != nullptr ? schedules->CreateScheduleObject(resource) : nullptr;
}

CharaSchedule* CharaActor::PlayHandle(ResourceNode* resource) {
  CharaSchedule* schedule = MakeSchedule(resource);
  if (schedule != nullptr) schedule->SetState(CharaSchedule::kPlaying);
  return schedule;
}

void CharaActor::StopHandle(CharaSchedule*& handle) {
  if (handle == nullptr) return;
  if (scheduleRunner_ != nullptr) {
    scheduleRunner_->Stop(handle);
  } else if (ScheduleController* schedules = GetScheduleController()) {
    schedules->DestroyScheduleObject(handle);
  }
  handle = nullptr;
}

std::uint32_t CharaActor::GetSubMotionSplit() const {
  if (cibb_ == nullptr || cibc_ == nullptr) return 0;
  return cibb_->GetOption(Cib::Cibb::Option::kSubMotionSplit);
}

std::uint32_t CharaActor::GetSubMotionMask() const {
  return cibb_ != nullptr ? cibb_->GetOption(Cib::Cibb::Option::kSubMotionMask) : 0;
}

bool CharaActor::GetIdleName(std::uint32_t row, std::uint32_t column, Chara::Motion::MotionName& out) const {
  if (cibc_ == nullptr) return false;
  Cib::NameText text{};
  if (!cibc_->GetIdleName(row, column, text)) return false;
  out = Chara::Motion::MakeMotionName(text);
  return true;
}

void CharaActor::MagicPair() {
  actions_.QueueAction(Chara::Movement::CharaActionRequest::MakeOwn(
      kMagicRightChannel, GetId(), Chara::Movement::MakeActionId(kMagicRightKind, 0, kMagicPairIndex)));
  actions_.QueueAction(Chara::Movement::CharaActionRequest::MakeOwn(
      kMagicLeftChannel, GetId(), Chara::Movement::MakeActionId(kMagicLeftKind, 0, kMagicPairIndex)));
}

}  // namespace Application::Scene::Actor::Chara::Core
