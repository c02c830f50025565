#pragma once

// The computed locators of a character that cut clips use to place effects
// between two characters: "EID_V01" to "EID_V32" and the sixteen damage
// points "EID_DAM_N" ... "EID_DAM_NNW" around the body. V01, V03 and V05
// are the damage point of the second character nearest to the first; V02
// and V04 the damage point of the first nearest to the second. V06 to V32
// are the characters' own locators of those names (a model that lacks one
// answers its position).

#include <array>
#include <cstdint>

#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::Chara::Movement {

class CharaVirtualLocators {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr std::int32_t kVirtualCount = 32;
  static constexpr std::int32_t kDamagePointCount = 16;
  static constexpr float kSamePlace = 0.001f;

  // What the computation reads of a character.
  struct Party {
    Vector position{0.0f, 0.0f, 0.0f, 1.0f};
    // The world matrices of the sixteen damage points, in table order (a
    // point the model lacks is a translation to the position).
    std::array<Matrix, kDamagePointCount> damagePoints{};
  };

  static const char* VirtualName(std::int32_t index);  // "EID_V01" for 0; null outside
  static const char* DamagePointName(std::int32_t index);

  // Position i in the table of resolved virtual ids as -1 - i, else the id.
  static std::int32_t GetVirtualIndex(const std::array<std::int32_t, kVirtualCount>& ids, std::int32_t id);

  // A translation to the damage point of `to` nearest to `from` (earlier
  // points win ties); both at one place: `to`'s point 0; one missing: the
  // other's position; both missing: the origin.
  static Matrix NearestDamagePoint(const Party* from, const Party* to);

  // The matrix of virtual locator `index` (0-31) between a and b; indices
  // 5-31 answer `ownMatrix`, the routed matrix of the locator itself.
  static Matrix Between(std::int32_t index, const Party* a, const Party* b, const Matrix& ownMatrix);
};

}  // namespace Application::Scene::Actor::Chara::Movement
