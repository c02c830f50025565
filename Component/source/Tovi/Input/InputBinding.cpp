#include "Component/source/Tovi/Input/InputBinding.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Input {

namespace {

// The thread's global input bindings in the order they were made. A
// background load's bindings join the loading thread's list when its
// context is merged.
class GlobalInputBindings final : public ThreadContextSlot {
 public:
  void MergeFrom(ThreadContextSlot& other) override {
    auto& worker = static_cast<GlobalInputBindings&>(other);
    bindings.insert(bindings.end(), worker.bindings.begin(), worker.bindings.end());
    worker.bindings.clear();
  }

  static GlobalInputBindings* Find() {
    ThreadContext* context = GetThreadContext();
    return context != nullptr ? static_cast<GlobalInputBindings*>(
                                    context->GetSlot(ThreadContextSlotId::kGlobalInputBindings))
                              : nullptr;
  }
  static GlobalInputBindings& Get() {
    ThreadContext& context = InstallThreadContext();
    auto* slot =
        static_cast<GlobalInputBindings*>(context.GetSlot(ThreadContextSlotId::kGlobalInputBindings));
    if (slot == nullptr) {
      auto made = std::make_unique<GlobalInputBindings>();
      slot = made.get();
      context.SetSlot(ThreadContextSlotId::kGlobalInputBindings, std::move(made));
    }
    return *slot;
  }

  std::vector<InputBinding*> bindings;
};

// Every binding passes a pad, mouse or text event on to its gesture.
template <class Args>
bool PassesFilter(const InputBinding&, const Args&) {
  return true;
}
// A key event reaches only the gestures whose key it has, and the others.
bool PassesFilter(const InputBinding& binding, const KeyEventArgs& args) {
  const std::int32_t filter = binding.GetKeyFilter();
  return filter == InputBinding::kAnyKey || filter == args.key;
}

// Runs the matched binding's command on its target, else on the element.
// Its handlers may destroy the binding, its gesture, the collection and the
// element: callers touch none of them afterwards unless a walk says the
// collection is still there.
void RunCommand(const InputBinding& binding, InputElement& sender, const CommandParameter& parameter) {
  RoutedCommand* command = binding.GetCommand();
  InputElement* target = binding.GetCommandTarget() != nullptr ? binding.GetCommandTarget() : &sender;
  if (command != nullptr) {
    ElementCommandTarget commandTarget(*target);
    // The pass itself decides whether the input is handled (the gesture
    // consumes it when the command ran), so the command gets no triggering
    // arguments to mark.
    command->Execute(parameter, &commandTarget, nullptr);
  }
}

// The matching loop from the walk's position on.
template <class Args>
bool ContinueTranslating(InputBindingCollection::Walk& walk, InputElement& sender, Args& args,
                         bool (InputGesture::*matches)(InputElement*, CommandParameter&, Args&),
                         void (InputGesture::*consume)(Args&)) {
  bool matched = false;
  while (!args.IsHandled()) {
    InputBinding* binding = walk.Next();
    if (binding == nullptr) {
      break;
    }
    if (!PassesFilter(*binding, args)) {
      continue;
    }
    InputGesture* gesture = binding->GetGesture();
    if (gesture == nullptr) {
      continue;
    }
    CommandParameter parameter = binding->GetParameter();
    if (!(gesture->*matches)(&sender, parameter, args)) {
      continue;
    }
    matched = true;
    // Taken before the command runs: its handlers may destroy the binding
    // and the gesture, and nothing of either is read afterwards.
    (gesture->*consume)(args);
    RunCommand(*binding, sender, parameter);
    if (walk.IsContainerGone()) {
      break;
    }
  }
  return matched;
}

template <class Args>
bool TranslateInput(InputBindingCollection& bindings, InputElement& sender, Args& args,
                    bool (InputGesture::*matches)(InputElement*, CommandParameter&, Args&),
                    void (InputGesture::*consume)(Args&)) {
  InputBindingCollection::Walk walk(bindings);
  return ContinueTranslating(walk, sender, args, matches, consume);
}

}  // namespace

InputBinding::InputBinding(RoutedCommand* command, InputGesture* gesture, const CommandParameter& parameter,
                           InputElement* target, std::uint32_t flags)
    : parameter_(parameter), target_(target), flags_(flags), keyFilter_(kAnyKey), modifierFilter_(0) {
  if (const auto* key = dynamic_cast<const KeyGesture*>(gesture)) {
    keyFilter_ = key->GetKey();
    modifierFilter_ = key->GetModifiers();
  }
  gesture_.AddOwned(gesture);
  command_.Add(command, RoutedCommand::IsAlive(command));
  if (IsGlobal()) {
    GlobalInputBindings::Get().bindings.push_back(this);
  }
}

