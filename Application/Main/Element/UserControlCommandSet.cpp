#include "Application/Main/Element/UserControlCommandSet.h"

#include <string_view>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

namespace {

constexpr std::string_view kUserControlCharacterCommands[] = {
    "TalmereCommands.MoveCharacter", "TalmereCommands.MoveCharacterAutoRun",
    "UILuaCommands.MainMenu",        "UILuaCommands.ChangeActivateMode",
    "UILuaCommands.MapNavigation",   "UILuaCommands.ShortCutCommand",
    "UILuaCommands.ActionMenu",      "UILuaCommands.EmoteList",
    "UILuaCommands.StatusEffect"};
constexpr std::string_view kUserControlTargetCommands[] = {
    "TalmereCommands.ChangeTargetNext",  "TalmereCommands.ChangeTargetPrev",
    "TalmereCommands.ChangeTargetRight", "TalmereCommands.ChangeTargetLeft",
    "TalmereCommands.ChangeTargetMode",  "TalmereCommands.ChangeTargetMouseCursor"};
constexpr std::string_view kUserControlLockTargetCommands[] = {"TalmereCommands.LockTarget"};
constexpr std::string_view kUserControlCameraCommands[] = {
    "TalmereCommands.MoveCamera",       "TalmereCommands.ChangeCameraMode",
    "TalmereCommands.ChangeCameraLock", "TalmereCommands.ForwardCameraOn",
    "TalmereCommands.ForwardCameraOff", "TalmereCommands.BackwardCameraOn",
    "TalmereCommands.BackwardCameraOff"};

constexpr std::string_view kUserControlStopCharacter = "TalmereCommands.MoveCharacter";
constexpr std::string_view kUserControlStopCamera[] = {
    "TalmereCommands.MoveCamera", "TalmereCommands.ForwardCameraOff", "TalmereCommands.BackwardCameraOff"};

// Executes the named command on the element with an empty two-number
// parameter; the command is taken by name for the call and given back.
void ExecuteUserControlStop(TalmereElement& element, std::string_view name) {
  const Yorb::Misc::Utf8String text(name.data(), static_cast<int>(name.size()));
  Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::GetOrCreate(text);
  if (command == nullptr) return;
  Tovi::Input::CommandParameter parameter;
  parameter.kind = Tovi::Input::CommandParameter::kKindTwoIntegers;
  if (Tovi::InputElement* input = element.GetInputElement(); input != nullptr) {
    Tovi::Input::ElementCommandTarget target(*input);
    command->Execute(parameter, &target, nullptr);
  }
  Tovi::Input::RoutedCommand::Release(text);
}

}  // namespace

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

void TalmereUserControl::RegisterCommands() {
  for (std::string_view name : kUserControlCharacterCommands) sets_[kCharacterGroup].AddCommand(name);
  for (std::string_view name : kUserControlTargetCommands) sets_[kTargetGroup].AddCommand(name);
  for (std::string_view name : kUserControlLockTargetCommands) sets_[kLockTargetGroup].AddCommand(name);
  for (std::string_view name : kUserControlCameraCommands) sets_[kCameraGroup].AddCommand(name);
}

std::int32_t TalmereUserControl::SuspendCharacterCommands() {
  // Only a character stops: an element that offers a place to target.
  if (container_ != nullptr) {
    if (TalmereElement* active = container_->GetActiveElement();
        active != nullptr && active->AsTargetable() != nullptr) {
      active->SendEvent(kStopCharacterEvent, nullptr, 0);
      ExecuteUserControlStop(*active, kUserControlStopCharacter);
    }
  }
  return sets_[kCharacterGroup].Activate();
}

std::int32_t TalmereUserControl::SuspendCameraCommands() {
  if (container_ != nullptr) {
    if (TalmereElement* camera = container_->FindElement(kCameraId); camera != nullptr) {
      for (std::string_view name : kUserControlStopCamera) {
        // A handler may delete the camera: look it up again for each.
        camera = container_->FindElement(kCameraId);
        if (camera == nullptr) break;
        ExecuteUserControlStop(*camera, name);
      }
    }
  }
  return sets_[kCameraGroup].Activate();
}

bool TalmereUserControl::IsCommandBlocked(const Tovi::Input::RoutedCommand* command) const {
  for (const UserControlCommandSet& set : sets_)
    if (set.Contains(command)) return true;
  return false;
}

}  // namespace Application::Main::Element
