#pragma once

// The look-at joints of a character: the look-at entries of its model's
// physics instance, found through the physics switch table's source at each
// call (the instance comes and goes with the model). Without an instance
// every joint is missing and nothing is turned.

#include <cstdint>

#include "Application/Scene/Actor/Chara/Movement/CharaLookAtEntries.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaPhysicsSwitchTable;

class CharaLookAtJoints final : public Chara::Movement::ILookAtJoints {
 public:
  explicit CharaLookAtJoints(const CharaPhysicsSwitchTable& physics) : physics_(physics) {}

  std::int32_t FindLookAt(const char* name) override;
  // A joint's look-at switches at once; its blend time smooths the turn.
  void FadeIn(std::int32_t joint) override;
  void FadeOut(std::int32_t joint) override;
  void SetTarget(std::int32_t joint, const Vector& point) override;
  void SetBlendTime(std::int32_t joint, float blend) override;

 private:
  const CharaPhysicsSwitchTable& physics_;
};

}  // namespace Application::Scene::Actor::Chara::Core
