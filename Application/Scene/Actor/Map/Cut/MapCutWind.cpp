#include "Application/Scene/Actor/Map/Cut/MapCutWind.h"

#include <algorithm>
#include <vector>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "src/Dramo/Cloth/ClothBase.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Lay/Library/Kinds/DrawEnvKinds.h"
#include "src/Lay/Library/LayoutInstanceObject.h"

namespace Application::Scene::Actor::Map::Cut {

namespace {

namespace Cloth = YORB::Ulka::Engine::Dramo::ClothDynamics;
namespace Controller = YORB::Ulka::Engine::Dramo::Controller;
namespace Layout = YORB::Ulka::Engine::Lay::Parvel::Layout;

// Calls `visit` with every wind force of every chain instance of `physics`
// until it answers false.
template <typename Visit>
void ForEachChainWind(const Controller::WorldPhysics& physics, Visit visit) {
  for (std::size_t i = 0; i < physics.GetInstanceCount(); ++i) {
    const Controller::PhysicsInstance* instance = physics.GetInstance(i);
    if (instance == nullptr) continue;
    for (std::int32_t entry = 0; entry < instance->GetEntryCount(); ++entry) {
      auto* chains = dynamic_cast<Controller::Misc::ChainInstance*>(instance->GetSubInstance(entry));
      if (chains == nullptr) continue;
      const auto& forces = chains->GetGroup().GetForces();
      for (std::size_t f = 0; f < forces.Size(); ++f)
        if (forces[f] != nullptr && forces[f]->GetKind() == Cloth::kWindForce && !visit(*forces[f])) return;
    }
  }
}

}  // namespace

float LayoutWindStrength(Application::Scene::Cut::Clip::ILayoutClipMap* map) {
  if (map == nullptr) return kChainsOwnWindStrength;
  bool blowing = false;
  float strength = 0.0f;
  std::vector<Layout::ILayoutInstanceObject*> winds;
  for (std::int32_t i = 0; i < map->GetLayoutManagerCount(); ++i) {
    const Layout::ILayoutManager* manager = map->GetLayoutManager(i);
    if (manager == nullptr) continue;
    winds.clear();
    manager->CollectInstanceObjectsOfKind(YORB::Ulka::Engine::Lay::Parvel::ObjectKind::kWind, winds);
    for (Layout::ILayoutInstanceObject* instance : winds) {
      const auto* source = dynamic_cast<const Layout::LayoutInstanceObject*>(instance);
      const auto* wind = instance != nullptr
                             ? dynamic_cast<const Layout::IWindBaseObject*>(instance->GetBaseObject())
                             : nullptr;
      if (source == nullptr || wind == nullptr || source->GetFedItems().empty()) continue;
      const float value =
          static_cast<float>(wind->GetWindValue()) / static_cast<float>(kWindValuePerStrength);
      strength = blowing ? std::max(strength, value) : value;
      blowing = true;
    }
  }
  return blowing ? strength : kChainsOwnWindStrength;
}

std::size_t SetChainWindStrength(Controller::WorldPhysics& physics, float strength) {
  std::size_t set = 0;
  ForEachChainWind(physics, [&](Cloth::IForce& force) {
    if (force.GetMagnitude() != strength) force.SetMagnitude(strength);
    ++set;
    return true;
  });
  return set;
}

bool ChainWindStrength(const Controller::WorldPhysics& physics, float& strength) {
  bool found = false;
  ForEachChainWind(physics, [&](const Cloth::IForce& force) {
    strength = force.GetMagnitude();
    found = true;
    return false;
  });
  return found;
}

}  // namespace Application::Scene::Actor::Map::Cut
