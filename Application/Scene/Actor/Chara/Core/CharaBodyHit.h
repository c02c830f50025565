#pragma once

// The world's character hit query: which character part a character's
// position overlaps, with a margin. Parts are a character's body or one of its
// eight hit points; the answer is a 64-bit key of the part and its character.

#include <cstdint>

namespace Application::Scene::Actor {
class TalmereActor;
}

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

struct CharaBodyHit {
  // The part of the body itself (hit points are 0-7).
  static constexpr std::uint32_t kBodyPart = 0xFFFFFF;
  std::uint32_t part = 0;
  const CharaActor* chara = nullptr;
};

// The key of a hit: the character's actor id in the high word, the part in
// the low one; 0 is no hit.
std::uint64_t MakeCharaHitKey(const CharaBodyHit& hit);

// The nearest part of another character of `self`'s container that `self`'s
// position lies within (each part's radius grown by the margin); neither
// `self` nor `other` (its target, kept apart by the move controller's own
// distance rule; may be null) is tested. 0 when none overlaps.
std::uint64_t FindCharacterHit(const CharaActor& self, const TalmereActor* other, float margin);

}  // namespace Application::Scene::Actor::Chara::Core
