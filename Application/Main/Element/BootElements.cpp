#include "Application/Main/Element/BootElements.h"

#include <cstring>

#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element {

BootupElement::BootupElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                             TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  SendCreateActor(kActorKind);
}

BootupElement::~BootupElement() {
  SendRelease();
}

bool BootupElement::SendIndexed16(std::uint32_t kind, std::int32_t index, const std::uint8_t (&bytes)[16]) {
  std::uint8_t payload[20];
  std::memcpy(payload, &index, 4);
  std::memcpy(payload + 4, bytes, 16);
  return SendEvent(kind, payload, sizeof payload);
}

bool BootupElement::Event9(std::int32_t index, std::uint64_t first, std::uint64_t second) {
  std::uint8_t bytes[16];
  std::memcpy(bytes, &first, 8);
  std::memcpy(bytes + 8, &second, 8);
  return SendIndexed16(9, index, bytes);
}

EffectElement::EffectElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                             TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  SendCreateActor(kActorKind, kActorName);
}

void EffectElement::LoadResource(std::uint32_t fileId) {
  loaded_ = false;
  SendEvent(kLoadEvent, &fileId, sizeof fileId);
}

void EffectElement::SelectEffect(const std::uint8_t (&name)[16]) {
  found_ = false;
  SendEvent(kSelectEvent, name, sizeof name);
}

void EffectElement::Emit(std::uint32_t target, const float (&values)[4], std::uint32_t value, bool force) {
  if (!force && target == lastTarget_) return;
  lastTarget_ = target;
  std::uint8_t payload[24];
  std::memcpy(payload, &target, 4);
  std::memcpy(payload + 4, values, 16);
  std::memcpy(payload + 20, &value, 4);
  SendEvent(kEmitEvent, payload, sizeof payload);
}

void EffectElement::OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) {
  if (kind != kLoadedEvent && kind != kFoundEvent) return;
  // A short payload carries no answer.
  std::uint32_t value = 0;
  if (payload == nullptr || size < sizeof value) return;
  std::memcpy(&value, payload, sizeof value);
  (kind == kLoadedEvent ? loaded_ : found_) = value != 0;
}

void CustomControlElement::Update() {
  if (reader_ != nullptr && !reader_->IsFinished())
    reader_->Read(GetContainer() != nullptr ? GetContainer()->GetExcelModule() : nullptr);
}

void CustomControlElement::CollectCharacters(std::vector<TalmereElement*>& out) const {
  out.clear();
  const TalmereElementContainer* container = GetContainer();
  if (container == nullptr || container->GetControlledCharacter() == nullptr) return;
  TalmereElement* controlled = container->GetControlledCharacter();
  out.push_back(controlled);
  for (const auto& [id, element] : container->GetCharacters())
    if (element != nullptr && element != controlled) out.push_back(element);
}

}  // namespace Application::Main::Element
