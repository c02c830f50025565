#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/Input/PropertyCommandParameter.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/SharedItemContainer.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class DependencyObject;
class FrameworkElement;
struct RoutedEventArgs;
}  // namespace Tovi

namespace Tovi::Input {

// The command-source part of a button, a command trigger or a command
// action: a command (held in a single-item container, owned when it was made
// by name), a target element given directly or by name, and a parameter
// with its text. The owner's command-source table reads and writes the
// three properties by id through the text functions.
class ICommandSource {
 public:
  explicit ICommandSource(DependencyObject& owner);
  ICommandSource(const ICommandSource&) = delete;
  ICommandSource& operator=(const ICommandSource&) = delete;
  virtual ~ICommandSource() = default;

  // How the owner learns of a change of one of the three properties.
  virtual void OnCommandSourcePropertyChanged(DependencyPropertyChangedEventArgs& args) = 0;

  // 0: the registered command of that name, made when missing; 1: the
  // element of that name, searched from the owner (the name is kept); 2: the
  // parameter, read from the text (kept) at the local level.
  bool SetValueFromString(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  // 0: the command's name (empty for none); 1: the target's reference
  // text; 2: the parameter text.
  bool GetValueAsString(std::int32_t id, Yorb::Misc::Utf8String& out) const;

  // Sets the CommandTarget to an element directly (no name is kept).
  bool SetCommandTarget(FrameworkElement* target, ValueSource source = Local);

  // Null once the command is gone.
  RoutedCommand* GetCommand() const { return holder_.At(0); }
  const CommandParameter& GetCommandParameter() const { return parameter_.Get(); }
  const Yorb::Misc::Utf8String& GetTargetName() const { return targetName_; }
  // The CommandTarget when set and still alive; else the framework element
  // the target name finds from `start`; else null.
  FrameworkElement* GetCommandTarget(DependencyObject& start) const;
  // Runs the command with the parameter on the target found from the owner
  // (the keyboard focus when none); false without a command.
  bool ExecuteCommand(RoutedEventArgs* sourceArgs = nullptr);

 private:
  FrameworkElement* GetLiveTarget() const;

  DependencyObject& owner_;
  SharedItemContainer<RoutedCommand> holder_{0, SharedItemContainerBase::kFlagSingleItem};
  PropertyPointer<RoutedCommand> command_;
  PropertyPointer<FrameworkElement> target_;
  PropertyCommandParameter parameter_;
  Yorb::Misc::Utf8String parameterText_;
  Yorb::Misc::Utf8String targetName_;
  // The target's object address while it was alive: a destroyed target
  // leaves the reference map, so it is never answered.
  const Object* targetObject_ = nullptr;
};

}  // namespace Tovi::Input
