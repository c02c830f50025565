#pragma once

// The last two creation screens. The location screen (17) offers the three
// start cities: the background fades the focused city in (one at a time)
// and a choice starts its music. The decision screen (18) shows the summary
// of every choice in the status panel and, confirmed, writes the record's
// attributes and has the boot manager make the character and log in.

#include <cstdint>
#include <string>

#include "Application/Main/Bootup/CharacterCreationBasePhase.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Bootup {

class LocationPhase : public CharacterCreationBasePhase {
 public:
  static constexpr std::int32_t kCityCount = 3;
  enum Background : std::int32_t { kFadeIn = 0, kFadeOut = 1, kFadeOutDecision = 2 };
  static constexpr float kMusicVolume = 1.0f;
  static constexpr std::int32_t kMusicFadeMs = 2000;

  explicit LocationPhase(BootupManager& owner);
  void OnFocus(std::int32_t tag) override;
  void OnSelect(std::int32_t tag) override;
  void OnTimer() override {}
  std::int32_t GetFocusedCity() const { return focusedCity_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  std::int32_t focusedCity_ = -1;
};

class DecisionPhase : public CharacterCreationBasePhase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\charactercreation\\DecisionPhase.form";
  static constexpr std::int32_t kMaleText = 100241;
  static constexpr std::int32_t kFemaleText = 100242;
  static constexpr std::int32_t kGerman = 2;

  explicit DecisionPhase(BootupManager& owner);

  // Confirms the character: the record goes to the lobby, then the game
  // login follows. Ignored while busy.
  void Decide();
  // The confirm control (small button 1) decides; small button 2 leads
  // back to the location screen.
  void OnSelect(std::int32_t tag) override;
  void OnTimer() override {}
  // "%d.%d." (day, month) in German, "%d/%d" (month, day) otherwise.
  static std::string BirthdayText(std::int32_t language, std::int32_t month, std::int32_t day);
  void FillSummary();

 protected:
  void OnOpen() override;
  std::int32_t OnClose() override;
};

}  // namespace Application::Main::Bootup
