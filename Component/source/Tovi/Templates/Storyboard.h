#pragma once

#include <cstdint>

#include "Component/source/Tovi/Input/PropertyCommandParameter.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/SharedItemContainer.h"
#include "Component/source/Tovi/Templates/TimelineGroup.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Templates {

// The group a begin-storyboard action starts. It runs only when it has a
// target of its own (besides its animations' targets), and executes its
// completed command, once per completion, when it completes.
class Storyboard : public ParallelTimeline {
 public:
  enum PropertyId : std::int32_t {
    kCompletedCommandId = 0,
    kCompletedCommandTargetId = 1,
    kCompletedCommandParameterId = 2,
  };

  Storyboard();
  ~Storyboard() override;

  void OnCompleted() override;

  Input::RoutedCommand* GetCompletedCommand() const { return command_.Get(); }
  FrameworkElement* GetCompletedCommandTarget() const { return target_.Get(); }
  const Input::CommandParameter& GetCompletedCommandParameter() const { return parameter_.Get(); }
  // The command is kept by the storyboard as long as it holds it.
  bool SetCompletedCommand(Input::RoutedCommand* command, ValueSource source = Local);
  bool SetCompletedCommandTarget(FrameworkElement* target, ValueSource source = Local) {
    return target_.Set(target, source);
  }
  bool SetCompletedCommandParameter(const Input::CommandParameter& parameter, ValueSource source = Local) {
    return parameter_.Set(parameter, source);
  }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  // Keeps the completed command alive: one made by name is owned here.
  // Declared first, so it lets the command go after the property did.
  SharedItemContainer<Input::RoutedCommand> commands_{0, SharedItemContainerBase::kFlagSingleItem};
  PropertyPointer<Input::RoutedCommand> command_;
  PropertyPointer<FrameworkElement> target_;
  Input::PropertyCommandParameter parameter_;
};

}  // namespace Tovi::Templates
