#include "src/Vfx/SceneObject/EngineEffectActor.h"

#include <algorithm>
#include <utility>

#include "src/Vfx/Common/MathConstants.h"

namespace YORB::Ulka::Engine::Vfx::SceneObject {

UlkaActor::UlkaActor(const char* name) : name_(name != nullptr ? name : "") {}

UlkaActor::~UlkaActor() {
  NotifyReleased();
}

Math::Matrix* UlkaActor::GetJointMatrixA(Math::Matrix* out, std::int32_t) {
  *out = *Vfx::Common::GetIdentityMatrix();
  return out;
}

Math::Matrix* UlkaActor::GetJointWorldMatrix(Math::Matrix* out, std::int32_t) {
  *out = *Vfx::Common::GetIdentityMatrix();
  return out;
}

std::int32_t UlkaActor::FindJoint(const char* name, std::int32_t) {
  // Through the engine face, so that a subclass's answer counts.
  return static_cast<Engine::Common::ISceneObject::IVfxActor*>(this)->FindJoint(name);
}

const Math::Matrix* UlkaActor::HookE3() const {
  return Vfx::Common::GetIdentityMatrix();
}

void UlkaActor::HookE15(Math::Vector* out) {
  *out = *Vfx::Common::GetZeroPointVector();
}

void UlkaActor::HookE16(Math::Vector* out) {
  *out = *Vfx::Common::GetZeroPointVector();
}

void UlkaActor::HookE17(Math::Vector* out) {
  *out = *Vfx::Common::GetOneVector();
}

bool UlkaActor::AddListener(Engine::Common::ISceneObject::IVfxActorListener* listener) {
  if (std::find(engineListeners_.begin(), engineListeners_.end(), listener) == engineListeners_.end())
    engineListeners_.push_back(listener);
  return true;
}

bool UlkaActor::RemoveListener(Engine::Common::ISceneObject::IVfxActorListener* listener) {
  const auto found = std::find(engineListeners_.begin(), engineListeners_.end(), listener);
  if (found != engineListeners_.end()) engineListeners_.erase(found);
  return true;
}

void UlkaActor::NotifyReleased() {
  // A snapshot by index: a listener may remove itself while it is told.
  for (std::size_t i = 0; i < engineListeners_.size(); ++i) {
    Engine::Common::ISceneObject::IVfxActorListener* listener = engineListeners_[i];
    listener->OnVfxActorReleased(this);
    if (i < engineListeners_.size() && engineListeners_[i] != listener) --i;
  }
}

const Vfx::Common::Box* UlkaActor::GetBoundsA() const {
  return Vfx::Common::GetUnitBox();
}

const Vfx::Common::Box* UlkaActor::GetBoundsB() const {
  return Vfx::Common::GetUnitBox();
}

}  // namespace YORB::Ulka::Engine::Vfx::SceneObject
