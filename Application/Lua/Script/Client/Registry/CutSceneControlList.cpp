#include "Application/Lua/Script/Client/Registry/CutSceneControlList.h"

#include <algorithm>

namespace Application::Lua::Script::Client {

void CutSceneControlList::Add(CutSceneListEntry& control) {
  controls_.push_back(&control);
}

void CutSceneControlList::Remove(CutSceneListEntry& control) {
  const auto found = std::find(controls_.begin(), controls_.end(), &control);
  if (found != controls_.end()) controls_.erase(found);
}

bool CutSceneControlList::Contains(const CutSceneListEntry& control) const {
  return std::find(controls_.begin(), controls_.end(), &control) != controls_.end();
}

CutSceneListEntry* CutSceneControlList::FindPending() const {
  for (CutSceneListEntry* control : controls_)
    if (control->IsPending()) return control;
  return nullptr;
}

CutSceneListEntry* CutSceneControlList::FindPlaying() const {
  for (CutSceneListEntry* control : controls_)
    if (control->IsPlaying()) return control;
  return nullptr;
}

void CutSceneControlList::NotifyAll(Component::Lua::GameEngine::LuaGameEngine engine, std::uint16_t value) {
  const std::vector<CutSceneListEntry*> controls = controls_;
  for (CutSceneListEntry* control : controls) {
    // A control released by an earlier one's deletion has left the list
    // and may be gone.
    if (!Contains(*control)) continue;
    Component::Lua::GameEngine::LuaControlBase* script = control->GetListedControl();
    const Component::Lua::GameEngine::IndividualIndex index = engine.GetIndividualIndex(script);
    engine.ReleaseControl(script);
    control->OnListedControlDeleted(engine, index, value);
    // A control that did not leave the list by itself leaves it now, so
    // that a released control is never listed.
    Remove(*control);
  }
}

}  // namespace Application::Lua::Script::Client
