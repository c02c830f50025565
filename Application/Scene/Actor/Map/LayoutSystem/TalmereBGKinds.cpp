#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBGKinds.h"

#include <vector>

#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutInstanceObject.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {
constexpr std::int32_t kTimeLineKind = 7;
}  // namespace

bool UnitTreeLacksTimeLines(const EngineLayout::ILayoutInstanceObject& instance,
                            const Instance::InstanceSearches* blockLists) {
  const EngineLayout::ILayoutUnitInfo* root = instance.GetUnitRoot();
  if (root == nullptr) return true;
  const EngineLayout::ILayoutInstanceObject* owner = root->GetOwner();
  if (owner == nullptr || blockLists == nullptr) return true;
  std::vector<Layout::IMapInstance*> found;
  blockLists->CollectByTypeAndUnitOwner(found, owner->GetId(), kTimeLineKind, 0);
  return found.empty();
}

void TalmereBGPartsInstanceObjectProperty::OnOwnerChanged(EngineLayout::ILayoutManager* manager,
                                                          EngineLayout::ILayoutBlock* block,
                                                          EngineLayout::ILayoutInstanceObject* instance) {
  Model::TalmereBGPartsInstanceObjectProperty::OnOwnerChanged(manager, block, instance);
  lacksTimeLines_ =
      instance == nullptr || LayoutSystem::UnitTreeLacksTimeLines(*instance, FindMapBlockOf(*instance));
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
