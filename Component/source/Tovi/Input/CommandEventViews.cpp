#include "Component/source/Tovi/Input/CommandEventViews.h"

#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"

namespace Tovi::Input {

namespace {

// The parameter's second integer asks a focus move not to wrap around.
constexpr std::int32_t kNoWrapFlag = 1;

}  // namespace

std::string_view RoutedElementCommand::GetCommandName() const {
  return command_.GetNameView();
}

Yorb::Misc::Utf8String RoutedElementCommand::GetParameterText() const {
  if (parameter_.kind == CommandParameter::kKindString || parameter_.kind == CommandParameter::kKindNone) {
    return parameter_.text;
  }
  return parameter_.ToString();
}

void RoutedElementCommand::SetParameterText(const Yorb::Misc::Utf8String& text) {
  parameter_.kind = CommandParameter::kKindString;
  parameter_.text = text;
}

bool RoutedElementCommand::IsNoWrap() const {
  return parameter_.kind >= CommandParameter::kKindTwoIntegers &&
         parameter_.kind <= CommandParameter::kKindThreeIntegers && (parameter_.value2 & kNoWrapFlag) != 0;
}

void RoutedElementCommand::ExecuteFollowUp(std::string_view commandName, std::int32_t request,
                                           InputElement& target) {
  ExecuteOnElement(commandName, request, target);
}

const SharedItem* RoutedElementCommand::GetCommandItem() const {
  return &command_;
}

RoutedCommand* FindRoutedCommand(const RoutedEventArgs& args) {
  if (const auto* executed = dynamic_cast<const ElementExecutedEventArgs*>(&args)) {
    const auto* view = dynamic_cast<const RoutedElementCommand*>(executed->command);
    return view != nullptr ? &view->GetRoutedCommand() : nullptr;
  }
  if (const auto* canExecute = dynamic_cast<const ElementCanExecuteEventArgs*>(&args)) {
    return canExecute->command;
  }
  return nullptr;
}

}  // namespace Tovi::Input
