#include "src/Vfx/Vek/ExResource/LeafinsGroup.h"

#include <algorithm>

#include "src/Vfx/Vek/Core/DataLeaf.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Data {

bool LeafinsGroup::Add(Leafins* member) {
  if (member == nullptr || members_.size() >= capacity_) return false;
  members_.push_back(member);
  leaves_.push_back(member);
  return true;
}

bool LeafinsGroup::Contains(const Leafins* member) const {
  return std::find(members_.begin(), members_.end(), member) != members_.end();
}

bool LeafinsGroup::AnyPlacement(float (&box)[2][4], float& a, float& b) const {
  return std::any_of(members_.begin(), members_.end(),
                     [&](const Leafins* m) { return m->GetPlacement(box, a, b); });
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Data
