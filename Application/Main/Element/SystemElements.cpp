#include "Application/Main/Element/SystemElements.h"

namespace Application::Main::Element {

CommonResourceElement::CommonResourceElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                             TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  SendCreateActor(kActorKind);
  pendingList_ = 0;
}

CommonResourceElement::~CommonResourceElement() {
  SendRelease();
}

void CommonResourceElement::Update() {
  if (pendingList_ == kNoList) return;
  // Only list 0 exists.
  for (const std::uint32_t* file = kListZero; *file != 0; ++file) SendEvent(kLoadEvent, file, sizeof *file);
  pendingList_ = kNoList;
}

PairedStandInElement::PairedStandInElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                           TalmereElementContainer* container, ScriptClient* scripts,
                                           std::uint32_t actorKind)
    : TalmereElement(id, sender, container, scripts), actorKind_(actorKind) {
  SendCreateActor(actorKind);
}

GameManagerElement::GameManagerElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                       TalmereElementContainer* container, ScriptClient* scripts)
    : PairedStandInElement(id, sender, container, scripts, kActorKind) {}

bool GameManagerElement::Fade(float red, float green, float blue, float alpha, std::int32_t frames) {
  struct {
    float colour[4];
    std::int32_t frames;
  } payload{{red, green, blue, alpha}, frames};
  static_assert(sizeof payload == 20);
  SendEvent(kFadeEvent, &payload, sizeof payload);
  fading_ = frames > 0;
  return fading_;
}

void GameManagerElement::OnReceiveEvent(std::uint32_t kind, const void* /*payload*/, std::uint32_t /*size*/) {
  if (kind == kFadeDoneEvent) fading_ = false;
}

}  // namespace Application::Main::Element
