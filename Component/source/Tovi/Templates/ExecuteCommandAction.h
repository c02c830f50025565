#pragma once

#include <cstdint>

#include "Component/source/Tovi/Input/CommandSource.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/Templates/TriggerAction.h"

namespace Tovi::Templates {

// Executes its command when its trigger fires. Its parameter may be built
// from the triggering event: PropertyName1 and PropertyName2 name
// properties of the event's source (or, beginning with '%', parameters of
// the event arguments), whose texts replace the "%s" markers of a string
// parameter in order.
class ExecuteCommandAction final : public TriggerAction, public Input::ICommandSource {
 public:
  enum PropertyId : std::int32_t { kPropertyName1Id = 0, kPropertyName2Id = 1 };
  // The longest parameter text built from a pattern, in bytes.
  static constexpr std::size_t kMaxParameterBytes = 511;

  ExecuteCommandAction();
  ~ExecuteCommandAction() override;

  // Names reach the object's properties; the command source's by-id forms
  // are reached through `GetCommandSource`.
  using DependencyObject::GetValueAsString;
  using DependencyObject::SetValueFromString;
  Input::ICommandSource& GetCommandSource() { return *this; }
  const Input::ICommandSource& GetCommandSource() const { return *this; }
  void OnCommandSourcePropertyChanged(DependencyPropertyChangedEventArgs& args) override;

  void Apply(RoutedEventArgs& args, TriggerCollection& triggers) override;
  void Stop() override {}
  void Pause() override {}
  void Resume() override {}

  const Yorb::Misc::Utf8String& GetPropertyName1() const { return propertyName1_.Get(); }
  const Yorb::Misc::Utf8String& GetPropertyName2() const { return propertyName2_.Get(); }

  // The parameter the action executes with for a source and arguments.
  Input::CommandParameter BuildParameter(const DependencyObject& source, const RoutedEventArgs& args) const;
  // `pattern` with each "%s" replaced, in order, by `first`, then `second`,
  // then nothing; every other byte is copied unchanged (a "%" before
  // anything but "s" included). The result is cut to `kMaxParameterBytes`.
  static Yorb::Misc::Utf8String SubstituteTexts(const Yorb::Misc::Utf8String& pattern,
                                                const Yorb::Misc::Utf8String& first,
                                                const Yorb::Misc::Utf8String& second);

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString propertyName1_;
  PropertyString propertyName2_;
};

}  // namespace Tovi::Templates
