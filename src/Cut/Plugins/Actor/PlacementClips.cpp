#include "src/Cut/Plugins/Actor/PlacementClips.h"

#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Plugins/Listeners/ICutBGListener.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Cut/Plugins/Listeners/ICutMotionListener.h"
#include "src/Cut/Plugins/Listeners/ICutScheduleListener.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {

std::uint8_t VersionOf(const Scheduler::ClipBase& clip) {
  return clip.GetClipType() != nullptr ? clip.GetClipType()->attribute : 0;
}

bool IsValid(Scheduler::IScheduleActor* actor) {
  return actor != nullptr && actor->HasSceneObject();
}

Math::Vector Vector3(const RecordView& record, std::size_t at, float w) {
  return Math::Vector{record.F32(at), record.F32(at + 4), record.F32(at + 8), w};
}

const char* CutString(const ClipParameter& parameter, std::int32_t index) {
  if (index < 0 || parameter.scheduler == nullptr || parameter.scheduler->GetCutData() == nullptr)
    return nullptr;
  return parameter.scheduler->GetCutData()->GetString(index);
}

}  // namespace

// PushPopClip.

PushPopClip::PushPopClip(const std::uint8_t* data, const Scheduler::ClipType* type)
    : BaseClipImpl(data, type), info_(new (kCategory) PushPopActorInfo) {}

PushPopClip::~PushPopClip() {
  delete info_;
}

std::int32_t PushPopClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}

void PushPopClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  pushed_ = false;
  ICutCharacterListener* character = CharacterListenerOf(*this);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  if (character == nullptr || !IsValid(actor)) {
    SetFinishRequest(true);
    return;
  }
  if (RecordView(*this).U8(20) != 0) SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kRunPastEnd));
  if (info_ == nullptr) return;
  character->GetTranslation(&info_->translation, this, actor);
  character->GetRotation(&info_->rotation, this, actor);
  character->GetScale(&info_->scale, this, actor);
  info_->visible = character->IsObjectShown(this, actor) ? 1 : 0;
  pushed_ = true;
}

void PushPopClip::OnExit(const ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  if (!pushed_ || info_ == nullptr || character == nullptr || !IsValid(actor)) return;
  character->SetTranslation(this, actor, info_->translation, true);
  character->SetRotation(this, actor, info_->rotation);
  character->SetScale(this, actor, info_->scale);
  character->ShowObject(this, actor, info_->visible != 0);
}

// SetGlobalPosClip.

namespace {
constexpr std::size_t kUseRotation = 17;
constexpr std::size_t kUseScale = 18;
constexpr std::size_t kFromLayout = 19;
constexpr std::uint16_t kNoName = 0xFFFF;
}  // namespace

const std::uint8_t* SetGlobalPosClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(SETGLOBALPOS_CLIP_DATA));
}

void SetGlobalPosClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutBGListener* background = BGListenerOf(*this);
  ICutScheduleListener* schedule = ScheduleListenerOf(*this);
  if (background == nullptr || schedule == nullptr) return;
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  const RecordView record(*this);
  const std::uint8_t version = VersionOf(*this);
  Math::Vector translation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector scale{1.0f, 1.0f, 1.0f, 1.0f};
  const bool useRotation = record.U8(kUseRotation) != 0;
  const bool useScale = record.U8(kUseScale) != 0;
  const bool fromLayout = version >= 1 && record.U8(kFromLayout) != 0;

  auto fromObject = [&](std::size_t nameAt, std::size_t blockAt) {
    const std::uint16_t index = record.U16(nameAt);
    if (index == kNoName) return;
    const char* name = CutString(parameter, index);
    if (name == nullptr) return;
    background->GetBGTransform(this, actor, record.TextOrEmpty(blockAt), name, translation, rotation, scale);
  };
  auto fromValues = [&](std::size_t t, std::size_t r, std::size_t s) {
    translation = Vector3(record, t, 1.0f);
    if (useRotation) rotation = Vector3(record, r, 1.0f);
    if (useScale) scale = Vector3(record, s, 1.0f);
  };

  if (version < 2) {
    if (fromLayout)
      fromObject(20, 24);
    else
      fromValues(20, 32, 44);
  } else {
    if (fromLayout)
      fromObject(36, 40);
    else
      fromValues(36, 48, 60);
    const Math::Vector offset = Vector3(record, 20, 0.0f);
    translation.x = static_cast<float>(static_cast<double>(translation.x) + offset.x);
    translation.y = static_cast<float>(static_cast<double>(translation.y) + offset.y);
    translation.z = static_cast<float>(static_cast<double>(translation.z) + offset.z);
  }

  Math::Matrix s, r, t, sr, m;
  s.SetScaling(scale);
  r.SetRotation(rotation);
  t.SetTranslation(translation);
  r.Multiply(sr, s);  // s then r
  t.Multiply(m, sr);  // then t
  schedule->SetScheduleBase(this, actor != nullptr ? actor->GetSceneObject() : nullptr, parameter.scheduler,
                            m);
}

// ConstrainClip.

namespace {
constexpr std::size_t kConstrainTarget = 16;
constexpr std::size_t kConstrainTranslation = 20;
constexpr std::size_t kConstrainRotation = 32;
constexpr std::size_t kConstrainNameInline = 56;
constexpr std::size_t kConstrainShortName = 64;
constexpr std::size_t kConstrainNameOffset = 60;
constexpr std::size_t kConstrainLongName = 68;
}  // namespace

const std::uint8_t* ConstrainClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(CONSTRAIN_CLIP_DATA));
}

void ConstrainClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (character == nullptr) return;
  const RecordView record(*this);
  const std::int32_t targetIndex = record.I32(kConstrainTarget);
  if (targetIndex < 0) return;
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  Scheduler::IScheduleActor* target = parameter.GetActor(targetIndex);
  const char* joint = nullptr;
  if (record.U8(kConstrainNameInline) != 0) {
    joint = record.Text(kConstrainShortName);
  } else {
    const std::int32_t extra = record.I32(kConstrainNameOffset);
    if (extra >= 0) joint = record.Text(kConstrainLongName + static_cast<std::size_t>(extra));
  }
  const std::int32_t index = character->GetJointIndex(this, actor, joint);
  if (index < 0) return;
  character->AttachObject(this, actor, target, index, Vector3(record, kConstrainTranslation, 1.0f),
                          Vector3(record, kConstrainRotation, 1.0f));
}

void UnconstrainClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (character == nullptr) return;
  const RecordView record(*this);
  if (record.I32(16) < 0 || record.I32(20) < 0) return;
  character->DetachObject(this, parameter.GetActor(record.I32(20)));
}

void RootMoveClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutMotionListener* motion = MotionListenerOf(*this);
  if (motion == nullptr) return;
  // Record modes 0, 1, 2 are the controller's 1, 0, 2; other modes have no
  // meaning and pass unchanged.
  const std::uint8_t mode = RecordView(*this).U8(16);
  const std::int32_t value = mode == 0 ? 1 : mode == 1 ? 0 : mode;
  motion->SetRootMotionMode(this, parameter.GetActor(GetActorIndex()), value);
}

const std::uint8_t* BGActionClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(BGACTION_CLIP_DATA));
}

void BGActionClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutBGListener* background = BGListenerOf(*this);
  if (background == nullptr) return;
  const RecordView record(*this);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  const std::int32_t length = record.I32(20);
  const char* name = length >= 0 ? record.Text(24, static_cast<std::size_t>(length) + 1) : nullptr;
  if (name == nullptr) name = record.Text(24);
  if (name == nullptr) return;
  if (void* object = background->GetBGObject(this, actor, name, record.U32(16)))
    background->PlayBGAction(this, actor, object);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
