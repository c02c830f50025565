#include "Application/Main/Element/ElementFactory.h"

#include <algorithm>

#include "Application/Main/Element/BenchmarkElements.h"
#include "Application/Main/Element/BootElements.h"
#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/DebugElements.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/FormElement.h"
#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TargetElement.h"

namespace Application::Main::Element {

namespace {

template <class Element>
TalmereElement* CreateFactoryElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                     TalmereElementContainer* container, ScriptClient* scripts) {
  return new Element(id, sender, container, scripts);
}

constexpr std::uint32_t Index(ElementKind kind) {
  return static_cast<std::uint32_t>(kind);
}

}  // namespace

ElementFactory::ElementFactory() {
  creators_[Index(ElementKind::kDaemon)] = &CreateFactoryElement<DaemonElement>;
  creators_[Index(ElementKind::kCommonResource)] = &CreateFactoryElement<CommonResourceElement>;
  creators_[Index(ElementKind::kCamera)] = &CreateFactoryElement<CameraElement>;
  creators_[Index(ElementKind::kCutManager)] = &CreateFactoryElement<CutManagerElement>;
  creators_[Index(ElementKind::kGameManager)] = &CreateFactoryElement<GameManagerElement>;
  creators_[Index(ElementKind::kBootup)] = &CreateFactoryElement<BootupElement>;
  creators_[Index(ElementKind::kEffect)] = &CreateFactoryElement<EffectElement>;
  creators_[Index(ElementKind::kCustomControl)] = &CreateFactoryElement<CustomControlElement>;
  creators_[Index(ElementKind::kMain)] = &CreateFactoryElement<MainElement>;
  creators_[Index(ElementKind::kTarget)] = &CreateFactoryElement<TargetElement>;
  creators_[Index(ElementKind::kChara)] = &CharaElement::Create;
  creators_[Index(ElementKind::kMapLayout)] = &CreateFactoryElement<MapLayoutElement>;
  creators_[Index(ElementKind::kLight)] = &CreateFactoryElement<LightElement>;
  creators_[Index(ElementKind::kDebugInfo)] = &CreateFactoryElement<DebugInfoElement>;
  creators_[Index(ElementKind::kEffectDebug)] = &CreateFactoryElement<EffectDebugElement>;
  creators_[Index(ElementKind::kBenchmarkManager)] = &CreateFactoryElement<BenchmarkElement>;
  creators_[Index(ElementKind::kFormElement)] = &CreateFactoryElement<FormElement>;
}

void ElementFactory::SetCreator(ElementKind kind, Creator creator) {
  if (Index(kind) < kTableSize) creators_[Index(kind)] = creator;
}

TalmereElement* ElementFactory::Create(ElementKind kind, std::uint32_t id,
                                       Scene::SceneModuleInterface* sender,
                                       TalmereElementContainer* container, ScriptClient* scripts) {
  if (Index(kind) >= kTableSize || creators_[Index(kind)] == nullptr) return nullptr;
  TalmereElement* element = creators_[Index(kind)](id, sender, container, scripts);
  switch (kind) {
    case ElementKind::kCamera:
      camera_ = element;
      break;
    case ElementKind::kCutManager:
      cutManager_ = element;
      break;
    case ElementKind::kGameManager:
      gameManager_ = element;
      break;
    case ElementKind::kMain:
      main_ = element;
      break;
    case ElementKind::kTarget:
      target_ = element;
      break;
    case ElementKind::kMapLayout:
      mapLayout_ = element;
      break;
    case ElementKind::kLuaDebugLog:
      scriptDebugLog_ = element;
      break;
    case ElementKind::kChara: {
      const bool inserted = characters_.emplace(id, element).second;
      TargetableCharacter* character = element != nullptr ? element->AsTargetable() : nullptr;
      if (inserted && character != nullptr)
        targetables_.Insert(targetables_.LowerBound(id), TargetSearchMirror::Entry{id, element, character});
      break;
    }
    default:
      break;
  }
  return element;
}

void ElementFactory::Forget(std::uint32_t id, const TalmereElement* element) {
  for (TalmereElement** slot :
       {&camera_, &cutManager_, &gameManager_, &target_, &main_, &mapLayout_, &scriptDebugLog_}) {
    if (element != nullptr && *slot == element) *slot = nullptr;
  }
  switch (id) {
    case kCameraId:
      camera_ = nullptr;
      break;
    case kCutManagerId:
      cutManager_ = nullptr;
      break;
    case kGameManagerId:
      gameManager_ = nullptr;
      break;
    case kTargetId:
      target_ = nullptr;
      break;
    case kMainElementId:
      main_ = nullptr;
      break;
    case kMapLayoutId:
      mapLayout_ = nullptr;
      break;
    case kScriptDebugLogId:
      scriptDebugLog_ = nullptr;
      break;
    default: {
      const auto found = characters_.find(id);
      if (found != characters_.end() && (element == nullptr || found->second == element)) {
        targetables_.Erase(targetables_.Find(id, found->second));
        characters_.erase(found);
      }
      break;
    }
  }
}

}  // namespace Application::Main::Element
