#include "src/Lay/Default/External/Vfx/LayEffectManipulatorLeaf.h"

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Vfx {

LayEffectManipulatorLeaf::LayEffectManipulatorLeaf(const LayEffectSetupRecord& record) : record_(record) {
  Initialize(dynamic_cast<UlkaVfx::Vek::ILeafTableNode*>(record.resource));
}

Parvel::Layout::ILayoutDrawable* LayEffectManipulatorLeaf::Resolve(const char* name) const {
  if (name == nullptr || record_.layout == nullptr) return nullptr;
  Parvel::Layout::ILayoutInstanceObject* instance = record_.layout->FindInstanceObjectByName(name);
  if (instance == nullptr) return nullptr;
  Parvel::Layout::ILayoutInstanceObjectProperty* property = instance->GetInstanceProperty();
  if (property == nullptr || property->GetTypeObjectCount() == 0) return nullptr;
  return property->GetTypeObject(0);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Vfx
