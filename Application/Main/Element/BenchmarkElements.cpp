#include "Application/Main/Element/BenchmarkElements.h"

#include "Application/Main/Element/ElementId.h"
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

BenchmarkCharaElement::BenchmarkCharaElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                             TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  paired_ = SendCreateActor(kActorKind, kActorName);
  ready_ = !paired_;
}

BenchmarkCharaElement::~BenchmarkCharaElement() {
  // Every benchmark element may hold it (one under any id, several sharing
  // the one character): each is told.
  TalmereElementContainer* container = GetContainer();
  if (container == nullptr) return;
  for (const std::uint32_t id : container->GetElementIds()) {
    if (auto* benchmark = dynamic_cast<BenchmarkElement*>(container->FindElement(id)))
      benchmark->GetManager().ForgetCharacter(this);
  }
}

std::uint32_t BenchmarkCharaElement::GetAppearanceWord(int index) const {
  return index >= 0 && index < kWordCount ? words_[index] : 0;
}

void BenchmarkCharaElement::SetAppearanceWord(int index, std::uint32_t value) {
  if (index >= 0 && index < kWordCount) words_[index] = value;
}

void BenchmarkCharaElement::SetStateValue(std::int32_t value) {
  TalmereElement::SendEvent(kStateEvent, &value, sizeof value);
}

void BenchmarkCharaElement::SendCharacterEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  if (code < 0) return;
  TalmereElement::SendEvent(static_cast<std::uint32_t>(code), payload, size);
}

void BenchmarkCharaElement::Activate() {
  TalmereElement::SendEvent(kAppearanceEvent, words_, sizeof words_);
}

void BenchmarkCharaElement::OnReceiveEvent(std::uint32_t kind, const void* /*payload*/,
                                           std::uint32_t /*size*/) {
  if (kind == kReadyEvent) ready_ = true;
}

}  // namespace Application::Main::Element
