#pragma once

// The character-creation screens that are one list of big buttons on the
// boot menu: race (8), tribe (9), template (10), class type (13) and class
// (14). Focus selects the matching preview character and shows the option's
// description; a choice moves the camera on, fades the other candidates and
// plays the closing storyboards, after which the base asks for the next
// screen. The small buttons lead back.

#include <cstdint>

#include "Application/Main/Bootup/CharacterCreationBasePhase.h"

namespace Application::Main::Bootup {

class RacePhase : public CharacterCreationBasePhase {
 public:
  static constexpr std::int32_t kLineup = 1;
  static constexpr std::int32_t kFirstRaceText = 100600;
  explicit RacePhase(BootupManager& owner);
  void OnFocus(std::int32_t tag) override;
  void OnSelect(std::int32_t tag) override;
  void OnTimer() override {}

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
};

class TribePhase : public CharacterCreationBasePhase {
 public:
  static constexpr std::int32_t kLineup = 2;
  explicit TribePhase(BootupManager& owner);
  void OnFocus(std::int32_t tag) override;
  void OnSelect(std::int32_t tag) override;
  void OnTimer() override {}

 protected:
  void OnOpen() override;
};

class TemplatePhase : public CharacterCreationBasePhase {
 public:
  static constexpr std::int32_t kLineup = 3;
  static constexpr std::int32_t kTemplateCount = 4;
  static constexpr std::int32_t kLoadedTitle = 100501;
  static constexpr std::int32_t kTemplateText = 100238;
  // A template holds v[0] (unused) and the 18 appearance values.
  static constexpr std::size_t kTemplateValues = 19;
  explicit TemplatePhase(BootupManager& owner);
  void OnFocus(std::int32_t tag) override;
  void OnSelect(std::int32_t tag) override;
  void OnTimer() override {}
  // Writes the 18 appearance values of the template at that position of the
  // chosen tribe into the record; false (nothing written, a log line) for a
  // list shorter than 19 values.
  bool CopyTemplate(std::int32_t position);

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
};

class ClassTypePhase : public CharacterCreationBasePhase {
 public:
  static constexpr std::int32_t kLineup = 5;
  static constexpr std::int32_t kTypeCount = 4;
  explicit ClassTypePhase(BootupManager& owner);
  void OnFocus(std::int32_t tag) override;
  void OnSelect(std::int32_t tag) override;
  void OnTimer() override {}

 protected:
  void OnOpen() override;
};

class ClassIdPhase : public CharacterCreationBasePhase {
 public:
  static constexpr std::int32_t kLineup = 6;
  explicit ClassIdPhase(BootupManager& owner);
  void OnFocus(std::int32_t tag) override;
  void OnSelect(std::int32_t tag) override;
  void OnTimer() override {}

 protected:
  void OnOpen() override;
};

}  // namespace Application::Main::Bootup
