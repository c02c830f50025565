#pragma once

// The script client's writer of the text module's 50 global macro
// parameters: the player's name, the source and target names of a request,
// the world clock, 32 configuration values, extra values and a group name.

#include <array>
#include <cstdint>

#include "Application/Lua/Script/Client/Name/DisplayNameRecord.h"
#include "Component/source/Text/TextModule.h"

namespace Application::Lua::Script::Client::Name {

inline constexpr std::size_t kMacroParameterCount = 50;
inline constexpr std::int32_t kUnsetConfigurationValue = -789517;
inline constexpr std::size_t kConfigurationFirstSlot = 12;
inline constexpr std::size_t kConfigurationSlots = 32;

// The world-clock slots from the server's seconds (0 without a network).
struct WorldClockValues {
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t eighth = 0;
};
WorldClockValues WorldClockFromSeconds(std::uint32_t seconds);

class TextMacroParameterWriter {
 public:
  // Sizes the module's parameter list to 50 empty slots, then sets slots 12
  // to 44 to the unset configuration value.
  explicit TextMacroParameterWriter(Component::Text::TextModuleInterface* text);

  void SetWorldClock(std::uint32_t serverSeconds);
  void SetPlayerName(const DisplayNameRecord& record);
  void SetSourceName(const DisplayNameRecord& record);
  void SetTargetName(const DisplayNameRecord& record);
  void SetExtraValues(std::int32_t first, std::int32_t second, std::uint8_t byte);
  void SetGroupName(const Yorb::Misc::Utf8String& name);
  void ClearCallParameters();
  // Configuration value `index` (0-31) goes to slot index + 12.
  void SetInteger(std::size_t index, std::int32_t value);

  const Component::Text::TextParameter& GetSlot(std::size_t slot) const { return slots_[slot]; }

 private:
  void Set(std::size_t slot, std::int32_t value);
  void Set(std::size_t slot, const Yorb::Misc::Utf8String& text);
  void SetName(const DisplayNameRecord& record, std::size_t textSlot, std::size_t attributeSlot,
               std::size_t idSlot);
  // The module's list has only appends: the writer keeps the 50 slots and
  // writes them all back after each change.
  void Flush();

  Component::Text::TextModuleInterface* text_;
  std::array<Component::Text::TextParameter, kMacroParameterCount> slots_;
};

}  // namespace Application::Lua::Script::Client::Name
