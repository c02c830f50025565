#include "Application/Main/Bootup/CharacterDeletePhase.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Application/Main/Bootup/BootupForms.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/CharacterSelectionPhase.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/TextBlock.h"

namespace Application::Main::Bootup {

using Yorb::Misc::Utf8String;

CharacterDeletePhase::CharacterDeletePhase(BootupManager& owner) : PhaseBase(owner) {
  owner.LoadMenu(*this, kFormPath);
}

CharacterDeletePhase::~CharacterDeletePhase() {
  StopTimer();
  handlers_.Clear();
}

void CharacterDeletePhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  Texts().Clear();
  handlers_.Clear();
  back_ = FindNamed<Tovi::Controls::Button>(form, "Button_Back");
  handlers_.Add(back_, Tovi::RoutedEventId::Click, &CharacterDeletePhase::OnBackEvent);
  for (int n = 1; n <= kSlotCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "Button_Chara_%d", n);
    const auto i = static_cast<std::size_t>(n - 1);
    buttons_[i] = FindNamed<Tovi::Controls::Button>(form, name);
    tags_[i] = -1;
    handlers_.Add(buttons_[i], Tovi::RoutedEventId::Click, &CharacterDeletePhase::OnCharacterEvent);
    handlers_.Add(buttons_[i], Tovi::RoutedEventId::GotFocus, &CharacterDeletePhase::OnCharacterFocusEvent);
    handlers_.Add(buttons_[i], Tovi::RoutedEventId::MouseMove, &CharacterDeletePhase::OnCharacterFocusEvent);
  }
}

void CharacterDeletePhase::OnOpen() {
  SetBusy(false);
  RefreshCharacters();
  // Undoes a countdown shown on the dialog earlier.
  if (BootupDialog* dialog = GetOwner().GetQuestionDialog()) dialog->SetButtonTextId(0, kDeleteText);
  StopTimer();
  running_ = false;
}

std::int32_t CharacterDeletePhase::GetSlotTag(std::int32_t slot) const {
  return slot >= 0 && slot < kSlotCount ? tags_[static_cast<std::size_t>(slot)] : -1;
}

void CharacterDeletePhase::RefreshCharacters() {
  if (!IsLoaded()) return;
  const auto& list = GetOwner().GetCharacterList();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    Tovi::Controls::Button* button = buttons_[i];
    if (i >= list.size()) {
      tags_[i] = -1;
      if (button != nullptr) button->SetVisibility(Tovi::Visibility::Collapsed);
      continue;
    }
    if (button == nullptr) continue;
    button->SetVisibility(Tovi::Visibility::Visible);
    if (list[i].GetCharacterId() != 0) {
      button->SetIsEnabled(true);
      button->SetContentText(CharacterSelectionPhase::SlotName(list[i]));
      tags_[i] = static_cast<std::int32_t>(i);
    } else {
      button->SetIsEnabled(false);
      Texts().SetContentRef(*button, kFreeSlotText);
    }
  }
}

void CharacterDeletePhase::UpdateCountdownText() {
  countdownText_ = Utf8String(std::to_string(countdown_).c_str());
}

void CharacterDeletePhase::OnCharacterFocus(std::int32_t tag) {
  const auto& list = GetOwner().GetCharacterList();
  std::int32_t slot = tag;
  // A free slot or one beyond the list shows no character.
  if (slot != -1 && (slot < 0 || static_cast<std::size_t>(slot) >= list.size() ||
                     list[static_cast<std::size_t>(slot)].GetCharacterId() == 0))
    slot = -1;
  if (slot == announced_) return;
  GetOwner().PushCommandWithData(Command::kSelectMember, NumberPair{slot, 0});
  announced_ = slot;
}

void CharacterDeletePhase::OnBackClick() {
  GetOwner().PushCommandWithData(Command::kCloseMenuAndWait, MenuRequest{this});
  GetOwner().PushCommandWithData(Command::kSetScreen, NumberPair{BootupManager::kCharacters, 0});
}

void CharacterDeletePhase::OnCharacterClick(std::int32_t tag) {
  if (IsBusy()) return;
  const auto& list = GetOwner().GetCharacterList();
  // Only an occupied slot of the list can be deleted.
  if (tag < 0 || static_cast<std::size_t>(tag) >= list.size()) return;
  SetBusy(true);
  announced_ = tag;
  const auto& record = list[static_cast<std::size_t>(tag)];
  CharacterRequest& request = GetOwner().GetCharacterRequest();
  request.slot = static_cast<std::uint16_t>(tag);
  request.characterId = record.GetCharacterId();
  const Utf8String name = FixedText(record.bytes.data() + CharacterSelectionPhase::kNameOffset,
                                    record.bytes.size() - CharacterSelectionPhase::kNameOffset);
  request.SetName(name.GetBuffer(), static_cast<std::size_t>(name.GetLength()));
  Close();
  BootDialogRequest dialog(&CharacterDeletePhase::FirstAnswer, this, BootDialogRequest::kTwoButtons,
                           kFirstQuestion, kDeleteText, kKeepText, 1, 3);
  dialog.AddText(request.name.data());
  GetOwner().PushCommandWithData(Command::kDialog, dialog);
}

