#pragma once

// What a character element reports to the script side: to its script actor
// the push-trigger and state-watch changes, the map objects in its care,
// debug commands, server values and the transfer and reload sequences; to
// the script client the results of its command records and whether the
// player's script control is ready. A character without one reports nothing
// and finds the player ready.

#include <cstdint>
#include <string_view>

namespace Application::Main::Element {

// One result of a command record for the script client: the header's values
// with either the header's notify value (the whole command) or one entry's.
struct ActionReport {
  std::uint32_t element = 0;
  std::uint16_t valueD = 0;
  std::uint16_t bits4to10 = 0;
  std::uint32_t valueA = 0;
  std::uint32_t valueB = 0;
  std::uint8_t bits0to1 = 0;
  std::uint8_t bits2to3 = 0;
  float valueC = 0.0f;
  std::uint8_t bits11to15 = 0;
  std::uint16_t notify = 0;
  // The entry's fields; zero for a report of the whole command.
  std::uint32_t target = 0;
  std::uint32_t valueE = 0;
  std::uint32_t valueF = 0;
  std::uint8_t valueG = 0;
};

// A script command's value report: the element, the first entry's target and
// the notify value.
struct ActionValueReport {
  std::uint32_t element = 0;
  std::uint32_t target = 0;
  std::uint16_t notify = 0;
};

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
  // The cut manager's debug cut, started from this character.
  virtual void StartDebugCut() {}
  virtual void OnZoneMessage325(std::uint32_t /*value*/) {}
  virtual void OnStatusValue(std::int32_t /*index*/, std::uint16_t /*value*/) {}
  virtual void OnTransferStarted(std::int32_t /*kind*/) {}
  virtual void OnTransferFinished(std::int32_t /*kind*/) {}
  virtual void OnReloadStarted() {}
  virtual void OnReloadFinished() {}
  // The script client's side.
  virtual bool IsPlayerReady() const { return true; }
  virtual void ReportActionResult(const ActionReport& /*report*/) {}
  virtual void ReportActionValue(const ActionValueReport& /*report*/) {}
};

}  // namespace Application::Main::Element
