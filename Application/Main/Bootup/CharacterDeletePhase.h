#pragma once

// The two screens that delete a character. CharacterDeletePhase shows the
// account's slots, asks twice (the second time with a 30-second countdown
// before the delete button works) and records the character in the boot
// manager's character request; CharacterDeletingPhase sends the lobby's
// delete request, shows the result and returns to the character selection.

#include <array>
#include <cstdint>

#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Bootup/ScreenSupport.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Bootup {

class CharacterDeletePhase : public PhaseBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\CharacterDeletePhase.form";
  static constexpr std::int32_t kSlotCount = 8;
  static constexpr std::int32_t kCountdownSeconds = 30;
  static constexpr std::int32_t kTickMs = 1000;
  static constexpr std::int32_t kFreeSlotText = 100210;
  static constexpr std::int32_t kFirstQuestion = 100227;
  static constexpr std::int32_t kDeleteText = 100206;
  static constexpr std::int32_t kKeepText = 100207;
  static constexpr std::int32_t kSecondQuestion = 100223;
  static constexpr std::int32_t kCancelText = 100212;
  static constexpr std::int32_t kDeleteNowText = 100213;

  explicit CharacterDeletePhase(BootupManager& owner);
  ~CharacterDeletePhase() override;

  void RefreshCharacters();
  void UpdateCountdownText();
  void OnBackClick();
  void OnCharacterClick(std::int32_t tag);
  void OnCharacterFocus(std::int32_t tag);
  void OnFirstAnswer(std::int32_t button);
  void OnSecondAnswer(std::int32_t button);
  // One second of the countdown.
  void OnTimer() override;

  std::int32_t GetAnnouncedSlot() const { return announced_; }
  std::int32_t GetCountdown() const { return countdown_; }
  bool IsCountdownRunning() const { return running_; }
  const Yorb::Misc::Utf8String& GetCountdownText() const { return countdownText_; }
  std::int32_t GetSlotTag(std::int32_t slot) const;

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;

 private:
  static void FirstAnswer(void* screen, std::int32_t button);
  static void SecondAnswer(void* screen, std::int32_t button);
  void OnBackEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnCharacterEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnCharacterFocusEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  std::int32_t TagOfSender(const Tovi::Object* sender) const;
  void Reopen();

  Tovi::Controls::Button* back_ = nullptr;
  std::array<Tovi::Controls::Button*, kSlotCount> buttons_{};
  std::array<std::int32_t, kSlotCount> tags_{-1, -1, -1, -1, -1, -1, -1, -1};
  std::int32_t announced_ = -1;
  std::int32_t countdown_ = kCountdownSeconds;
  Yorb::Misc::Utf8String countdownText_;
  bool running_ = false;
  ScreenHandlers<CharacterDeletePhase> handlers_{*this};
};

class CharacterDeletingPhase : public PhaseBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\CharacterDeletingPhase.form";
  static constexpr std::int32_t kCaptionText = 100228;
  static constexpr std::int32_t kResultText = 100229;
  static constexpr std::int32_t kResultButtonText = 100239;

  explicit CharacterDeletingPhase(BootupManager& owner);

  void OnDeleted();
  void OnResultClosed();
  void OnTimer() override {}

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;

 private:
  static void Deleted(void* screen, std::int32_t value);
  static void ResultClosed(void* screen, std::int32_t button);

  Tovi::Controls::TextBlock* caption_ = nullptr;
};

}  // namespace Application::Main::Bootup
