#include "src/Lay/CutScheduler/LayObjectClips.h"

#include <cstring>

#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/Default/External/Dw/ILayoutAnimationDrawable.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/Kinds/EffectKind.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip {

namespace Layout = Parvel::Layout;
namespace CutData = Engine::Cut::Scheduler::CutData;

namespace {

constexpr std::int32_t kMillisecondsPerSecond = 1000;
constexpr std::int32_t kFadeFramesPerSecond = 30;

std::uint32_t BaseTypeOf(Layout::ILayoutInstanceObject* object) {
  const Layout::ILayoutBaseObject* base = object != nullptr ? object->GetBaseObject() : nullptr;
  return base != nullptr ? base->GetType() : 0;
}

// The object's property of `kind` (base object and property of that kind), as T.
template <class T>
T* PropertyOfKind(Layout::ILayoutInstanceObject* object, std::uint32_t kind) {
  if (object == nullptr || BaseTypeOf(object) != kind) return nullptr;
  Layout::ILayoutInstanceObjectProperty* property = object->GetInstanceProperty();
  if (property == nullptr || property->GetType() != kind) return nullptr;
  return dynamic_cast<T*>(property);
}

// The last 15 characters of a name of at most 16 bytes (zero-terminated
// when shorter), zero-padded into 16 bytes.
void CopyNodeName(char (&out)[LayAnimationClip::kNameSize], const std::uint8_t* field) {
  std::size_t length = 0;
  while (length < LayAnimationClip::kNameSize && field[length] != 0) ++length;
  const std::size_t keep = length < LayAnimationClip::kNameSize ? length : LayAnimationClip::kNameSize - 1;
  std::memset(out, 0, sizeof(out));
  std::memcpy(out, field + (length - keep), keep);
}

Dw::ILayoutAnimationDrawable* AnimationDrawableOf(Layout::ILayoutInstanceObject* object) {
  Layout::ILayoutInstanceObjectProperty* property =
      object != nullptr ? object->GetInstanceProperty() : nullptr;
  Layout::ILayoutDrawable* drawable = property != nullptr ? property->GetTypeObject(0) : nullptr;
  return dynamic_cast<Dw::ILayoutAnimationDrawable*>(drawable);
}

}  // namespace

template <class DATA>
Layout::ILayoutInstanceObject* LayObjectClip<DATA>::Resolve(const Sch::ClipParameter& parameter) const {
  auto* actor = dynamic_cast<Actor::LaySchedulerActorBase*>(parameter.GetActor(this->GetActorIndex()));
  return actor != nullptr ? actor->GetInstanceObject() : nullptr;
}

// Collision ------------------------------------------------------------------------------

void LayCollisionOnOffClip::OnEnter(const Sch::ClipParameter& parameter) {
  // The engine's step keeps this scheduler's clip bookkeeping (state, clock).
  ClipBase::OnEnter(parameter);
  if (!IsComplete()) return;
  Layout::ILayoutInstanceObject* object = Resolve(parameter);
  Layout::ILayoutInstanceObjectProperty* property =
      object != nullptr ? object->GetInstanceProperty() : nullptr;
  if (property == nullptr) return;
  property->SetRigidBodyEnabled(data_[kEnableOffset] != 0);
}

// Effects --------------------------------------------------------------------------------

std::int32_t LayVFXClip::GetEndFrame() const {
  return IsComplete() ? CutData::I32(data_ + kEndOffset) : GetStartFrame();
}

void LayVFXClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!IsComplete()) return;
  Layout::ILayoutInstanceObject* object = Resolve(parameter);
  auto* vfx = PropertyOfKind<Layout::IVfxInstanceObjectProperty>(object, kVfxKind);
  if (vfx == nullptr) return;
  object->SetVisible(true);
  Layout::Kinds::IKindEffectManipulator* effect = nullptr;
  if (data_[kSpawnOffset] != 0) {
    // A separate effect for this clip, made and placed by the property.
    effect = vfx->StartAdditionalEffect(kFromStart);
    if (effect == nullptr) return;
  } else {
    effect = vfx->GetEffect();
    if (effect == nullptr) return;
    effect->Restart(kFromStart);
  }
  effect_ = effect;
  effect_->SetVisible(true);
}

void LayVFXClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (!IsComplete() || data_[kKeepOffset] != 0) return;
  Layout::ILayoutInstanceObject* object = Resolve(parameter);
  auto* vfx = PropertyOfKind<Layout::IVfxInstanceObjectProperty>(object, kVfxKind);
  if (vfx == nullptr) return;
  object->SetVisible(false);
  // The instance's own effect ends; one made by spawn plays out.
  if (Layout::Kinds::IKindEffectManipulator* own = vfx->GetEffect()) own->Kill();
}

// Sounds ---------------------------------------------------------------------------------

std::int32_t LaySEClip::GetEndFrame() const {
  return IsComplete() ? CutData::I32(data_ + kEndOffset) : GetStartFrame();
}

std::int32_t LaySEClip::FadeMilliseconds(std::int16_t frames) {
  return static_cast<std::int32_t>(frames) * kMillisecondsPerSecond / kFadeFramesPerSecond;
}

void LaySEClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!IsComplete()) return;
  Layout::ILayoutInstanceObject* object = Resolve(parameter);
  auto* sound = PropertyOfKind<Layout::ISEInstanceObjectProperty>(object, kSoundEmitterKind);
  if (sound == nullptr) return;
  object->SetVisible(true);
  // The emitter takes the fade as a 32-bit word (a negative one as its pattern).
  sound->CreateSoundObject(static_cast<std::uint32_t>(FadeMilliseconds(CutData::I16(data_ + kFadeInOffset))));
}

void LaySEClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (!IsComplete()) return;
  Layout::ILayoutInstanceObject* object = Resolve(parameter);
  auto* sound = PropertyOfKind<Layout::ISEInstanceObjectProperty>(object, kSoundEmitterKind);
  if (sound == nullptr) return;
  object->SetVisible(false);
  sound->StopSound(0);
}

// Animations -----------------------------------------------------------------------------

std::int32_t LayAnimationClip::GetEndFrame() const {
  return IsComplete() ? CutData::I32(data_ + kEndOffset) : GetStartFrame();
}

void LayAnimationClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!IsComplete()) return;
  Layout::ILayoutInstanceObject* object = Resolve(parameter);
  Dw::ILayoutAnimationDrawable* drawable = AnimationDrawableOf(object);
  if (drawable == nullptr) return;
  char name[kNameSize];
  CopyNodeName(name, data_ + kNameOffset);
  Layout::ILayoutBaseObject* base = object->GetBaseObject();
  const std::uint32_t motion = Layout::Kinds::ResourceType::kMotion;
  if (Layout::ResourceNode* resource = base != nullptr ? base->FindResource(motion, name) : nullptr)
    handle_ = drawable->AddAnimation(resource);
  // Nothing found: the handle kept from before (a negative one plays nothing).
  drawable->PlayAnimation(handle_, kPlayFlags);
}

void LayAnimationClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (!IsComplete()) return;
  Dw::ILayoutAnimationDrawable* drawable = AnimationDrawableOf(Resolve(parameter));
  if (drawable == nullptr) return;
  drawable->StopAnimation(handle_);
  drawable->RemoveAnimation(handle_);
  handle_ = -1;
}

#define CORVANE_REGIST_OBJECT_CLIP(Name)                  \
  void Regist##Name(Sch::ClipFactory& registry) {         \
    registry.Regist(Name::kName, &Sch::CreateClip<Name>); \
  }

CORVANE_REGIST_OBJECT_CLIP(LayAnimationClip)
CORVANE_REGIST_OBJECT_CLIP(LaySEClip)
CORVANE_REGIST_OBJECT_CLIP(LayVFXClip)
CORVANE_REGIST_OBJECT_CLIP(LayCollisionOnOffClip)

#undef CORVANE_REGIST_OBJECT_CLIP

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip
