#pragma once

// The character selection screen: the selected account's character slots
// as the eight big buttons of the standard boot menu, and two small buttons
// back to the title. A slot leads into character creation once the closing
// storyboards have run.

#include <cstdint>
#include <string>

#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Bootup/ScreenSupport.h"
#include "Application/Network/LobbyRecords.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Bootup {

class CharacterSelectionPhase : public PhaseBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\BootupMenu.form";
  static constexpr std::int32_t kTitleText = 100309;
  static constexpr std::int32_t kFirstSmallText = 100216;
  static constexpr std::int32_t kFreeSlotText = 100210;
  static constexpr std::size_t kNameOffset = 16;
  static constexpr const char kFinished[] = "BootupMenu.Finished";
  static constexpr const char kSmallClosed[] = "BootupMenu.MenuClose_Small_Slow_Completed";
  enum SlotState : std::int32_t { kFreeSlot = 0, kCharacterSlot = 1, kNoSlot = 2 };

  explicit CharacterSelectionPhase(BootupManager& owner);

  void SetSlotButton(std::int32_t slot, std::int32_t state, const Yorb::Misc::Utf8String& text);
  void RefreshCharacters();
  void OnSelect(std::int32_t tag) override;
  // The form's completion commands by name (the end of the storyboards).
  void OnCompletion(const std::string& name);
  void OnTimer() override {}
  // The slot's tag (its index once a refresh has set it; -1 before).
  std::int32_t GetSlotTag(std::int32_t slot) const;

  // The record's name read within the record, or its decimal id when the
  // name is empty.
  static Yorb::Misc::Utf8String SlotName(const Network::LobbyClient::CharacterRecord& record);

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
  // The labels only: the slot refresh shows or hides each button once.
  void ShowBigButtons() override;

 private:
  std::int32_t tags_[kBigButtonCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
  CompletionCommands completions_{{kFinished, kSmallClosed},
                                  [this](const std::string& name) { OnCompletion(name); }};
};

}  // namespace Application::Main::Bootup
