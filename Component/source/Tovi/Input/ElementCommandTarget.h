#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/CommandRoute.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Tovi::Input {

// An element as the target of commands: a command's events are routed from
// the element (previews tunnel, the others bubble) with arguments that let
// the elements see the command by name and its parameter. A command that
// answers through its parameter ("ApplicationCommands.GetProperty") leaves
// the answer in `GetParameter` after the raise.
class ElementCommandTarget final : public ICommandTarget {
 public:
  // The element is watched through the thread's live routes: a handler
  // that destroys it (a preview's, say) leaves nothing more raised on it.
  explicit ElementCommandTarget(InputElement& element);
  ~ElementCommandTarget() override;

  void RaiseCommandEvent(std::uint8_t eventId, CommandEventArgs& args) override;
  // False once a handler destroyed the element.
  bool IsElementAlive() const { return watched_.front() != nullptr; }

  // The parameter of the last executed command, with what the elements
  // wrote into it.
  const CommandParameter& GetParameter() const { return parameter_; }

 private:
  // One entry, the element; the thread's live routes null it when the
  // element is destroyed.
  std::vector<InputElement*> watched_;
  CommandParameter parameter_;
  // The arguments of the preview just raised, compared by address only.
  const CommandEventArgs* previewArgs_ = nullptr;
};

// Runs the live command of that name on `element` with a one-integer
// parameter; false when there is no such command or nobody handled it.
bool ExecuteOnElement(std::string_view commandName, std::int32_t value, InputElement& element);

}  // namespace Tovi::Input
