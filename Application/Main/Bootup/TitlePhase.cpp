#include "Application/Main/Bootup/TitlePhase.h"

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"

namespace Application::Main::Bootup {

using Yorb::Misc::Utf8String;

namespace {

// The version with "(LATEST)" appended when the configuration says so.
Utf8String TitleVersionText(const Utf8String& version, bool latest) {
  Utf8String text = version;
  if (latest) text += TitlePhase::kLatestSuffix;
  return text;
}

void EnableIfBound(Tovi::Controls::Button* button, bool enabled) {
  if (button != nullptr) button->SetIsEnabled(enabled);
}

}  // namespace

TitlePhase::TitlePhase(BootupManager& owner) : PhaseBase(owner) {
  owner.LoadMenu(*this, kFormPath);
}

TitlePhase::~TitlePhase() {
  handlers_.Clear();
}

void TitlePhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  handlers_.Clear();
  start_ = FindNamed<Tovi::Controls::Button>(form, "Button_Start");
  exit_ = FindNamed<Tovi::Controls::Button>(form, "Button_Exit");
  movie_ = FindNamed<Tovi::Controls::Button>(form, "Button_Movie");
  credit_ = FindNamed<Tovi::Controls::Button>(form, "Button_Credit");
  bootVersion_ = FindNamed<Tovi::Controls::Label>(form, "Label_Ver_1");
  gameVersion_ = FindNamed<Tovi::Controls::Label>(form, "Label_Ver_2");
  const Misc::SystemConfig& config = GetOwner().GetElementContainer().GetSystemConfig();
  if (bootVersion_ != nullptr)
    Element::Window::SetContentTextRefText(*bootVersion_, kBootVersionText,
                                           TitleVersionText(config.GetBootVersion(), config.IsLatest()));
  if (gameVersion_ != nullptr)
    Element::Window::SetContentTextRefText(*gameVersion_, kGameVersionText,
                                           TitleVersionText(config.GetGameVersion(), config.IsLatest()));
  logo_ = FindNamed<Tovi::Controls::Label>(form, "Label_Logo");
  logoText_ = nullptr;
  // The subtitle sits in the logo's template; the logo's own tree first.
  if (logo_ != nullptr)
    logoText_ = dynamic_cast<Tovi::Controls::Label*>(logo_->FindName("Label_LogoTextJP", nullptr));
  if (logoText_ == nullptr) logoText_ = FindNamed<Tovi::Controls::Label>(form, "Label_LogoTextJP");
  handlers_.Add(start_, Tovi::RoutedEventId::Click, &TitlePhase::OnStartEvent);
  handlers_.Add(exit_, Tovi::RoutedEventId::Click, &TitlePhase::OnExitEvent);
  handlers_.Add(movie_, Tovi::RoutedEventId::Click, &TitlePhase::OnMovieEvent);
  // The credit button has no action.
}

void TitlePhase::OnOpen() {
  const std::int32_t argument = GetStartArgument();
  // Coming back from the account or character selection keeps the music.
  if (argument != 1 && argument != 2) GetOwner().PlayMusic(kTitleMusic, kMusicVolume, kMusicFadeMs);
  SetBusy(false);
  UpdateLogoText();
  GetOwner().HoldTargetCommands(false);
  Element::TalmereElementContainer& container = GetOwner().GetElementContainer();
  container.SetFocusable(false);
  SetButtonsEnabled(true);
  if (start_ != nullptr) start_->Focus();
}

std::int32_t TitlePhase::OnClose() {
  // The description banner is not the title's.
  GetOwner().FadeMusic(0.0f, kMusicFadeMs);
  return 0;
}

void TitlePhase::SetButtonsEnabled(bool enabled) {
  EnableIfBound(start_, enabled);
  EnableIfBound(movie_, enabled);
  EnableIfBound(exit_, enabled);
  EnableIfBound(credit_, enabled);
}

void TitlePhase::UpdateLogoText() {
  if (logoText_ == nullptr) return;
  const bool japanese = GetOwner().GetElementContainer().GetSystemConfig().GetLanguage() == 0;
  logoText_->SetVisibility(japanese ? Tovi::Visibility::Visible : Tovi::Visibility::Collapsed);
}

void TitlePhase::OnStartClick() {
  GetOwner().GetElementContainer().Focus();
  const std::int32_t domain = GetOwner().Setting("server_domain", 0);
  if (domain >= 1 && domain <= 3) {
    SetButtonsEnabled(false);
    GetOwner().PushCommand(Command::kLoginProgram);
  } else if (domain == 0) {
    // Without a login service: the title closes and the queue goes on
    // (command 42 ends at once).
    GetOwner().PushCommandWithData(Command::kCloseMenu, MenuRequest{this});
    GetOwner().PushCommand(Command::kNoAction42);
  }
}

void TitlePhase::Leave(Element::PhaseId phase) {
  if (IsBusy()) return;
  SetBusy(true);
  SetButtonsEnabled(false);
  GetOwner().CloseLoginProgram();
  if (Element::MainElement* main = GetOwner().GetElementContainer().GetMainElement())
    main->RequestPhase(phase);
}

void TitlePhase::OnExitClick() {
  Leave(Element::PhaseId::kExit);
}

void TitlePhase::OnMovieClick() {
  Leave(Element::PhaseId::kDemoSecond);
}

void TitlePhase::OnStartEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  OnStartClick();
}
void TitlePhase::OnExitEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  OnExitClick();
}
void TitlePhase::OnMovieEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  OnMovieClick();
}

}  // namespace Application::Main::Bootup
