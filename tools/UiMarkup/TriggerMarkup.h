#pragma once

// Helpers for the reactive part of templates and styles: the ".Triggers"
// section with its event, property, multi and command triggers, their
// conditions and setter actions, and the plain setters of a template.

#include <string_view>

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

// The "<owner's tag>.Triggers" property element of a template or style
// entry: the existing one, else a new last child.
MarkupElement& TriggersElement(MarkupElement& owner);

// A trigger appended to `owner`'s ".Triggers"; each answers the trigger
// for its actions and optional attributes ("SourceName", "SourceType",
// "IsMouseOperation", "IsAnchorOperation").
// "EventTrigger RoutedEvent=...".
MarkupElement& AddEventTrigger(MarkupElement& owner, std::string_view routedEvent);
// "Trigger Property=..." with "Value" and "ToviOperator" when given (an
// empty value fires on every change of the property).
MarkupElement& AddPropertyTrigger(MarkupElement& owner, std::string_view property,
                                  std::string_view value = {}, std::string_view op = {});
// "MultiTrigger"; its conditions come with AddCondition.
MarkupElement& AddMultiTrigger(MarkupElement& owner);
// "CommandTrigger Command=..." with "CommandParameter" when given.
MarkupElement& AddCommandTrigger(MarkupElement& owner, std::string_view command,
                                 std::string_view parameter = {});

// A "Condition Property=..." (with "Value" and "ToviOperator" when given)
// in the multi-trigger's "MultiTrigger.Conditions".
MarkupElement& AddCondition(MarkupElement& multiTrigger, std::string_view property,
                            std::string_view value = {}, std::string_view op = {});

// A setter action of a trigger: "Setter Property=... Value=..." with
// "TargetName" when given. The value is always written (an empty one sets
// the empty text).
MarkupElement& AddTriggerSetter(MarkupElement& trigger, std::string_view property, std::string_view value,
                                std::string_view targetName = {});

// A plain setter of a template or style body, applied to the templated
// element while the markup is read: "Setter Property=... Value=...".
MarkupElement& AddSetter(MarkupElement& owner, std::string_view property, std::string_view value);
// The same with the value given as an element tag in "Setter.Value" (the
// property is set from the tag's name).
MarkupElement& AddSetterWithElementValue(MarkupElement& owner, std::string_view property,
                                         std::string_view valueTag);

}  // namespace Tools::UiMarkup
