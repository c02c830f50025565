#include "src/Dw/Renderer/Context/WindParameter.h"

#include "src/Dw/Renderer/Context/WindPowerSet.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

WindParameter::WindParameter(bool ownsPowerSets) : ownsPowerSets_(ownsPowerSets ? 1 : 0) {}

WindParameter::WindParameter(const WindParameter& other)
    : DwMemoryObject(),
      sets_(other.sets_),
      direction_(other.direction_),
      name_(other.name_),
      ownsPowerSets_(0) {}

WindParameter::~WindParameter() {
  DeleteOwnedSets();
}

void WindParameter::DeleteOwnedSets() {
  if (ownsPowerSets_ != 0)
    for (WindPowerSet* set : sets_) delete set;
  sets_.clear();
}

void WindParameter::Assign(const WindParameter& other) {
  if (&other == this) return;
  sets_ = other.sets_;
  direction_ = other.direction_;
  name_ = other.name_;
}

void WindParameter::AssignCopies(const WindParameter& other) {
  if (&other == this) return;
  std::vector<WindPowerSet*> copies;
  copies.reserve(other.sets_.size());
  for (const WindPowerSet* set : other.sets_) copies.push_back(set != nullptr ? set->Clone() : nullptr);
  DeleteOwnedSets();
  sets_ = std::move(copies);
  ownsPowerSets_ = 1;
  direction_ = other.direction_;
  name_ = other.name_;
}

bool WindParameter::SetPowerSet(std::uint32_t i, WindPowerSet* set, bool deleteOld) {
  if (i >= sets_.size()) return false;
  if (deleteOld && ownsPowerSets_ != 0 && sets_[i] != nullptr && sets_[i] != set) delete sets_[i];
  sets_[i] = set;
  return true;
}

void WindParameter::ResizePowerSets(std::uint32_t n) {
  sets_.resize(n, nullptr);
}

Math::Vector WindParameter::GetDirectionOrDefault(bool useDefault) const {
  if (useDefault) return Math::Vector{0.0f, 0.0f, 1.0f, 0.0f};
  return direction_;
}

void WindParameter::SetDirection(const Math::Vector& d) {
  direction_ = Math::Vector{d.x, d.y, d.z, 0.0f};
}

void WindParameter::SetDirectionUnlessLocked(bool locked, const Math::Vector& d) {
  if (!locked) SetDirection(d);
}

void WindParameter::Update(Common::FrameTicks elapsed) {
  for (WindPowerSet* set : sets_)
    if (set != nullptr) set->Update(elapsed);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
