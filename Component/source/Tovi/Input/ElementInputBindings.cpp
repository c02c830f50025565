#include "Component/source/Tovi/Input/ElementInputBindings.h"

#include <memory>
#include <unordered_map>
#include <utility>

#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Input {

namespace {

// The thread's element-to-collection map.
class ElementInputBindingMap final : public ThreadContextSlot {
 public:
  void MergeFrom(ThreadContextSlot& other) override {
    auto& worker = static_cast<ElementInputBindingMap&>(other);
    for (auto& [element, collection] : worker.collections) {
      collections.insert_or_assign(element, std::move(collection));
    }
    worker.collections.clear();
  }

  static ElementInputBindingMap* Find() {
    ThreadContext* context = GetThreadContext();
    return context != nullptr ? static_cast<ElementInputBindingMap*>(
                                    context->GetSlot(ThreadContextSlotId::kElementInputBindings))
                              : nullptr;
  }
  static ElementInputBindingMap& Get() {
    ThreadContext& context = InstallThreadContext();
    auto* slot =
        static_cast<ElementInputBindingMap*>(context.GetSlot(ThreadContextSlotId::kElementInputBindings));
    if (slot == nullptr) {
      auto made = std::make_unique<ElementInputBindingMap>();
      slot = made.get();
      context.SetSlot(ThreadContextSlotId::kElementInputBindings, std::move(made));
    }
    return *slot;
  }

  std::unordered_map<const InputElement*, std::unique_ptr<InputBindingCollection>> collections;
};

void ForgetElement(const InputElement& element) {
  ElementInputBindingMap* map = ElementInputBindingMap::Find();
  if (map == nullptr) {
    return;
  }
  const auto found = map->collections.find(&element);
  if (found == map->collections.end()) {
    return;
  }
  // Out of the map first: the bindings' release may reach the map again.
  std::unique_ptr<InputBindingCollection> collection = std::move(found->second);
  map->collections.erase(found);
}

}  // namespace

InputBindingCollection& GetInputBindings(const InputElement& element) {
  // An element with a collection must drop it when destroyed, whether or
  // not its thread translates input.
  InputBindingHooks& hooks = InstallThreadContext().GetInputBindingHooks();
  if (!hooks.forgetElement) {
    hooks.forgetElement = &ForgetElement;
  }
  std::unique_ptr<InputBindingCollection>& slot = ElementInputBindingMap::Get().collections[&element];
  if (slot == nullptr) {
    slot = std::make_unique<InputBindingCollection>();
  }
  return *slot;
}

InputBindingCollection* FindInputBindings(const InputElement& element) {
  ElementInputBindingMap* map = ElementInputBindingMap::Find();
  if (map == nullptr) {
    return nullptr;
  }
  const auto found = map->collections.find(&element);
  return found != map->collections.end() ? found->second.get() : nullptr;
}

namespace {

// One collection's pass over an input event, by the gestures the event's id
// reads.
bool TranslateWith(InputBindingCollection& bindings, InputElement& element, RoutedEventArgs& args) {
  if (bindings.Size() == 0) {
    return false;
  }
  switch (static_cast<RoutedEventId>(args.routedEvent->GetId())) {
    case RoutedEventId::KeyDown:
    case RoutedEventId::KeyUp:
      if (auto* key = dynamic_cast<KeyEventArgs*>(&args)) {
        return bindings.TranslateKey(element, *key);
      }
      return false;
    case RoutedEventId::MouseDown:
    case RoutedEventId::MouseUp:
    case RoutedEventId::MouseMove:
    case RoutedEventId::MouseWheel:
      if (auto* mouse = dynamic_cast<MouseInputEventArgs*>(&args)) {
        return bindings.TranslateMouse(element, *mouse);
      }
      return false;
    case RoutedEventId::TextInput:
      if (auto* text = dynamic_cast<TextInputEventArgs*>(&args)) {
        return bindings.TranslateText(element, *text);
      }
      return false;
    case RoutedEventId::PadChange:
      if (auto* pad = dynamic_cast<PadEventArgs*>(&args)) {
        return bindings.TranslatePad(element, *pad);
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

bool TranslateElementInput(InputElement& element, RoutedEventArgs& args) {
  if (args.routedEvent == nullptr) {
    return false;
  }
  bool matched = false;
  if (InputBindingCollection* shared = element.GetClassInputBindings()) {
    matched = TranslateWith(*shared, element, args);
    // A command of the class's bindings may have destroyed the element (its
    // destructor stops the route): its own bindings are not asked.
    if (args.stop) {
      return matched;
    }
  }
  if (InputBindingCollection* own = FindInputBindings(element)) {
    matched = TranslateWith(*own, element, args) || matched;
  }
  return matched;
}

void InstallInputBindingTranslation() {
  InputBindingHooks& hooks = InstallThreadContext().GetInputBindingHooks();
  hooks.translate = &TranslateElementInput;
  hooks.forgetElement = &ForgetElement;
}

namespace {

template <class Binding, class Gesture>
bool AddBindingOf(InputElement& element, RoutedCommand* command, Gesture* gesture,
                  const CommandParameter& parameter, InputElement* target) {
  if (gesture == nullptr) {
    return false;
  }
  if (command == nullptr) {
    delete gesture;
    return false;
  }
  GetInputBindings(element).AddOwned(new Binding(command, gesture, parameter, target, 0));
  return true;
}

}  // namespace

bool AddKeyBinding(InputElement& element, RoutedCommand* command, KeyGesture* gesture,
                   const CommandParameter& parameter, InputElement* target) {
  return AddBindingOf<KeyBinding>(element, command, gesture, parameter, target);
}

bool AddPadBinding(InputElement& element, RoutedCommand* command, PadGesture* gesture,
                   const CommandParameter& parameter, InputElement* target) {
  return AddBindingOf<PadBinding>(element, command, gesture, parameter, target);
}

}  // namespace Tovi::Input
