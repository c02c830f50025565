#pragma once

// A character's reports through its own script link and the container's
// script client: what a character tells the script side unless a test or a
// tool hands it other CharaScriptEvents. Without a link or a client nothing
// is reported and the player counts as ready.

#include "Application/Main/Element/CharaScriptEvents.h"

namespace Application::Main::Element {

class TalmereElement;

class CharaScriptLink final : public CharaScriptEvents {
 public:
  explicit CharaScriptLink(TalmereElement& owner) : owner_(owner) {}

  void OnLookAtSlotEntered(std::string_view slot) override;
  void OnLookAtSlotLeft(std::string_view slot) override;
  void OnStateEntered(std::int32_t state) override;
  void OnStateLeft(std::int32_t state) override;
  void OnMapObjectValue(std::uint32_t value) override;
  void ExecuteDebugCommand(const char* command) override;
  void StartDebugCut() override;
  void OnZoneMessage325(std::uint32_t value) override;
  void OnTransferStarted(std::int32_t kind) override;
  void OnTransferFinished(std::int32_t kind) override;
  void OnReloadStarted() override;
  void OnReloadFinished() override;
  bool IsPlayerReady() const override;
  void ReportActionResult(const ActionReport& report) override;
  void ReportActionValue(const ActionValueReport& report) override;

 private:
  TalmereElement& owner_;
};

}  // namespace Application::Main::Element
