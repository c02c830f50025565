#include "Component/source/Tovi/Input/InputBinding.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Input/ElementCommandTarget.h"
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

// One pass of the matching loop over one kind of input.
template <class Args>
bool TranslateInput(InputBindingCollection& bindings, InputElement& sender, Args& args,
                    bool (InputGesture::*matches)(InputElement*, CommandParameter&, Args&),
                    void (InputGesture::*consume)(Args&)) {
  bool matched = false;
  InputBindingCollection::Walk walk(bindings);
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
    RoutedCommand* command = binding->GetCommand();
    InputElement* target = binding->GetCommandTarget() != nullptr ? binding->GetCommandTarget() : &sender;
    if (command != nullptr) {
      ElementCommandTarget commandTarget(*target);
      command->Execute(parameter, &commandTarget, &args);
    }
    if (walk.IsContainerGone()) {
      break;
    }
  }
  return matched;
}

}  // namespace

InputBinding::InputBinding(RoutedCommand* command, InputGesture* gesture, const CommandParameter& parameter,
                           InputElement* target, std::uint32_t flags)
    : parameter_(parameter),
      target_(target),
      flags_(flags),
      keyFilter_(dynamic_cast<const KeyGesture*>(gesture) != nullptr
                     ? static_cast<const KeyGesture*>(gesture)->GetKey()
                     : kAnyKey) {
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

bool InputBindingCollection::MayMatchKey(std::int32_t key) {
  if (keyFiltersStale_) {
    keyFilters_.clear();
    keyFilters_.reserve(Size());
    for (const InputBinding* binding : GetItems()) {
      keyFilters_.push_back(binding->GetKeyFilter());
    }
    keyFiltersStale_ = false;
  }
  return std::any_of(keyFilters_.begin(), keyFilters_.end(),
                     [key](std::int32_t filter) { return filter == key || filter == InputBinding::kAnyKey; });
}

bool InputBindingCollection::TranslateKey(InputElement& sender, KeyEventArgs& args) {
  if (!MayMatchKey(args.key)) {
    return false;
  }
  return TranslateInput(*this, sender, args, &InputGesture::MatchesKey, &InputGesture::ConsumeKey);
}

bool InputBindingCollection::TranslatePad(InputElement& sender, PadEventArgs& args) {
  return TranslateInput(*this, sender, args, &InputGesture::MatchesPad, &InputGesture::ConsumePad);
}

bool InputBindingCollection::TranslateMouse(InputElement& sender, MouseInputEventArgs& args) {
  return TranslateInput(*this, sender, args, &InputGesture::MatchesMouse, &InputGesture::ConsumeMouse);
}

}  // namespace Tovi::Input
