#include "Application/Main/Bootup/AccountSelectionPhase.h"

#include <cstdio>
#include <string>

#include "Application/Main/Bootup/BootupManager.h"
#include "Component/source/Tovi/Controls/Button.h"

namespace Application::Main::Bootup {

using Yorb::Misc::Utf8String;

AccountSelectionPhase::AccountSelectionPhase(BootupManager& owner) : PhaseBase(owner) {
  owner.LoadMenu(*this, kFormPath);
}

AccountSelectionPhase::~AccountSelectionPhase() {
  handlers_.Clear();
}

Utf8String AccountSelectionPhase::AccountText(const Network::LobbyClient::LobbyRecord& record) {
  Utf8String text(std::to_string(record.Load<std::uint32_t>(0)).c_str());
  text += ".";
  text += FixedText(record.bytes.data() + kNameOffset, record.bytes.size() - kNameOffset);
  return text;
}

void AccountSelectionPhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  handlers_.Clear();
  back_ = FindNamed<Tovi::Controls::Button>(form, "Button_Back");
  if (back_ != nullptr) back_->SetIsEnabled(true);
  handlers_.Add(back_, Tovi::RoutedEventId::Click, &AccountSelectionPhase::OnBackEvent);
  for (int n = 1; n <= kAccountButtons; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "Button_Account_%d", n);
    accounts_[static_cast<std::size_t>(n - 1)] = FindNamed<Tovi::Controls::Button>(form, name);
    handlers_.Add(accounts_[static_cast<std::size_t>(n - 1)], Tovi::RoutedEventId::Click,
                  &AccountSelectionPhase::OnAccountEvent);
  }
  RefreshAccounts();
  if (auto* manager = FindNamed<Tovi::Controls::Button>(form, "Button_AccountManager"))
    manager->SetVisibility(Tovi::Visibility::Collapsed);
}

void AccountSelectionPhase::RefreshAccounts() {
  if (!IsLoaded()) return;
  const auto& list = GetOwner().GetAccountList();
  for (std::size_t i = 0; i < accounts_.size(); ++i) {
    Tovi::Controls::Button* button = accounts_[i];
    if (button == nullptr) continue;
    if (i < list.size()) {
      button->SetContentText(AccountText(list[i]));
      button->SetVisibility(Tovi::Visibility::Visible);
    } else {
      button->SetVisibility(Tovi::Visibility::Collapsed);
    }
  }
}

void AccountSelectionPhase::OnOpen() {
  SetBusy(false);
  RefreshAccounts();
  GetOwner().HoldTargetCommands(true);
  if (accounts_[0] != nullptr) accounts_[0]->Focus();
}

void AccountSelectionPhase::Start(std::int32_t argument) {
  // A single account of a login service needs no choice: the lobby
  // callback has gone on with it.
  if (GetOwner().Setting("server_domain", 0) != 0 && GetOwner().GetAccountList().size() == 1) {
    if (argument == 1) {
      Close();
      RequestScreen(BootupManager::kTitle, 1);
    }
    return;
  }
  PhaseBase::Start(argument);
}

void AccountSelectionPhase::OnBackClick() {
  if (IsBusy()) return;
  SetBusy(true);
  GetOwner().PushCommandWithData(Command::kCloseMenuAndWait, MenuRequest{this});
  RequestScreen(BootupManager::kTitle, 1);
}

void AccountSelectionPhase::OnAccountClick(std::int32_t tag) {
  if (IsBusy()) return;
  SetBusy(true);
  const std::int32_t domain = GetOwner().Setting("server_domain", 0);
  if (domain >= 1 && domain <= 3) {
    const auto& list = GetOwner().GetAccountList();
    if (tag < 0 || static_cast<std::size_t>(tag) >= list.size()) return;
    const auto& record = list[static_cast<std::size_t>(tag)];
    Close();
    GetOwner().PushCommandWithData(
        Command::kServiceLogin, LobbySelection{record.bytes[kNumberOffset], record.Load<std::uint32_t>(0)});
  } else if (domain == 0) {
    Close();
    GetOwner().PushCommandWithData(Command::kSetScreen, NumberPair{BootupManager::kCharacters, 0});
  }
}

void AccountSelectionPhase::OnBackEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  OnBackClick();
}

void AccountSelectionPhase::OnAccountEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  for (std::size_t i = 0; i < accounts_.size(); ++i)
    if (accounts_[i] != nullptr && static_cast<Tovi::Object*>(accounts_[i]) == sender)
      OnAccountClick(static_cast<std::int32_t>(i));
}

}  // namespace Application::Main::Bootup
