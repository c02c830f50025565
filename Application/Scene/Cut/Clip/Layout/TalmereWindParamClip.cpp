#include "Application/Scene/Cut/Clip/Layout/TalmereWindParamClip.h"

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

TalmereWindParamClip::WindSource* TalmereWindParamClip::FindSource(
    const char* name, const Sch::ClipParameter& parameter) const {
  ILayoutClipMap* map = LayoutMapOf(parameter);
  if (map == nullptr || name == nullptr) return nullptr;
  for (std::int32_t i = 0; i < map->GetLayoutManagerCount(); ++i) {
    const LayoutManagerApi* layout = map->GetLayoutManager(i);
    if (layout == nullptr) continue;
    auto* found = dynamic_cast<WindSource*>(
        layout->FindInstanceObjectOfKindByName(YORB::Ulka::Engine::Lay::Parvel::ObjectKind::kWind, name));
    // Folders are searched by name alone.
    if (found != nullptr && found->IsOfType(YORB::Ulka::Engine::Lay::Parvel::ObjectKind::kWind)) return found;
  }
  return nullptr;
}

void TalmereWindParamClip::FindTargets(const Sch::ClipParameter& parameter) {
  ILayoutClipMap* map = LayoutMapOf(parameter);
  if (map == nullptr) return;
  for (std::int32_t i = 0; i < map->GetLayoutManagerCount(); ++i) {
    const auto* layout =
        dynamic_cast<const YORB::Ulka::Engine::Lay::Parvel::LayoutManager*>(map->GetLayoutManager(i));
    const auto* objects = layout != nullptr ? layout->GetDrawEnvContainer() : nullptr;
    if (objects == nullptr) continue;
    for (auto at = objects->Begin(); objects->IsValid(at); objects->Next(at)) {
      if (LayoutObject* target = objects->GetValue(at); IsTarget(target)) {
        AddTarget(target);
        return;
      }
    }
  }
}

}  // namespace Application::Scene::Cut::Clip
