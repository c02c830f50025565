#include "src/Vfx/Vek/BaseActor.h"

#include <algorithm>
#include <utility>

#include "src/Vfx/Common/MathConstants.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

BaseActor::~BaseActor() {
  // The list is taken out first: a listener that removes itself while it is
  // told then finds nothing to change, and no copy has to be allocated.
  const auto listeners = std::move(listeners_);
  listeners_.clear();
  for (IVfxObject::IActorListener* listener : listeners) listener->OnActorReleased(this);
}

bool BaseActor::AddListener(IVfxObject::IActorListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
  return true;
}

bool BaseActor::RemoveListener(IVfxObject::IActorListener* listener) {
  const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  if (found != listeners_.end()) listeners_.erase(found);
  return true;
}

const Math::Matrix* BaseActor::GetWorldMatrix() const {
  return Common::GetIdentityMatrix();
}

const Math::Vector* BaseActor::Hook7() const {
  return Common::GetOneVector();
}

const Math::Matrix* BaseActor::Hook21(std::intptr_t) {
  return Common::GetIdentityMatrix();
}

const Math::Matrix* BaseActor::Hook22(std::intptr_t) {
  return Common::GetIdentityMatrix();
}

Math::Matrix* BaseActor::GetJointWorldMatrix(Math::Matrix* out, std::int32_t) {
  *out = *Common::GetIdentityMatrix();
  return out;
}

Math::Matrix* BaseActor::GetJointMatrixA(Math::Matrix* out, std::int32_t) {
  *out = *Common::GetIdentityMatrix();
  return out;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
