#pragma once

#include <cstdint>
#include <string_view>

#include "Component/source/Tovi/RoutedEventArgs.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

class InputElement;
class SharedItem;

// A command as the element that executes it sees it: its name and its
// parameter. The commands live in a library above the elements; their
// route hands the element this view inside the executed event's arguments.
class ElementCommand {
 public:
  ElementCommand() = default;
  ElementCommand(const ElementCommand&) = delete;
  ElementCommand& operator=(const ElementCommand&) = delete;
  virtual ~ElementCommand() = default;

  // The full name ("ApplicationCommands.Focus").
  virtual std::string_view GetCommandName() const = 0;
  // The parameter as text, and a result written back into it (a command
  // that reads something answers through its parameter).
  virtual Yorb::Misc::Utf8String GetParameterText() const = 0;
  virtual void SetParameterText(const Yorb::Misc::Utf8String& text) = 0;
  // A focus move's request code and whether the move must not wrap around.
  virtual std::int32_t GetFocusRequest() const = 0;
  virtual bool IsNoWrap() const = 0;
  // Runs another command by name on `target` with a parameter carrying the
  // request code (a move that failed reports it).
  virtual void ExecuteFollowUp(std::string_view commandName, std::int32_t request, InputElement& target) = 0;
  // The command itself as the shared item an element's command list holds;
  // null for a view without one (nothing claims it).
  virtual const SharedItem* GetCommandItem() const { return nullptr; }
};

// The executed event's arguments when a command is behind them.
struct ElementExecutedEventArgs : ExecutedRoutedEventArgs {
  using ExecutedRoutedEventArgs::ExecutedRoutedEventArgs;

  ElementCommand* command = nullptr;
};

}  // namespace Tovi
