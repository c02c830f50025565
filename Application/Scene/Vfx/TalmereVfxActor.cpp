#include "Application/Scene/Vfx/TalmereVfxActor.h"

#include <algorithm>

#include "Application/Scene/Vfx/IGraphResourceListener.h"

namespace Application::Scene::Vfx {

namespace Math = YORB::Ulka::Engine::Math;

namespace {
// Bits 0, 3, 4, 5 and 8 set (model index 9 in bits 5-8); bits 1, 2, 6, 7 clear.
constexpr std::uint32_t kInitialFlags = (1u << 0) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 8);
}  // namespace

TalmereVfxActor::TalmereVfxActor(const char* name) : ITalmereVfxActor(name), flags_(kInitialFlags) {}

TalmereVfxActor::~TalmereVfxActor() {
  for (IEffect* effect : effects_) effect->RemoveListener(this);
}

void TalmereVfxActor::HandOn(IEffect& effect) const {
  effect.SetOption(static_cast<std::uint32_t>(state_));
  effect.SetLightSet(lights_);
}

void TalmereVfxActor::SetState(std::int32_t state) {
  state_ = state;
  for (IEffect* effect : effects_) effect->SetOption(static_cast<std::uint32_t>(state));
}

void TalmereVfxActor::SetLightList(YORB::Ulka::Engine::Dw::Renderer::LightSet* lights) {
  lights_ = lights;
  for (IEffect* effect : effects_) effect->SetLightSet(lights);
}

void TalmereVfxActor::AddEffect(IEffect* effect) {
  if (effect == nullptr || std::find(effects_.begin(), effects_.end(), effect) != effects_.end()) return;
  effects_.push_back(effect);
  effect->AddListener(this);
  HandOn(*effect);
}

void TalmereVfxActor::RemoveEffect(IEffect* effect) {
  const auto found = std::find(effects_.begin(), effects_.end(), effect);
  if (found == effects_.end()) return;
  effects_.erase(found);
  effect->RemoveListener(this);
}

void TalmereVfxActor::OnEffectReleased(IEffect* effect) {
  // The effect is going: it is not asked to drop the listener.
  std::erase(effects_, effect);
}

void TalmereVfxActor::SetModelIndex(std::int32_t index) {
  if (index > kMaxModelIndex) {
    index = kMaxModelIndex;
  }
  if (index < 0) {
    index = 0;
  }
  flags_ = (flags_ & ~kModelIndexMask) | (static_cast<std::uint32_t>(index) << kModelIndexShift);
}

const void* TalmereVfxActor::GetGraphValue() const {
  return graph_ != nullptr ? graph_->GetGraphValue() : nullptr;
}

std::int32_t TalmereVfxActor::Query(std::int32_t kind, std::intptr_t value) {
  (void)value;
  if (kind == kQueryApplicationActor) {
    return 1;
  }
  if (kind == kQueryGraphValue) {
    return GetGraphValue() != nullptr ? 1 : 0;
  }
  return 0;
}

void TalmereVfxActor::Notify(std::int32_t kind, std::intptr_t value) {
  if (kind == kNotifyGraphValue && graph_ != nullptr && value != 0) {
    graph_->OnGraphValue(*reinterpret_cast<const GraphValue*>(value));
  }
}

std::int32_t TalmereVfxActor::GetDrawValueA() const {
  return talmereOwner_ != nullptr ? talmereOwner_->GetDrawValueA() : 0;
}

std::int32_t TalmereVfxActor::GetDrawValueB() const {
  return talmereOwner_ != nullptr ? talmereOwner_->GetDrawValueB() : 0;
}

void TalmereVfxActor::SetOwnerValueA(std::intptr_t value) {
  ownerValueA_ = value;
  if (talmereOwner_ != nullptr) {
    talmereOwner_->SetPartValueA(value);
  }
}

void TalmereVfxActor::SetOwnerValueB(std::intptr_t value) {
  ownerValueB_ = value;
  if (talmereOwner_ != nullptr) {
    talmereOwner_->SetPartValueB(value);
  }
}

std::int32_t TalmereVfxActor::FindJoint(const char* name) {
  if (name == nullptr) {
    return 0;
  }
  if (name[0] >= '1' && name[0] <= '9') {
    SetModelIndex(name[0] - '1');
    ++name;
  }
  if (talmereOwner_ == nullptr) {
    return VfxActor::FindJoint(name);
  }
  return talmereOwner_->FindJointInModel(GetModelIndex(), name);
}

bool TalmereVfxActor::Resolves(std::uint32_t id, Math::Vector& position) const {
  return talmereOwner_ != nullptr && id != ITalmereVfxOwner::kNoActor &&
         talmereOwner_->FindActorPosition(id, position);
}

Math::Matrix* TalmereVfxActor::GetJointWorldMatrix(Math::Matrix* out, std::int32_t joint) {
  Math::Vector casterAt{};
  Math::Vector targetAt{};
  const bool caster = Resolves(casterId_, casterAt);
  const bool target = Resolves(targetId_, targetAt);
  if (!caster && !target) {
    if (talmereOwner_ != nullptr) {
      talmereOwner_->GetJointWorldMatrix(*out, joint);
      return out;
    }
    return VfxActor::GetJointWorldMatrix(out, joint);
  }
  Math::Matrix between{};
  talmereOwner_->GetJointMatrixBetween(between, joint, casterId_, targetId_);
  const Math::Vector* other = nullptr;
  if (aimMode_ == AimMode::kTarget && target) {
    other = &targetAt;
  } else if (aimMode_ == AimMode::kCaster && caster) {
    other = &casterAt;
  }
  const bool away = aimMode_ == AimMode::kCaster && casterId_ == targetId_;
  *out = AimJointMatrix(between, other, aimMode_, away);
  return out;
}

Math::Matrix* TalmereVfxActor::GetAimedJointMatrix(Math::Matrix* out, std::int32_t joint) {
  Math::Vector unused{};
  if (Resolves(casterId_, unused) || Resolves(targetId_, unused)) {
    talmereOwner_->GetJointMatrixBetween(*out, joint, casterId_, targetId_);
    return out;
  }
  if (talmereOwner_ != nullptr) {
    talmereOwner_->GetJointWorldMatrix(*out, joint);
    return out;
  }
  return VfxActor::GetJointWorldMatrix(out, joint);
}

bool TalmereVfxActor::RemoveListener(YORB::Ulka::Engine::Common::ISceneObject::IVfxActorListener* listener) {
  const bool removed = VfxActor::RemoveListener(listener);
  if ((flags_ & kFlagPrimary) == 0) {
    flags_ |= kFlagListenerRemoved;
  }
  return removed;
}

}  // namespace Application::Scene::Vfx
