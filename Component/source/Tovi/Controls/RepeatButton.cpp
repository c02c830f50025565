#include "Component/source/Tovi/Controls/RepeatButton.h"

#include <string_view>

#include "Component/source/Tovi/ElementCommand.h"

namespace Tovi::Controls {

namespace {

constexpr std::string_view kOperateRepeatCommand = "ApplicationCommands.OperateRepeat";

}  // namespace

RepeatButton::RepeatButton() {
  BuildTypePath<RepeatButton>("RepeatButton");
  SetStyleControlName(*this, Yorb::Misc::Utf8String("RepeatButton"));
}

RepeatButton::~RepeatButton() = default;

void RepeatButton::OnMouseRepeat(RoutedEventArgs& args) {
  ButtonBase::OnMouseRepeat(args);
  if (args.stop || args.IsHandled()) {
    return;
  }
  const auto* mouse = dynamic_cast<const MouseButtonEventArgs*>(&args);
  if (mouse == nullptr || mouse->changedButton != MouseButtonEventArgs::kLeftButton) {
    return;
  }
  InvokeClickHere(args);
  args.handled = 1;
}

void RepeatButton::OnExecuted(RoutedEventArgs& args) {
  ButtonBase::OnExecuted(args);
  if (args.stop || args.IsHandled()) {
    return;
  }
  const auto* executed = dynamic_cast<const ElementExecutedEventArgs*>(&args);
  if (executed == nullptr || executed->command == nullptr ||
      executed->command->GetCommandName() != kOperateRepeatCommand) {
    return;
  }
  args.handled = 1;
  InvokeClickHere(args);
}

}  // namespace Tovi::Controls
