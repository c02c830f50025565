#include "Application/Main/Element/Window/ToviElement.h"

#include "Application/Main/Element/Window/LuaDebugWindows.h"
#include "Application/Main/Element/Window/XamlElement.h"

namespace Application::Main::Element::Window {

namespace {

template <class Element>
TalmereElement* CreateWindowElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                    TalmereElementContainer* container, ScriptClient* scripts) {
  return new Element(id, sender, container, scripts);
}

}  // namespace

ToviElement::ToviElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                         TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  SendCreateActor(kActorKind);
  // The window routes input, not its element.
  if (Tovi::InputElement* parent = GetInputParent()) parent->RemoveInputChild(this);
}

void RegisterWindowElementCreators(ElementFactory& factory) {
  factory.SetCreator(ElementKind::kToviElement, &CreateWindowElement<ToviElement>);
  factory.SetCreator(ElementKind::kXamlElement, &CreateWindowElement<XamlElement>);
  factory.SetCreator(ElementKind::kLuaDebugSelect, &CreateWindowElement<LuaDebugSelect>);
  factory.SetCreator(ElementKind::kLuaDebugOut, &CreateWindowElement<LuaDebugOut>);
  factory.SetCreator(ElementKind::kLuaDebugLog, &CreateWindowElement<LuaDebugLog>);
}

}  // namespace Application::Main::Element::Window
