#pragma once

// What a character element reports to its script actor: push-trigger and
// state-watch changes, the map objects in its care, and debug commands.
// No script client exists yet: a character without one reports nothing.

#include <cstdint>
#include <string_view>

namespace Application::Main::Element {

class CharaScriptEvents {
 public:
  virtual ~CharaScriptEvents() = default;
  virtual void OnLookAtSlotEntered(std::string_view /*slot*/) {}
  virtual void OnLookAtSlotLeft(std::string_view /*slot*/) {}
  virtual void OnStateEntered(std::int32_t /*state*/) {}
  virtual void OnStateLeft(std::int32_t /*state*/) {}
  virtual void OnMapObjectAdded(std::uint32_t /*object*/, std::string_view /*name*/) {}
  virtual void OnMapObjectRemoved(std::uint32_t /*object*/, std::string_view /*name*/) {}
  virtual void OnMapObjectValue(std::uint32_t /*value*/) {}
  virtual void ExecuteDebugCommand(const char* /*command*/) {}
};

}  // namespace Application::Main::Element