InputBinding::~InputBinding() {
  if (IsGlobal()) {
    if (GlobalInputBindings* global = GlobalInputBindings::Find()) {
      auto& list = global->bindings;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
  }
}

bool InputBinding::TranslateGlobalInput(InputElement*, RoutedEventArgs&, CommandParameter&) {
  return false;
}

bool TranslateGlobalInput(InputElement* sender, RoutedEventArgs& args, CommandParameter& parameter) {
  GlobalInputBindings* global = GlobalInputBindings::Find();
  if (global == nullptr) {
    return false;
  }
  // By index: a binding may leave the list while it is asked.
  for (std::size_t i = 0; i < global->bindings.size(); ++i) {
    if (global->bindings[i]->TranslateGlobalInput(sender, args, parameter)) {
      return true;
    }
  }
  return false;
}

std::size_t GetGlobalInputBindingCount() {
  const GlobalInputBindings* global = GlobalInputBindings::Find();
  return global != nullptr ? global->bindings.size() : 0;
}

void InputBindingCollection::RefreshKeyFilters() {
  // The size check also catches a clear through the base class.
  if (!keyFiltersStale_ && keyFilters_.size() == Size()) {
    return;
  }
  keyFilters_.clear();
  keyFilters_.reserve(Size());
  for (const InputBinding* binding : GetItems()) {
    keyFilters_.push_back({binding->GetKeyFilter(), binding->GetModifierFilter()});
  }
  keyFiltersStale_ = false;
}

bool InputBindingCollection::TranslateKey(InputElement& sender, KeyEventArgs& args) {
  if (args.IsHandled()) {
    return false;
  }
  RefreshKeyFilters();
  const std::int32_t key = args.key;
  // Read once for the pass; a key gesture compares it again when asked.
  const std::uint32_t modifiers = GetKeyboardModifiers();
  const auto passes = [key, modifiers](const KeyFilter& filter) {
    return (filter.key == key && filter.modifiers == modifiers) || filter.key == InputBinding::kAnyKey;
  };
  // Until a gesture matches, nothing runs that could change the collection
  // (gestures only answer), so the filters index the bindings directly.
  for (auto it = std::find_if(keyFilters_.begin(), keyFilters_.end(), passes); it != keyFilters_.end();
       it = std::find_if(it + 1, keyFilters_.end(), passes)) {
    const auto index = static_cast<std::size_t>(it - keyFilters_.begin());
    InputBinding& binding = *GetItems()[index];
    InputGesture* gesture = binding.GetGesture();
    if (gesture == nullptr) {
      continue;
    }
    CommandParameter parameter = binding.GetParameter();
    if (!gesture->MatchesKey(&sender, parameter, args)) {
      continue;
    }
    gesture->ConsumeKey(args);
    if (args.IsHandled()) {
      // The usual end (a key gesture takes the key): the command runs last
      // and nothing of the collection is touched afterwards.
      RunCommand(binding, sender, parameter);
      return true;
    }
    // A gesture that leaves the key to others: the walk goes on after this
    // binding and stays valid whatever the command does to the collection.
    Walk walk(*this);
    for (std::size_t passed = 0; passed <= index; ++passed) {
      walk.Next();
    }
    RunCommand(binding, sender, parameter);
    if (!walk.IsContainerGone()) {
      ContinueTranslating(walk, sender, args, &InputGesture::MatchesKey, &InputGesture::ConsumeKey);
    }
    return true;
  }
  return false;
}

bool InputBindingCollection::TranslatePad(InputElement& sender, PadEventArgs& args) {
  return TranslateInput(*this, sender, args, &InputGesture::MatchesPad, &InputGesture::ConsumePad);
}

bool InputBindingCollection::TranslateText(InputElement& sender, TextInputEventArgs& args) {
  if (args.text.IsEmpty()) {
    return false;
  }
  // The gestures take the core's kind of text event.
  return TranslateInput<TextCompositionEventArgs>(*this, sender, args, &InputGesture::MatchesText,
                                                  &InputGesture::ConsumeText);
}

bool InputBindingCollection::TranslateMouse(InputElement& sender, MouseInputEventArgs& args) {
  return TranslateInput(*this, sender, args, &InputGesture::MatchesMouse, &InputGesture::ConsumeMouse);
}

}  // namespace Tovi::Input
