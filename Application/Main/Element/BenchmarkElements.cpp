#include "Application/Main/Element/BenchmarkElements.h"

#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element {

BenchmarkElement::BenchmarkElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                   TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  // The manager makes its actor through the container.
  if (container != nullptr) manager_ = std::make_unique<BenchmarkManagerElement>(*container, id);
}

BenchmarkElement::~BenchmarkElement() = default;

void BenchmarkElement::Update() {
  if (manager_ != nullptr) manager_->Update();
}

void BenchmarkElement::OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) {
  if (manager_ != nullptr) manager_->OnReceiveEvent(static_cast<std::int32_t>(kind), payload, size);
}

}  // namespace Application::Main::Element
