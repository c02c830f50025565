#include "Application/Main/Element/Window/Debug/Host/DebugWindowElement.h"

#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element::Window::Debug::Host {

DebugWindowElement::DebugWindowElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                       TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  if (container != nullptr) {
    DebugFolders folders;
    folders.root = kDebugRoot;
    host_ = std::make_unique<DebugWindowHost>(*container, std::move(folders));
  }
}

DebugWindowElement::~DebugWindowElement() = default;

TalmereElement* DebugWindowElement::Create(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                           TalmereElementContainer* container, ScriptClient* scripts) {
  return new DebugWindowElement(id, sender, container, scripts);
}

void DebugWindowElement::Install(ElementFactory& factory) {
  factory.SetCreator(ElementKind::kDebugWindow, &DebugWindowElement::Create);
}

void DebugWindowElement::Update() {
  TalmereElement::Update();
  if (host_ != nullptr) host_->window.Tick();
}

}  // namespace Application::Main::Element::Window::Debug::Host
