#pragma once

// The account selection screen: up to eight of the service accounts the
// lobby login returned, each as "<id>.<name>"; a choice starts the service
// login (or, without a login service, goes straight to the character
// selection), the back button returns to the title.

#include <array>
#include <cstdint>

#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Bootup/ScreenSupport.h"
#include "Application/Network/LobbyRecords.h"

namespace Application::Main::Bootup {

class AccountSelectionPhase : public PhaseBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\AccountSelectionPhase.form";
  static constexpr std::int32_t kAccountButtons = 8;
  static constexpr std::size_t kNameOffset = 8;
  static constexpr std::size_t kNumberOffset = 4;

  explicit AccountSelectionPhase(BootupManager& owner);
  ~AccountSelectionPhase() override;

  void Start(std::int32_t argument) override;
  void RefreshAccounts();
  void OnBackClick();
  void OnAccountClick(std::int32_t tag);
  void OnTimer() override {}

  // "<id>.<name>", the name read within its record.
  static Yorb::Misc::Utf8String AccountText(const Network::LobbyClient::LobbyRecord& record);

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;

 private:
  void OnBackEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnAccountEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

  Tovi::Controls::Button* back_ = nullptr;
  std::array<Tovi::Controls::Button*, kAccountButtons> accounts_{};
  ScreenHandlers<AccountSelectionPhase> handlers_{*this};
};

}  // namespace Application::Main::Bootup
