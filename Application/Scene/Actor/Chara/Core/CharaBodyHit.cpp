#include "Application/Scene/Actor/Chara/Core/CharaBodyHit.h"

#include <limits>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace Application::Scene::Actor::Chara::Core {

std::uint64_t MakeCharaHitKey(const CharaBodyHit& hit) {
  if (hit.chara == nullptr) return 0;
  return (static_cast<std::uint64_t>(hit.chara->GetId()) << 32) | hit.part;
}

std::uint64_t FindCharacterHit(const CharaActor& self, const TalmereActor* other, float margin) {
  const TalmereActorContainer* container = self.GetContainer();
  if (container == nullptr) return 0;
  CharaActor::Vector point{};
  self.GetPosition(point);
  float bestGap = std::numeric_limits<float>::max();
  CharaBodyHit hit{};
  for (const auto& [id, actor] : container->GetFactory().GetCharacters()) {
    if (actor == &self || actor == other) continue;
    const auto* chara = dynamic_cast<const CharaActor*>(actor);
    if (chara != nullptr) chara->HitTest(point, margin, bestGap, hit);
  }
  return MakeCharaHitKey(hit);
}

}  // namespace Application::Scene::Actor::Chara::Core
