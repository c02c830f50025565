#pragma once

// The background instance properties (BGChip and BGParts) the application's
// creators make: the engine's, answering the material and sun clips.

#include "Application/Scene/Actor/Map/Model/BgClipModelObject.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"

namespace Application::Scene::Actor::Map::Layout::Kinds {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

template <class EngineProperty>
class TalmereBGClipProperty : public EngineProperty, public BgClipPropertyFace {
 public:
  TalmereBGClipProperty() : BgClipPropertyFace(static_cast<const EngineProperty&>(*this)) {}
};

class TalmereBGChipInstanceObjectProperty
    : public TalmereBGClipProperty<EngineLayout::BGChipInstanceObjectProperty> {};
class TalmereBGPartsInstanceObjectProperty
    : public TalmereBGClipProperty<EngineLayout::BGPartsInstanceObjectProperty> {};

}  // namespace Application::Scene::Actor::Map::Layout::Kinds
