#pragma once

#include <cstdint>

#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/Templates/TriggerAction.h"

namespace Tovi::Templates {

// The action that writes one property from text: "Property" names it,
// "Value" is the text, and "TargetName" (a ":"-separated name path, looked
// up afresh each time from the event's source and its parents) picks
// another element than the source. The write is at the local level, like
// any markup attribute: it replaces whatever was there, blocks later style
// writes and is never undone. Anything missing makes it do nothing.
class Setter final : public TriggerAction {
 public:
  enum PropertyId : std::int32_t { kPropertyId = 0, kValueId = 1, kTargetNameId = 2 };

  Setter();
  ~Setter() override;

  const Yorb::Misc::Utf8String& GetProperty() const { return property_.Get(); }
  const Yorb::Misc::Utf8String& GetValue() const { return value_.Get(); }
  const Yorb::Misc::Utf8String& GetTargetName() const { return targetName_.Get(); }
  bool SetProperty(const Yorb::Misc::Utf8String& name) { return property_.Set(name, Local); }
  bool SetValue(const Yorb::Misc::Utf8String& text) { return value_.Set(text, Local); }
  bool SetTargetName(const Yorb::Misc::Utf8String& name) { return targetName_.Set(name, Local); }

  // Writes Value into Property of the event's source (or of the element
  // TargetName finds from it); `triggers` is not used.
  void Apply(RoutedEventArgs& args, TriggerCollection& triggers) override;
  void Stop() override {}
  void Pause() override {}
  void Resume() override {}

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString property_;
  PropertyString value_;
  PropertyString targetName_;
};

}  // namespace Tovi::Templates
