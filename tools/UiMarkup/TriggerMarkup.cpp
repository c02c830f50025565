#include "tools/UiMarkup/TriggerMarkup.h"

#include "tools/UiMarkup/FormMarkup.h"

namespace Tools::UiMarkup {

namespace {

// Sets the attribute only when a value is given.
void SetGiven(MarkupElement& element, std::string_view name, std::string_view value) {
  if (!value.empty()) {
    element.Set(name, value);
  }
}

}  // namespace

MarkupElement& TriggersElement(MarkupElement& owner) {
  return PropertyElement(owner, "Triggers");
}

MarkupElement& AddEventTrigger(MarkupElement& owner, std::string_view routedEvent) {
  return TriggersElement(owner).Add("EventTrigger").Set("RoutedEvent", routedEvent);
}

MarkupElement& AddPropertyTrigger(MarkupElement& owner, std::string_view property, std::string_view value,
                                  std::string_view op) {
  MarkupElement& trigger = TriggersElement(owner).Add("Trigger").Set("Property", property);
  SetGiven(trigger, "Value", value);
  SetGiven(trigger, "ToviOperator", op);
  return trigger;
}

MarkupElement& AddMultiTrigger(MarkupElement& owner) {
  return TriggersElement(owner).Add("MultiTrigger");
}

MarkupElement& AddCommandTrigger(MarkupElement& owner, std::string_view command, std::string_view parameter) {
  MarkupElement& trigger = TriggersElement(owner).Add("CommandTrigger").Set("Command", command);
  SetGiven(trigger, "CommandParameter", parameter);
  return trigger;
}

MarkupElement& AddCondition(MarkupElement& multiTrigger, std::string_view property, std::string_view value,
                            std::string_view op) {
  MarkupElement& condition =
      PropertyElement(multiTrigger, "Conditions").Add("Condition").Set("Property", property);
  SetGiven(condition, "Value", value);
  SetGiven(condition, "ToviOperator", op);
  return condition;
}

MarkupElement& AddTriggerSetter(MarkupElement& trigger, std::string_view property, std::string_view value,
                                std::string_view targetName) {
  MarkupElement& setter = trigger.Add("Setter").Set("Property", property).Set("Value", value);
  SetGiven(setter, "TargetName", targetName);
  return setter;
}

MarkupElement& AddSetter(MarkupElement& owner, std::string_view property, std::string_view value) {
  return owner.Add("Setter").Set("Property", property).Set("Value", value);
}

MarkupElement& AddSetterWithElementValue(MarkupElement& owner, std::string_view property,
                                         std::string_view valueTag) {
  MarkupElement& setter = owner.Add("Setter").Set("Property", property);
  setter.Add("Setter.Value").Add(valueTag);
  return setter;
}

}  // namespace Tools::UiMarkup
