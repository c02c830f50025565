#include "Application/Main/Element/UserControlCommandSet.h"

#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

UserControlCommandSet::~UserControlCommandSet() {
  for (const Tovi::Input::RoutedCommand* command : commands_) {
    // A teardown of the command registries may have taken it already.
    if (Tovi::Input::RoutedCommand::IsAlive(command))
      Tovi::Input::RoutedCommand::Release(command->GetCommandName());
  }
}

bool UserControlCommandSet::Contains(const Tovi::Input::RoutedCommand* command) const {
  return activity_ > 0 && commands_.contains(command);
}

void UserControlCommandSet::AddCommand(std::string_view name) {
  const Yorb::Misc::Utf8String text(name.data(), static_cast<int>(name.size()));
  Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::GetOrCreate(text);
  if (command == nullptr) return;
  if (!commands_.insert(command).second) Tovi::Input::RoutedCommand::Release(text);
}

bool TalmereUserControl::IsCommandBlocked(const Tovi::Input::RoutedCommand* command) const {
  for (const UserControlCommandSet& set : sets_)
    if (set.Contains(command)) return true;
  return false;
}

}  // namespace Application::Main::Element
