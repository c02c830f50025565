#include "Application/Scene/Actor/Map/Model/MapModelShareGroups.h"

#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"

namespace Application::Scene::Actor::Map::Model {

std::int32_t MapModelShareGroups::AddToShareGroup(const char* name, LayDefaultModelObject* member) {
  if (name == nullptr || member == nullptr) return -1;
  std::vector<LayDefaultModelObject*>& members = groups_[name];
  members.push_back(member);
  return static_cast<std::int32_t>(members.size() - 1);
}

BgModelActor* MapModelShareGroups::GetShareGroupActor(const char* name) {
  auto found = name != nullptr ? groups_.find(name) : groups_.end();
  if (found == groups_.end() || found->second.empty()) return nullptr;
  return found->second.front()->GetOwnActor();
}

std::uint32_t MapModelShareGroups::GetMemberCount(const char* name) const {
  auto found = name != nullptr ? groups_.find(name) : groups_.end();
  return found != groups_.end() ? static_cast<std::uint32_t>(found->second.size()) : 0;
}

bool MapModelShareGroups::SetUp(std::vector<LayDefaultModelObject*>& members) {
  if (members.empty()) return false;
  IMapModel* model = members.front()->GetModelObject(false);
  if (model == nullptr || model->GetInstanceCount() > 0) return false;
  if (!model->CreateInstanceArray(static_cast<std::uint32_t>(members.size()))) return false;
  for (LayDefaultModelObject* member : members) member->OnShareGroupReady();
  // The first member's actor was hidden while its model stood for it
  // alone; now the model draws every member (each member hides its own
  // slot), and the distance culling draws only a visible actor's model.
  if (BgModelActor* actor = members.front()->GetOwnActor()) actor->SetVisible(true);
  return true;
}

bool MapModelShareGroups::SetUpShareGroup(const char* name) {
  auto found = name != nullptr ? groups_.find(name) : groups_.end();
  return found != groups_.end() && SetUp(found->second);
}

void MapModelShareGroups::SetUpShareGroups() {
  for (auto& entry : groups_) SetUp(entry.second);
}

}  // namespace Application::Scene::Actor::Map::Model