void CharacterDeletePhase::Reopen() {
  GetOwner().PushCommandWithData(Command::kSetScreen, NumberPair{BootupManager::kDelete, 0});
}

void CharacterDeletePhase::OnFirstAnswer(std::int32_t button) {
  if (button != 0) {
    Reopen();
    return;
  }
  countdown_ = kCountdownSeconds;
  // The first tick one second on: the button stays empty for the first
  // second and shows 100213 after the full thirty.
  StartTimer(kTickMs, kTickMs);
  running_ = true;
  UpdateCountdownText();
  BootupDialog* dialog = GetOwner().GetQuestionDialog();
  if (dialog != nullptr) dialog->SetButtonText(0, Utf8String(""));
  BootDialogRequest request(&CharacterDeletePhase::SecondAnswer, this, BootDialogRequest::kTwoButtons,
                            kSecondQuestion, 0, kCancelText, 1, 2);
  request.AddNumber(kCountdownSeconds);
  request.AddText(GetOwner().GetCharacterRequest().name.data());
  GetOwner().PushCommandWithData(Command::kDialog, request);
}

void CharacterDeletePhase::OnTimer() {
  --countdown_;
  if (!running_) return;
  BootupDialog* dialog = GetOwner().GetQuestionDialog();
  if (countdown_ > 0) {
    UpdateCountdownText();
    if (dialog != nullptr) dialog->SetButtonText(0, countdownText_);
    return;
  }
  if (dialog != nullptr) {
    dialog->SetButtonTextId(0, kDeleteNowText);
    dialog->SetButtonEnabled(0, true);
  }
  StopTimer();
  running_ = false;
}

void CharacterDeletePhase::OnSecondAnswer(std::int32_t button) {
  StopTimer();
  running_ = false;
  if (button != 0) {
    Reopen();
    countdown_ = kCountdownSeconds;
    return;
  }
  if (countdown_ > 0) return;
  GetOwner().PushCommandWithData(Command::kSetScreen, NumberPair{BootupManager::kDeleting, 0});
  announced_ = -1;
  GetOwner().PushCommandWithData(Command::kSelectMember, NumberPair{-1, 0});
}

void CharacterDeletePhase::FirstAnswer(void* screen, std::int32_t button) {
  static_cast<CharacterDeletePhase*>(screen)->OnFirstAnswer(button);
}

void CharacterDeletePhase::SecondAnswer(void* screen, std::int32_t button) {
  static_cast<CharacterDeletePhase*>(screen)->OnSecondAnswer(button);
}

std::int32_t CharacterDeletePhase::TagOfSender(const Tovi::Object* sender) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i] != nullptr && static_cast<const Tovi::Object*>(buttons_[i]) == sender) return tags_[i];
  return -1;
}

void CharacterDeletePhase::OnBackEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  OnBackClick();
}

void CharacterDeletePhase::OnCharacterEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  OnCharacterClick(TagOfSender(sender));
}

void CharacterDeletePhase::OnCharacterFocusEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  OnCharacterFocus(TagOfSender(sender));
}

// ---- The deleting screen

CharacterDeletingPhase::CharacterDeletingPhase(BootupManager& owner) : PhaseBase(owner) {
  owner.LoadMenu(*this, kFormPath);
}

void CharacterDeletingPhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  caption_ = FindNamed<Tovi::Controls::TextBlock>(form, "TextBlock_Caption");
}

void CharacterDeletingPhase::OnOpen() {
  CharacterRequest& request = GetOwner().GetCharacterRequest();
  if (caption_ != nullptr) {
    // As a parameter: a name of up to 99 bytes fits the reference.
    Element::Window::MenuTextParameter name;
    name.kind = Element::Window::MenuTextParameter::kText;
    std::memcpy(name.text, request.name.data(), strnlen(request.name.data(), sizeof name.text - 1));
    Element::Window::SetTextTextRefParams(*caption_, kCaptionText, &name, 1);
  }
  request.completion = Completion{&CharacterDeletingPhase::Deleted, this};
  GetOwner().PushCommandWithData(Command::kDeleteCharacter, request);
}

void CharacterDeletingPhase::OnDeleted() {
  Close();
  BootDialogRequest request(&CharacterDeletingPhase::ResultClosed, this, BootDialogRequest::kOneButton,
                            kResultText, kResultButtonText, 0, 0, 1);
  request.AddText(GetOwner().GetCharacterRequest().name.data());
  GetOwner().PushCommandWithData(Command::kDialog, request);
}

void CharacterDeletingPhase::OnResultClosed() {
  GetOwner().PushCommandWithData(Command::kSetScreen, NumberPair{BootupManager::kCharacters, 0});
}

void CharacterDeletingPhase::Deleted(void* screen, std::int32_t /*value*/) {
  static_cast<CharacterDeletingPhase*>(screen)->OnDeleted();
}

void CharacterDeletingPhase::ResultClosed(void* screen, std::int32_t /*button*/) {
  static_cast<CharacterDeletingPhase*>(screen)->OnResultClosed();
}

}  // namespace Application::Main::Bootup
