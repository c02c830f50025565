#pragma once

#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/SharedItem.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Tovi::Input {

struct CommandParameter;
struct KeyEventArgs;
struct MouseInputEventArgs;
struct PadEventArgs;

// A key, mouse action, pad action or character that an input binding ties
// to a command. A gesture answers whether an event matches it (filling the
// command's parameter when it does) and takes the event it matched, so that
// later bindings see it consumed. Held by its bindings as a shared item.
class InputGesture : public SharedItem {
 public:
  InputGesture() = default;
  ~InputGesture() override = default;

  // Each answers false unless the gesture is of that input kind.
  virtual bool MatchesText(InputElement* sender, CommandParameter& parameter, TextCompositionEventArgs& args);
  virtual bool MatchesPad(InputElement* sender, CommandParameter& parameter, PadEventArgs& args);
  virtual bool MatchesMouse(InputElement* sender, CommandParameter& parameter, MouseInputEventArgs& args);
  virtual bool MatchesKey(InputElement* sender, CommandParameter& parameter, KeyEventArgs& args);

  // Takes a matched event; by default the event is marked handled.
  virtual void ConsumeText(TextCompositionEventArgs& args);
  virtual void ConsumePad(PadEventArgs& args);
  virtual void ConsumeMouse(MouseInputEventArgs& args);
  virtual void ConsumeKey(KeyEventArgs& args);

  // A description for diagnostics; empty by default.
  virtual Yorb::Misc::Utf8String ToString() const;
};

}  // namespace Tovi::Input
