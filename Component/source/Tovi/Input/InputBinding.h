#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputGesture.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/SharedItemContainer.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Tovi::Input {

// Ties a gesture to a command with a parameter and an optional target. The
// binding holds the gesture (owned: it dies with its last binding) and the
// command (owned only when it is a command made by name, so a built-in or
// caller-owned command is never deleted by a binding). A global binding
// joins the end of the thread's list of global bindings and leaves it when
// destroyed.
class InputBinding : public SharedItem {
 public:
  // The three flags a binding is made with, in the order the markup names
  // them: HandledEventsToo, ToviShowAnchor and ToviIsUpdate. The last makes
  // the binding global.
  static constexpr std::uint32_t kFlagHandledEventsToo = 0x1;
  static constexpr std::uint32_t kFlagShowAnchor = 0x2;
  static constexpr std::uint32_t kFlagGlobal = 0x4;
  static constexpr std::uint32_t MakeFlags(bool handledEventsToo, bool showAnchor, bool isUpdate) {
    return (handledEventsToo ? kFlagHandledEventsToo : 0U) | (showAnchor ? kFlagShowAnchor : 0U) |
           (isUpdate ? kFlagGlobal : 0U);
  }

  InputBinding(RoutedCommand* command, InputGesture* gesture, const CommandParameter& parameter,
               InputElement* target, std::uint32_t flags);
  ~InputBinding() override;

  // Asked for every key and text input before it is raised; true makes the
  // event arrive handled. No toolkit binding claims input this way.
  virtual bool TranslateGlobalInput(InputElement* sender, RoutedEventArgs& args, CommandParameter& parameter);

  // Null once the command is gone.
  RoutedCommand* GetCommand() const { return command_.At(0); }
  InputGesture* GetGesture() const { return gesture_.At(0); }
  const CommandParameter& GetParameter() const { return parameter_; }
  void SetParameter(const CommandParameter& parameter) { parameter_ = parameter; }
  // The element the command runs on; null: the element the input reached.
  InputElement* GetCommandTarget() const { return target_; }
  // Markup fills the target in once an element named later exists.
  void SetCommandTarget(InputElement* target) { target_ = target; }
  std::uint32_t GetFlags() const { return flags_; }
  bool IsGlobal() const { return (flags_ & kFlagGlobal) != 0; }

  // The key code a key event must have for this binding's gesture to be
  // worth asking: the key of a `KeyGesture`, else `kAnyKey` (every other
  // gesture is asked about every key).
  static constexpr std::int32_t kAnyKey = INT32_MIN;
  std::int32_t GetKeyFilter() const { return keyFilter_; }
  // The modifier state that key must come with (a `KeyGesture`'s; unused
  // with `kAnyKey`).
  std::uint32_t GetModifierFilter() const { return modifierFilter_; }

 private:
  SharedItemContainer<RoutedCommand> command_{0, SharedItemContainerBase::kFlagSingleItem};
  SharedItemContainer<InputGesture> gesture_{0, SharedItemContainerBase::kFlagSingleItem};
  CommandParameter parameter_;
  InputElement* target_;
  std::uint32_t flags_;
  std::int32_t keyFilter_;
  std::uint32_t modifierFilter_;
};

// A key gesture's binding.
class KeyBinding : public InputBinding {
 public:
  KeyBinding(RoutedCommand* command, KeyGesture* gesture, const CommandParameter& parameter = {},
             InputElement* target = nullptr, std::uint32_t flags = 0)
      : InputBinding(command, gesture, parameter, target, flags) {}
};

// A mouse gesture's binding.
class MouseBinding : public InputBinding {
 public:
  MouseBinding(RoutedCommand* command, MouseGesture* gesture, const CommandParameter& parameter = {},
               InputElement* target = nullptr, std::uint32_t flags = 0)
      : InputBinding(command, gesture, parameter, target, flags) {}
};

// A pad gesture's binding.
class PadBinding : public InputBinding {
 public:
  PadBinding(RoutedCommand* command, PadGesture* gesture, const CommandParameter& parameter = {},
             InputElement* target = nullptr, std::uint32_t flags = 0)
      : InputBinding(command, gesture, parameter, target, flags) {}
};

// A binding over a gesture kind that has no binding class of its own (the
// character gesture's is `InputBindingTemplate<CharGesture>`).
template <class Gesture>
class InputBindingTemplate : public InputBinding {
 public:
  InputBindingTemplate(RoutedCommand* command, Gesture* gesture, const CommandParameter& parameter = {},
                       InputElement* target = nullptr, std::uint32_t flags = 0)
      : InputBinding(command, gesture, parameter, target, flags) {}
};

// Asks the thread's global bindings in list order and answers true at the
// first that answers true.
bool TranslateGlobalInput(InputElement* sender, RoutedEventArgs& args, CommandParameter& parameter);
// The number of global bindings of the calling thread.
std::size_t GetGlobalInputBindingCount();

// An element's input bindings and the loop that matches an input event
// against them: in order, each binding whose gesture matches takes the event
// (the gesture consumes it) and runs its command with its parameter as the
// gesture filled it, on its target or else on the element. The loop ends
// once the event is handled: a key, mouse or text gesture marks it handled,
// a pad gesture only when no unconsumed button is left.
//
// A key event first meets a compact list of the bindings' key filters, so
// only the bindings of its key (and gestures of other kinds) are asked.
class InputBindingCollection : public SharedItemContainer<InputBinding> {
 public:
  // Each answers whether a binding matched.
  bool TranslateKey(InputElement& sender, KeyEventArgs& args);
  bool TranslatePad(InputElement& sender, PadEventArgs& args);
  bool TranslateMouse(InputElement& sender, MouseInputEventArgs& args);
  // Only the characters gestures: an event without text matches nothing.
  bool TranslateText(InputElement& sender, TextInputEventArgs& args);

  void RemoveItem(InputBinding& binding) override {
    SharedItemContainer<InputBinding>::RemoveItem(binding);
    keyFiltersStale_ = true;
  }
  void ForgetItem(const SharedItem& item) override {
    SharedItemContainer<InputBinding>::ForgetItem(item);
    keyFiltersStale_ = true;
  }
  void Clear() {
    SharedItemContainer<InputBinding>::Clear();
    keyFiltersStale_ = true;
  }

 protected:
  void OnItemAdded(InputBinding& /*binding*/) override { keyFiltersStale_ = true; }

 private:
  void RefreshKeyFilters();

  struct KeyFilter {
    std::int32_t key;
    std::uint32_t modifiers;
  };
  // One filter per binding, in order; rebuilt after any change.
  std::vector<KeyFilter> keyFilters_;
  bool keyFiltersStale_ = true;
};

}  // namespace Tovi::Input
