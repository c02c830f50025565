#pragma once

// The BGParts instance property the application's creators make: the map
// model's (the draw-environment binding, answering the material and sun
// clips) with its unit tree's time-line flag.

#include "Application/Scene/Actor/Map/InstanceContainers.h"
#include "Application/Scene/Actor/Map/Model/TalmereBGModelKinds.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

// True when the instance is in no unit tree, or when the block's lists
// (null: none) hold no time line (kind 7) whose unit owner has the id of
// the tree's owner.
bool UnitTreeLacksTimeLines(const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject& instance,
                            const Instance::InstanceSearches* blockLists);

// The map model's BGParts property (the draw-environment binding of its
// drawable) that also records, whenever its owner is told, whether its
// instance's unit tree has no time line among the instances of its map block.
class TalmereBGPartsInstanceObjectProperty : public Model::TalmereBGPartsInstanceObjectProperty {
 public:
  void OnOwnerChanged(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* manager,
                      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock* block,
                      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance) override;
  bool UnitTreeLacksTimeLines() const { return lacksTimeLines_; }

 private:
  bool lacksTimeLines_ = true;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
