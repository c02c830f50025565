#pragma once

// What the character control asks of its character element, by the
// control's IndividualIndex. The element access implements it over the
// element container; tests use a recording double. Every query of a
// missing element answers the neutral value; every order to one does
// nothing.

#include <cstdint>
#include <optional>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Chara {

struct CharaPlace {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float direction = 0.0f;  // with a parent: the parent's turn plus the element's own, wrapped
};

class CharaElementOperations {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Text = Yorb::Misc::Utf8String;

  virtual ~CharaElementOperations() = default;

  virtual bool HasElement(IndividualIndex index) const = 0;
  virtual CharaPlace GetPositionAndDirection(IndividualIndex index) const = 0;
  virtual void SetPositionAndDirection(IndividualIndex index, const CharaPlace& place) = 0;
  // Turns to the angle unless it is the current direction (then nothing,
  // and the turning flag stays as it was).
  virtual void TurnTo(IndividualIndex index, float angle) = 0;
  virtual void TurnBack(IndividualIndex index) = 0;
  virtual bool IsTurning(IndividualIndex index) const = 0;
  virtual void RunCharaScheduler(IndividualIndex index, std::int32_t id) = 0;
  virtual void RunCharaSchedulerAgainstTarget(IndividualIndex index, std::int32_t id, IndividualIndex target,
                                              std::optional<std::uint16_t> parameter) = 0;
  virtual bool IsCharaSchedulerRunning(IndividualIndex index, std::int32_t id) const = 0;
  virtual void LookAtCharacter(IndividualIndex index, IndividualIndex target, float value) = 0;
  virtual void LookAtCharacterEid(IndividualIndex index, IndividualIndex target, const Text& point,
                                  float value) = 0;
  virtual void LookAtPosition(IndividualIndex index, float x, float y, float z, float value) = 0;
  virtual void LookAtDirection(IndividualIndex index, float a, float b, float c) = 0;
  virtual void CancelLookAt(IndividualIndex index) = 0;
  virtual void SetGroundOn(IndividualIndex index, bool on) = 0;
  virtual void SetVisible(IndividualIndex index, bool on) = 0;
  virtual void SetFloatingOffset(IndividualIndex index, float offset) = 0;
  virtual float GetFloatingOffset(IndividualIndex index) const = 0;
  virtual void SetMapMarker(IndividualIndex index, std::int32_t marker, const std::vector<Text>& list) = 0;
  virtual std::int32_t GetMainStat(IndividualIndex index) const = 0;
  virtual std::uint32_t GetSubStat(IndividualIndex index) const = 0;
  virtual std::uint8_t GetSubStatMode(IndividualIndex index) const = 0;
  virtual std::uint16_t GetMotionPack(IndividualIndex index) const = 0;
  virtual std::int32_t GetLocation(IndividualIndex index) const = 0;
};

// The nameplate of a character element (missing element: nothing, false).
class CharaNameplateOperations {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  virtual ~CharaNameplateOperations() = default;
  virtual void SetMessage(IndividualIndex index, std::int32_t line, const Yorb::Misc::Utf8String& text) = 0;
  virtual void SetColor(IndividualIndex index, std::int32_t part, float r, float g, float b, float a) = 0;
  virtual void SetIcon(IndividualIndex index, std::int32_t first, std::int32_t second,
                       std::int32_t third) = 0;
  virtual void SetGauge(IndividualIndex index, std::int32_t first, std::int32_t second) = 0;
  virtual void SetVisible(IndividualIndex index, bool on) = 0;
  virtual bool IsVisible(IndividualIndex index) const = 0;
};

}  // namespace Application::Lua::Script::Client::Chara
