#include "Application/Scene/Actor/Map/LayoutSystem/LayoutLightLookup.h"

#include <cstring>
#include <string>

#include "Application/Scene/Actor/Map/LayoutSystem/LibraryBlockViews.h"
#include "src/Lay/Library/Kinds/LightKind.h"
#include "src/Lay/Library/LayoutInstanceObject.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;
using YORB::Ulka::Engine::Dw::Renderer::LightNode;

constexpr std::int32_t kLightKind = 4;
constexpr std::int32_t kUnitTreeKind = 18;

EngineLayout::ILayoutInstanceObject* LibraryInstanceOf(Layout::IMapInstance* instance) {
  auto* view = dynamic_cast<LibraryInstanceView*>(instance);
  return view != nullptr ? &view->GetInstance() : nullptr;
}

LightNode* LightNodeOf(EngineLayout::ILayoutInstanceObject* instance) {
  auto* light =
      instance != nullptr
          ? dynamic_cast<EngineLayout::ILightInstanceObjectProperty*>(instance->GetInstanceProperty())
          : nullptr;
  return light != nullptr ? light->GetLightNode() : nullptr;
}

}  // namespace

EngineLayout::ILayoutInstanceObject* FindInUnit(EngineLayout::ILayoutUnitInfo* unit, const char* rest) {
  if (unit == nullptr || rest == nullptr) return nullptr;
  const char* slash = std::strchr(rest, '/');
  while (slash != nullptr && unit->GetChildUnitInfoCount() != 0) {
    unit = unit->GetChildUnitInfo(0);
    if (unit == nullptr) return nullptr;
    rest = slash + 1;
    slash = std::strchr(rest, '/');
  }
  for (std::uint32_t i = 0; i < unit->GetInstanceObjectCount(); ++i) {
    EngineLayout::ILayoutInstanceObject* instance = unit->GetInstanceObject(i);
    const char* id = instance != nullptr ? instance->GetId() : nullptr;
    if (id != nullptr && std::strcmp(id, rest) == 0) return instance;
  }
  return nullptr;
}

LightNode* FindLightNode(const Instance::InstanceSearches* layout, const char* path) {
  if (layout == nullptr || path == nullptr || *path == '\0') return nullptr;
  const std::string text(path, strnlen(path, kLightPathLimit));
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos)
    return LightNodeOf(LibraryInstanceOf(layout->FindInstance(kLightKind, text.c_str())));
  const std::string unitName = text.substr(0, slash);
  EngineLayout::ILayoutInstanceObject* tree =
      LibraryInstanceOf(layout->FindInstance(kUnitTreeKind, unitName.c_str()));
  if (tree == nullptr) return nullptr;
  return LightNodeOf(FindInUnit(tree->GetUnitInfo(), text.c_str() + slash + 1));
}

void AddNamedLightsToSet(YORB::Ulka::Engine::Dw::Renderer::LightSet& set,
                         const Instance::InstanceSearches* layout, int count, const char* first,
                         const char* second) {
  if (count != 1 && count != 2) return;
  if (LightNode* light = FindLightNode(layout, first)) set.AddLight(light, false);
  if (count != 2) return;
  if (LightNode* light = FindLightNode(layout, second)) set.AddLight(light, false);
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
