#pragma once

// The base of the character-creation screens: each knows the screen before
// and after it, shows the title of the screen that is current when it opens,
// and turns the end of the boot menu's closing storyboards into a request for
// the next screen (a big button's) or the previous one (a small button's).

#include <cstdint>
#include <string>

#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Bootup/ScreenSupport.h"

namespace Application::Main::Bootup {

class CharacterCreationBasePhase : public PhaseBase {
 public:
  static constexpr const char kMenuForm[] = "\\system\\bootup\\BootupMenu.form";
  static constexpr const char kFinished[] = "BootupMenu.Finished";
  static constexpr const char kSmallClosed[] = "BootupMenu.MenuClose_Small_Slow_Completed";
  // Camera operation 4: to the start of a lineup.
  static constexpr std::int32_t kCameraToLineup = 4;
  // A dialog answer nobody needs.
  static void IgnoreAnswer(void* /*argument*/, std::int32_t /*button*/) {}

  CharacterCreationBasePhase(BootupManager& owner, std::int32_t backScreen, std::int32_t nextScreen);

  std::int32_t GetBackScreen() const { return backScreen_; }
  std::int32_t GetNextScreen() const { return nextScreen_; }
  // The title text of a screen: its key-to-text entry, else the first one's.
  static std::int32_t TitleText(const BootupManager& owner, std::int32_t screen);

  // A completion command of the form's storyboards, by name: the big
  // button's ("BootupMenu.Finished") leads forward, the small button's back;
  // other names do nothing.
  virtual void OnCompletion(const std::string& name);

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
  // Closes the menu and asks for the screen (command 24).
  void GoTo(std::int32_t screen, std::int32_t argument);
  // Pushes a command with two numbers.
  void Post(std::int32_t command, std::int32_t first, std::int32_t second);
  // Fades the other members of a lineup (command 32).
  void FadeOthers(std::int32_t lineup, std::int32_t tag);

 private:
  std::int32_t backScreen_;
  std::int32_t nextScreen_;
  CompletionCommands completions_{{kFinished, kSmallClosed},
                                  [this](const std::string& name) { OnCompletion(name); }};
};

// The form-relative name "prefix%d" with the number.
std::string NumberedName(const char* format, std::int32_t number);

}  // namespace Application::Main::Bootup
