#pragma once

// The title screen: the logo, the boot and game version labels and the
// buttons that start the login, play the opening movie or leave the
// program. It has its own layout (not the standard boot menu) and keeps the
// title music playing when the user comes back from the account or
// character selection.

#include <cstdint>

#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Bootup/ScreenSupport.h"
#include "Application/Main/Element/MainElement.h"

namespace Application::Main::Bootup {

class TitlePhase : public PhaseBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\TitlePhase.form";
  static constexpr std::uint32_t kTitleMusic = 134086684;
  static constexpr float kMusicVolume = 1.0f;
  static constexpr std::int32_t kMusicFadeMs = 2000;
  static constexpr std::int32_t kBootVersionText = 100105;
  static constexpr std::int32_t kGameVersionText = 100106;
  static constexpr const char kLatestSuffix[] = "(LATEST)";

  explicit TitlePhase(BootupManager& owner);
  ~TitlePhase() override;

  void SetButtonsEnabled(bool enabled) override;
  void UpdateLogoText();
  void OnStartClick();
  void OnExitClick();
  void OnMovieClick();
  void OnTimer() override {}

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
  std::int32_t OnClose() override;

 private:
  void OnStartEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnExitEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnMovieEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void Leave(Element::PhaseId phase);

  Tovi::Controls::Button* start_ = nullptr;
  Tovi::Controls::Button* exit_ = nullptr;
  Tovi::Controls::Button* movie_ = nullptr;
  Tovi::Controls::Button* credit_ = nullptr;
  Tovi::Controls::Label* bootVersion_ = nullptr;
  Tovi::Controls::Label* gameVersion_ = nullptr;
  Tovi::Controls::Label* logo_ = nullptr;
  Tovi::Controls::Label* logoText_ = nullptr;
  ScreenHandlers<TitlePhase> handlers_{*this};
};

}  // namespace Application::Main::Bootup
