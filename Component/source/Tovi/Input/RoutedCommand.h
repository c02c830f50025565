#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/Input/CommandRoute.h"
#include "Component/source/Tovi/Input/InputGestureCollection.h"
#include "Component/source/Tovi/Object.h"
#include "Component/source/Tovi/SharedItem.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Input {

// Something that can be carried out on an element.
class ICommand {
 public:
  ICommand() = default;
  ICommand(const ICommand&) = delete;
  ICommand& operator=(const ICommand&) = delete;
  virtual ~ICommand() = default;

  // Carries the command out on the target (null: the element with the
  // keyboard focus); answers whether a handler took it.
  virtual bool Execute(const CommandParameter& parameter, ICommandTarget* target,
                       RoutedEventArgs* sourceArgs) = 0;
  // Asks the target's handlers whether the command can run now.
  virtual bool CanExecute(const CommandParameter& parameter, ICommandTarget* target) = 0;
};

// A named command. Every live command is on the process's command list, so
// markup, the key configuration and code reach it by name; a built-in
// command is identified by its address. Commands made by name
// (`GetOrCreate`) are counted and die with their last `Release`.
class RoutedCommand : public ICommand, public SharedItem, public Object {
 public:
  // Copies the name and appends the command to the command list.
  explicit RoutedCommand(const Yorb::Misc::Utf8String& name);
  // Takes the command off the command list and out of the counted map.
  ~RoutedCommand() override;

  const Yorb::Misc::Utf8String& GetCommandName() const { return name_; }
  // A command's category is its name.
  const Yorb::Misc::Utf8String& GetCategoryName() const override { return name_; }
  std::string_view GetNameView() const { return {name_.GetBuffer(), name_.GetByteLength()}; }

  // Raises the executed events with id 39 (preview) and, unless that was
  // handled, 40 on the target, or on the keyboard focus for a null target
  // (nothing when no element has it). Answers whether it was handled. The
  // input that led to it (`sourceArgs`, a click; may be null) travels with
  // the events, starts them with its handled state and takes theirs back.
  // The input-binding pass gives none: its gestures decide whether their
  // input is handled (a pad gesture leaves it open while buttons are
  // unconsumed).
  bool Execute(const CommandParameter& parameter, ICommandTarget* target,
               RoutedEventArgs* sourceArgs) override;
  // Raises the can-execute events with id 37 (preview) and, unless that was
  // handled, 38 the same way; answers what the handlers said.
  bool CanExecute(const CommandParameter& parameter, ICommandTarget* target) override;

  // The first live command, in construction order, whose name equals this
  // one byte for byte; null when none.
  static RoutedCommand* Find(const Yorb::Misc::Utf8String& name) {
    return Find(std::string_view(name.GetBuffer(), name.GetByteLength()));
  }
  static RoutedCommand* Find(std::string_view name);
  // The live command of that name: a counted one gains a use, a built-in one
  // is returned as it is. A missing one is made with one use.
  static RoutedCommand* GetOrCreate(const Yorb::Misc::Utf8String& name);
  // Drops one use of the counted command of that name and deletes it with
  // its last use. A built-in command's name or an unknown one changes
  // nothing.
  static void Release(const Yorb::Misc::Utf8String& name);
  // Whether the command is a live command made by name.
  static bool IsAlive(const RoutedCommand* command);

  // The uses of a command made by name; 0 for a built-in or unknown one.
  static std::uint32_t GetUseCount(const RoutedCommand* command);
  // A copy of the command list, in construction order.
  static std::vector<RoutedCommand*> GetLiveCommands();
  // The teardown: deletes every command made by name, whatever its uses,
  // under both locks. Built-in commands stay.
  static void ClearRegistries();

  // The gestures that stand for the command.
  InputGestureCollection& GetInputGestures() { return inputGestures_; }
  const InputGestureCollection& GetInputGestures() const { return inputGestures_; }

 private:
  const Yorb::Misc::Utf8String name_;
  InputGestureCollection inputGestures_;
};

// The command that does nothing: "ApplicationCommands.Null". Executing it
// answers handled without raising anything; asking whether it can run is
// routed as for any command.
class NullCommand : public RoutedCommand {
 public:
  static constexpr const char* kName = "ApplicationCommands.Null";

  NullCommand();
  explicit NullCommand(const Yorb::Misc::Utf8String& name);

  bool Execute(const CommandParameter& parameter, ICommandTarget* target,
               RoutedEventArgs* sourceArgs) override;
};

}  // namespace Tovi::Input
