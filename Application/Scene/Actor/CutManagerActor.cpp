#include "Application/Scene/Actor/CutManagerActor.h"

#include "platform/Kernel/Debug.h"

namespace Application::Scene::Actor {

TalmereActor* CutManagerActor::CreateNumberedCutCharacter(const char* /*name*/, std::int32_t /*value*/,
                                                          const char* /*layerName*/) {
  if (!saidNoCharacters_) {
    saidNoCharacters_ = true;
    Platform::OutputDebugStringA(
        "CutManagerActor: no character module; a cut's own characters are not made\n");
  }
  return nullptr;
}

void CutManagerActor::QueueRelease(const char* name) {
  if (name != nullptr) releases_.emplace_back(name);
}

}  // namespace Application::Scene::Actor
