#pragma once

// The character control's element operations over the element container's
// character elements. Operations the character element does not offer yet
// (a scripted turn to an angle, the map marker) are stand-ins that do
// nothing and say so once.

#include "Application/Lua/Script/Client/Chara/CharaElementOperations.h"

namespace Application::Main::Element {
class CharaElement;
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Lua::Script::Client::Chara {

class ContainerCharaElements final : public CharaElementOperations {
 public:
  explicit ContainerCharaElements(Main::Element::TalmereElementContainer& container)
      : container_(container) {}

  bool HasElement(IndividualIndex index) const override { return Find(index) != nullptr; }
  CharaPlace GetPositionAndDirection(IndividualIndex index) const override;
  void SetPositionAndDirection(IndividualIndex index, const CharaPlace& place) override;
  void TurnTo(IndividualIndex index, float angle) override;
  void TurnBack(IndividualIndex index) override;
  bool IsTurning(IndividualIndex index) const override;
  void RunCharaScheduler(IndividualIndex index, std::int32_t id) override;
  void RunCharaSchedulerAgainstTarget(IndividualIndex index, std::int32_t id, IndividualIndex target,
                                      std::optional<std::uint16_t> parameter) override;
  bool IsCharaSchedulerRunning(IndividualIndex index, std::int32_t id) const override;
  void LookAtCharacter(IndividualIndex index, IndividualIndex target, float value) override;
  void LookAtCharacterEid(IndividualIndex index, IndividualIndex target, const Text& point,
                          float value) override;
  void LookAtPosition(IndividualIndex index, float x, float y, float z, float value) override;
  void LookAtDirection(IndividualIndex index, float a, float b, float c) override;
  void CancelLookAt(IndividualIndex index) override;
  void SetGroundOn(IndividualIndex index, bool on) override;
  void SetVisible(IndividualIndex index, bool on) override;
  void SetFloatingOffset(IndividualIndex index, float offset) override;
  float GetFloatingOffset(IndividualIndex index) const override;
  void SetMapMarker(IndividualIndex index, std::int32_t marker, const std::vector<Text>& list) override;
  std::int32_t GetMainStat(IndividualIndex index) const override;
  std::uint32_t GetSubStat(IndividualIndex index) const override;
  std::uint8_t GetSubStatMode(IndividualIndex index) const override;
  std::uint16_t GetMotionPack(IndividualIndex index) const override;
  std::int32_t GetLocation(IndividualIndex index) const override;

 private:
  Main::Element::CharaElement* Find(IndividualIndex index) const;

  Main::Element::TalmereElementContainer& container_;
  mutable bool turnStandInSaid_ = false;
  mutable bool markerStandInSaid_ = false;
};

}  // namespace Application::Lua::Script::Client::Chara
