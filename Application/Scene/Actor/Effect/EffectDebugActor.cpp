#include "Application/Scene/Actor/Effect/EffectDebugActor.h"

#include <cstring>

#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace Application::Scene::Actor::Effect {

namespace {
bool ReadId(const void* payload, std::uint32_t size, std::uint32_t& out) {
  if (payload == nullptr || size < sizeof(out)) return false;
  std::memcpy(&out, payload, sizeof(out));
  return true;
}
}  // namespace

EffectDebugActor::EffectDebugActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                                   TalmereWorld* world)
    : UlkaActor(name, kKind, container, id, world) {}

EffectDebugActor::~EffectDebugActor() = default;

TalmereActor* EffectDebugActor::GetFocusActor() const {
  // Looked up by id so that a focus actor released since is never reached.
  TalmereActorContainer* container = GetContainer();
  return hasFocus_ && container != nullptr ? container->FindActor(focusId_) : nullptr;
}

void EffectDebugActor::OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) {
  std::uint32_t id = 0;
  switch (kind) {
    case kSetRecord:
      if (auto packet = EffectDebugRecord::Decode(payload, size)) record_.Apply(*packet);
      break;
    case kClearRecord:
      record_.count = EffectDebugRecord::kNoRecord;
      record_.name.clear();
      break;
    case kReleaseEffects:
      for (Interfaces::IVfxEffect* effect : effects_) {
        if (effect != nullptr) effect->Release();
      }
      effects_.clear();
      break;
    case kAddTarget:
      if (ReadId(payload, size, id)) targets_.AddTarget(id);
      break;
    case kResetTargets:
      targets_.Init();
      break;
    case kSetFocus: {
      TalmereActorContainer* container = GetContainer();
      if (ReadId(payload, size, id) && container != nullptr && container->FindActor(id) != nullptr) {
        focusId_ = id;
        hasFocus_ = true;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace Application::Scene::Actor::Effect
