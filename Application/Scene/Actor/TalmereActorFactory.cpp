#include "Application/Scene/Actor/TalmereActorFactory.h"

#include <cstring>
#include <utility>

#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {

bool TalmereActorFactory::IsCreatableKind(std::int32_t kind) {
  return kind >= kFirstKind && kind <= kLastKind && kind != kNone22 && kind != kNone25 && kind != kNone27;
}

bool TalmereActorFactory::RegisterCreator(std::int32_t kind, Creator creator) {
  if (!IsCreatableKind(kind)) return false;
  creators_[static_cast<std::size_t>(kind - kFirstKind)] = std::move(creator);
  return true;
}

bool TalmereActorFactory::HasCreator(std::int32_t kind) const {
  return IsCreatableKind(kind) && static_cast<bool>(creators_[static_cast<std::size_t>(kind - kFirstKind)]);
}

TalmereActor** TalmereActorFactory::SlotOf(std::int32_t kind) {
  switch (kind) {
    case kCamera:
      return &camera_;
    case kCutManager:
      return &cutManager_;
    case kGameManager:
      return &gameManager_;
    case kBootup:
      return &bootup_;
    case kTarget:
      return &target_;
    case kMapLayout:
      return &mapLayout_;
    case kEffectDebug:
      return &effectDebug_;
    default:
      return nullptr;
  }
}

TalmereActor* TalmereActorFactory::Create(std::int32_t kind, std::uint32_t id, const char* name,
                                          TalmereActorContainer& container, TalmereWorld* world) {
  if (!HasCreator(kind)) return nullptr;
  TalmereActor* actor = creators_[static_cast<std::size_t>(kind - kFirstKind)](name, container, id, world);
  if (actor == nullptr) return nullptr;
  if (TalmereActor** slot = SlotOf(kind)) {
    *slot = actor;
  } else if (kind == kCharacter) {
    characters_[id] = actor;
  } else if (kind == kEffect) {
    effects_[id] = actor;
  }
  NoteChange();
  return actor;
}

void TalmereActorFactory::Forget(const TalmereActor* actor) {
  if (actor == nullptr) return;
  NoteChange();
  for (TalmereActor** slot :
       {&camera_, &cutManager_, &gameManager_, &target_, &bootup_, &mapLayout_, &effectDebug_}) {
    if (*slot == actor) *slot = nullptr;
  }
  for (auto* table : {&characters_, &effects_}) {
    for (auto it = table->begin(); it != table->end();) {
      it = it->second == actor ? table->erase(it) : std::next(it);
    }
  }
}

TalmereActor* TalmereActorFactory::FindCharacter(std::uint32_t id) const {
  auto found = characters_.find(id);
  return found != characters_.end() ? found->second : nullptr;
}

TalmereActor* TalmereActorFactory::FindCharacterByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& [id, actor] : characters_) {
    if (std::strcmp(actor->GetName(), name) == 0) return actor;
  }
  return nullptr;
}

TalmereActor* TalmereActorFactory::FindEffect(std::uint32_t id) const {
  auto found = effects_.find(id);
  return found != effects_.end() ? found->second : nullptr;
}

}  // namespace Application::Scene::Actor
