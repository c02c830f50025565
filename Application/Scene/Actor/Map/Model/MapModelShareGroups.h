#pragma once

// The share groups of one block: BGParts instances that name the same
// shared-drawing group are drawn as the slots of one instanced model, the
// first member's. The block keeps one of these and sets the groups up once
// its instances are built.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Model/ModelPorts.h"

namespace Application::Scene::Actor::Map::Model {

class MapModelShareGroups : public IShareGroupBlock {
 public:
  std::int32_t AddToShareGroup(const char* name, LayDefaultModelObject* member) override;
  BgModelActor* GetShareGroupActor(const char* name) override;
  // Gives the group's first member one instance slot per member and fills
  // the slots; false for an unknown or empty group, one whose first member
  // has no model, or one already set up.
  bool SetUpShareGroup(const char* name);
  // Every group of the block, as SetUpShareGroup.
  void SetUpShareGroups();
  // Forgets every group (the members are released with the block).
  void Clear() { groups_.clear(); }
  std::uint32_t GetMemberCount(const char* name) const;

 private:
  static bool SetUp(std::vector<LayDefaultModelObject*>& members);

  std::map<std::string, std::vector<LayDefaultModelObject*>> groups_;
};

}  // namespace Application::Scene::Actor::Map::Model
