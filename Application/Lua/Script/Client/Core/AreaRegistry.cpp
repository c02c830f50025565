#include "Application/Lua/Script/Client/Core/AreaRegistry.h"

#include <algorithm>

namespace Application::Lua::Script::Client {

AreaRegistry::AreaNames AreaRegistry::AddArea(Engine engine, Control* area) {
  AreaNames names = Register(engine, area);
  names.areaTypeName.Clear();
  names.areaTypeNumber = -1;
  return names;
}

AreaRegistry::AreaNames AreaRegistry::AddPrivateArea(Engine engine, Control* area) {
  return Register(engine, area);
}

AreaRegistry::AreaNames AreaRegistry::Register(Engine engine, Control* area) {
  if (replaceFirst_) {
    replaceFirst_ = false;
    ReleaseOldest(engine);
  }
  registered_ = true;
  areas_.push_back(area);
  AreaNames names{pendingZoneName_, pendingAreaTypeName_, pendingAreaTypeNumber_};
  pendingZoneName_.Clear();
  pendingAreaTypeName_.Clear();
  pendingAreaTypeNumber_ = -1;
  return names;
}

void AreaRegistry::Remove(Control* area) {
  if (!registered_) return;
  auto found = std::find(areas_.begin(), areas_.end(), area);
  if (found != areas_.end()) areas_.erase(found);
}

bool AreaRegistry::ContainsIndex(Engine engine, Component::Lua::GameEngine::IndividualIndex index) const {
  return std::any_of(areas_.begin(), areas_.end(),
                     [&](Control* area) { return engine.GetIndividualIndex(area) == index; });
}

void AreaRegistry::KeepOne(Engine engine) {
  if (areas_.size() == 1) {
    replaceFirst_ = true;
    return;
  }
  replaceFirst_ = false;
  while (areas_.size() > 1) ReleaseOldest(engine);
}

void AreaRegistry::SetPending(const Text& zoneName, const Text& areaTypeName, std::int32_t areaTypeNumber) {
  pendingZoneName_ = zoneName;
  pendingAreaTypeName_ = areaTypeName;
  pendingAreaTypeNumber_ = areaTypeNumber;
}

void AreaRegistry::ReleaseOldest(Engine engine) {
  if (areas_.empty()) return;
  Control* oldest = areas_.front();
  const std::size_t before = areas_.size();
  if (releaser_ != nullptr) {
    releaser_->ReleaseArea(engine, oldest);
  } else {
    engine.ReleaseControl(oldest);
  }
  // An area's release takes it out; one that did not is taken out here so
  // that the loops above always end.
  if (areas_.size() == before && !areas_.empty() && areas_.front() == oldest) areas_.erase(areas_.begin());
}

}  // namespace Application::Lua::Script::Client
