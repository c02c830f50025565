#include "Component/source/Tovi/Templates/CommandTrigger.h"

#include "Component/source/Tovi/CommandSourcePropertyInfo.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Templates {

namespace {

const DependencyProperty kRoutedCommandParameter{"RoutedCommandParameter",
                                                 CommandTrigger::kRoutedCommandParameterId, 0};
const DependencyProperty* const kCommandTriggerRecords[] = {&kRoutedCommandParameter};

const DependencyPropertyInfo<CommandTrigger>& CommandTriggerTable(
    DependencyPropertyInfo<CommandTrigger>::Getter getter,
    DependencyPropertyInfo<CommandTrigger>::Setter setter) {
  static const DependencyPropertyInfo<CommandTrigger> table(kCommandTriggerRecords, getter, setter);
  return table;
}

const CommandSourcePropertyInfo<CommandTrigger>& CommandTriggerSourceTable() {
  static const CommandSourcePropertyInfo<CommandTrigger> table;
  return table;
}

// The parameter the executed command ran with; kind none when the
// arguments carry no routed command.
Input::CommandParameter ExecutedParameter(const RoutedEventArgs& args) {
  if (const auto* executed = dynamic_cast<const ElementExecutedEventArgs*>(&args)) {
    if (const auto* view = dynamic_cast<const Input::RoutedElementCommand*>(executed->command)) {
      return view->GetParameter();
    }
  }
  return {};
}

}  // namespace

CommandTrigger::CommandTrigger(FrameworkTemplate* templ, FrameworkElement* owner)
    : EventTrigger(templ, owner),
      ICommandSource(static_cast<DependencyObject&>(*this)),
      routedParameter_(*this, kRoutedCommandParameter) {
  BuildTypePath<CommandTrigger>("CommandTrigger");
  AddPropertyData(this, CommandTriggerSourceTable());
  AddPropertyData(this, CommandTriggerTable(&CommandTrigger::GetOwnValue, &CommandTrigger::SetOwnValue));
  SetRoutedEvent(RoutedEvents::Get(RoutedEventId::Executed));
}

CommandTrigger::~CommandTrigger() = default;

bool CommandTrigger::Evaluate(DependencyObject& element, RoutedEventArgs& args, TriggerCollection& triggers) {
  if (args.routedEvent == nullptr ||
      args.routedEvent->GetId() != static_cast<std::uint8_t>(RoutedEventId::Executed)) {
    return false;
  }
  Input::RoutedCommand* command = GetCommand();
  if (command == nullptr || Input::FindRoutedCommand(args) != command) {
    return false;
  }
  const Input::CommandParameter executed = ExecutedParameter(args);
  const Input::CommandParameter& wanted = GetCommandParameter();
  if (wanted.kind != Input::CommandParameter::kKindNone && !executed.Equals(wanted)) {
    return false;
  }
  routedParameter_.Set(executed, Local);
  return EventTrigger::Evaluate(element, args, triggers);
}

void CommandTrigger::OnCommandSourcePropertyChanged(DependencyPropertyChangedEventArgs& args) {
  OnPropertyChanged(args);
}

bool CommandTrigger::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kRoutedCommandParameterId) {
    return false;
  }
  routedParameter_.GetText(out);
  return true;
}

bool CommandTrigger::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  return id == kRoutedCommandParameterId && routedParameter_.SetFromText(text, source);
}

}  // namespace Tovi::Templates
