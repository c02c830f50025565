#include "Application/Main/Bootup/CharacterCreationBasePhase.h"

#include <cstdio>

#include "Application/Main/Bootup/BootupManager.h"

namespace Application::Main::Bootup {

std::string NumberedName(const char* format, std::int32_t number) {
  char name[64];
  std::snprintf(name, sizeof name, format, number);
  return name;
}

CharacterCreationBasePhase::CharacterCreationBasePhase(BootupManager& owner, std::int32_t backScreen,
                                                       std::int32_t nextScreen)
    : PhaseBase(owner), backScreen_(backScreen), nextScreen_(nextScreen) {}

std::int32_t CharacterCreationBasePhase::TitleText(const BootupManager& owner, std::int32_t screen) {
  return owner.FindKeyText(screen).text;
}

void CharacterCreationBasePhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  PhaseBase::OnFormLoaded(form);
  completions_.AttachTo(form);
}

void CharacterCreationBasePhase::OnOpen() {
  PhaseBase::OnOpen();
  SetTitle(TitleText(GetOwner(), GetOwner().GetCurrentScreen()));
}

void CharacterCreationBasePhase::OnCompletion(const std::string& name) {
  if (name == kFinished)
    GoTo(nextScreen_, ForwardArg());
  else if (name == kSmallClosed)
    GoTo(backScreen_, BackArg());
}

void CharacterCreationBasePhase::GoTo(std::int32_t screen, std::int32_t argument) {
  Close();
  Post(Command::kSetScreen, screen, argument);
}

void CharacterCreationBasePhase::Post(std::int32_t command, std::int32_t first, std::int32_t second) {
  GetOwner().PushCommandWithData(command, NumberPair{first, second});
}

void CharacterCreationBasePhase::FadeOthers(std::int32_t lineup, std::int32_t tag) {
  GetOwner().PushCommandWithData(Command::kFadeLineup, FadeRequest{lineup, tag, true});
}

}  // namespace Application::Main::Bootup
