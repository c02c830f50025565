#include "Component/source/Tovi/Templates/EventTrigger.h"

#include <string_view>

namespace Tovi::Templates {

namespace {

const DependencyProperty kEventTriggerRoutedEvent{"RoutedEvent", EventTrigger::kRoutedEventId, 0};
const DependencyProperty kEventTriggerSourceName{"SourceName", EventTrigger::kSourceNameId, 0};
const DependencyProperty kEventTriggerSourceType{"SourceType", EventTrigger::kSourceTypeId, 0};
const DependencyProperty* const kEventTriggerRecords[] = {&kEventTriggerRoutedEvent, &kEventTriggerSourceName,
                                                          &kEventTriggerSourceType};

const DependencyPropertyInfo<EventTrigger>& EventTriggerTable(
    DependencyPropertyInfo<EventTrigger>::Getter getter,
    DependencyPropertyInfo<EventTrigger>::Setter setter) {
  static const DependencyPropertyInfo<EventTrigger> table(kEventTriggerRecords, getter, setter);
  return table;
}

std::string_view EventTriggerView(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

}  // namespace

EventTrigger::EventTrigger(FrameworkTemplate* templ, FrameworkElement* owner)
    : TriggerBase(templ, owner),
      sourceName_(*this, kEventTriggerSourceName),
      sourceType_(*this, kEventTriggerSourceType) {
  BuildTypePath<EventTrigger>("EventTrigger");
  AddPropertyData(this, EventTriggerTable(&EventTrigger::GetOwnValue, &EventTrigger::SetOwnValue));
}

EventTrigger::~EventTrigger() = default;

bool EventTrigger::Evaluate(DependencyObject& /*element*/, RoutedEventArgs& args,
                            TriggerCollection& triggers) {
  if (!PassesOperationFilter()) {
    return false;
  }
  if (routedEvent_ == nullptr || args.routedEvent != routedEvent_) {
    return false;
  }
  const std::string_view type = EventTriggerView(sourceType_.Get());
  if (!type.empty() && (args.source == nullptr || !args.source->IsKindOf(type))) {
    return false;
  }
  const std::string_view name = EventTriggerView(sourceName_.Get());
  if (!name.empty() && (args.source == nullptr || EventTriggerView(args.source->GetName()) != name)) {
    return false;
  }
  RunActions(args, triggers);
  return true;
}

bool EventTrigger::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kRoutedEventId: {
      const char* name = routedEvent_ != nullptr ? routedEvent_->GetName() : nullptr;
      out = Yorb::Misc::Utf8String(name != nullptr ? name : "");
      return true;
    }
    case kSourceNameId:
      sourceName_.GetText(out);
      return true;
    case kSourceTypeId:
      sourceType_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool EventTrigger::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kRoutedEventId:
      // An unregistered name leaves no event: the trigger then never fires.
      routedEvent_ = RoutedEvent::Find(text);
      return true;
    case kSourceNameId:
      return sourceName_.SetFromText(text, source);
    case kSourceTypeId:
      return sourceType_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Templates
