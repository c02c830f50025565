#pragma once

// The background instance properties (BGChip and BGParts) the application's
// creators make: the engine's, answering the material and sun clips.

#include "Application/Scene/Actor/Map/InstanceContainers.h"
#include "Application/Scene/Actor/Map/Model/BgClipModelObject.h"
#include "Application/Scene/Actor/Map/Model/TalmereBGModelKinds.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"

namespace Application::Scene::Actor::Map::Layout::Kinds {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

// True when the instance is in no unit tree, or when the block's lists
// (null: none) hold no time line (kind 7) whose unit owner has the id of
// the tree's owner.
bool UnitTreeLacksTimeLines(const EngineLayout::ILayoutInstanceObject& instance,
                            const Instance::InstanceSearches* blockLists);

template <class EngineProperty>
class TalmereBGClipProperty : public EngineProperty, public BgClipPropertyFace {
 public:
  TalmereBGClipProperty() : BgClipPropertyFace(static_cast<const EngineProperty&>(*this)) {}
};

class TalmereBGChipInstanceObjectProperty
    : public TalmereBGClipProperty<EngineLayout::BGChipInstanceObjectProperty> {};
// The map model's BGParts property (the draw-environment binding of its
// drawable) that also records, whenever its owner is told, whether its
// instance's unit tree has no time line among the instances of its map block.
class TalmereBGPartsInstanceObjectProperty : public Layout::TalmereBGPartsInstanceObjectProperty {
 public:
  void OnOwnerChanged(EngineLayout::ILayoutManager* manager, EngineLayout::ILayoutBlock* block,
                      EngineLayout::ILayoutInstanceObject* instance) override;
  bool UnitTreeLacksTimeLines() const { return lacksTimeLines_; }

 private:
  bool lacksTimeLines_ = true;
};

}  // namespace Application::Scene::Actor::Map::Layout::Kinds
