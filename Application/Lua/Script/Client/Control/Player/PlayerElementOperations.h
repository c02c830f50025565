#pragma once

// What the local player's control asks of the main-thread elements beyond
// the character control's operations: the lock-on target, the map load, the
// music and weather requests, touch detection and the chat service. The
// element access implements it over the element container; tests use a
// recording double.

#include <cstdint>

#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Control {

class PlayerElementOperations {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Text = Yorb::Misc::Utf8String;
  static constexpr IndividualIndex kNoTarget = 0xC0000000u;

  virtual ~PlayerElementOperations() = default;
  virtual void SetLockonTarget(IndividualIndex target) = 0;
  virtual void ClearLockonTarget() = 0;
  // kNoTarget without a lock-on.
  virtual IndividualIndex GetLockonTargetIndex() const = 0;
  virtual bool IsMapLoading() const = 0;
  virtual void SetMusic(std::uint16_t number, std::uint8_t flag) = 0;
  virtual void SetWeather(std::uint16_t number, std::uint8_t flag) = 0;
  virtual void RegisterTouchAttribute(std::uint8_t attribute) = 0;
  virtual bool IsTouching(std::uint8_t attribute) const = 0;
  // Local chat from the player's character under the log row; private messages.
  virtual void Say(IndividualIndex player, const Text& sender, const Text& text, std::uint16_t row) = 0;
  virtual void Tell(const Text& recipient, const Text& sender, const Text& text) = 0;
  // A line on a group's chat channel under the log row.
  virtual void SendGroupMessage(std::uint32_t channel, const Text& sender, const Text& text,
                                std::uint16_t row) = 0;
};

}  // namespace Application::Lua::Script::Client::Control
