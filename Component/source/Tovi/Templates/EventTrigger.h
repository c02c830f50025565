#pragma once

#include <cstdint>

#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/Templates/TriggerBase.h"

namespace Tovi::Templates {

// The trigger of one routed event: "RoutedEvent" (written and read by the
// event's registered name), optionally only from a source of "SourceType"
// (the source's class or a base registered that name) or named
// "SourceName" (byte for byte). Each matching event runs the actions in
// order; an empty action list still counts as fired.
class EventTrigger : public TriggerBase {
 public:
  enum PropertyId : std::int32_t { kRoutedEventId = 0, kSourceNameId = 1, kSourceTypeId = 2 };

  EventTrigger() : EventTrigger(nullptr, nullptr) {}
  EventTrigger(FrameworkTemplate* templ, FrameworkElement* owner);
  ~EventTrigger() override;

  // The operation filter, the event, the source's type and name; then the
  // actions run and the answer is true.
  bool Evaluate(DependencyObject& element, RoutedEventArgs& args, TriggerCollection& triggers) override;

  const RoutedEvent* GetRoutedEvent() const { return routedEvent_; }
  void SetRoutedEvent(const RoutedEvent* event) { routedEvent_ = event; }
  const Yorb::Misc::Utf8String& GetSourceName() const { return sourceName_.Get(); }
  const Yorb::Misc::Utf8String& GetSourceType() const { return sourceType_.Get(); }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  const RoutedEvent* routedEvent_ = nullptr;
  PropertyString sourceName_;
  PropertyString sourceType_;
};

}  // namespace Tovi::Templates
