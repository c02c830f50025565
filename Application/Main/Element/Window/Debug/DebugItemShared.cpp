#include "Application/Main/Element/Window/Debug/DebugItemShared.h"

#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/UIElement.h"

namespace Application::Main::Element::Window::Debug {

namespace {

// The item control the element is a cell of: the shared handlers are only
// added to an item's direct children.
DebugControl* OwningControl(::Tovi::Object* sender) {
  auto* element = dynamic_cast<::Tovi::UIElement*>(sender);
  return element != nullptr ? dynamic_cast<DebugControl*>(element->GetLogicalParent()) : nullptr;
}

// One handler for every item of a menu: hands the event to the item the
// element that received it belongs to. Pad and key handlers are called only
// with arguments of their kind, as the events they are added for raise.
class ItemRelay final : public ::Tovi::Delegate {
 public:
  explicit ItemRelay(DebugItemShared::Relay relay) : relay_(relay) {}

  void Invoke(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args) override {
    DebugControl* control = OwningControl(sender);
    if (control == nullptr) {
      return;
    }
    switch (relay_) {
      case DebugItemShared::Relay::kClick:
        control->OnClick();
        break;
      case DebugItemShared::Relay::kPad:
        if (auto* pad = dynamic_cast<::Tovi::Input::PadEventArgs*>(&args)) {
          control->OnPad(*pad);
        }
        break;
      case DebugItemShared::Relay::kKey:
        if (auto* key = dynamic_cast<::Tovi::Input::KeyEventArgs*>(&args)) {
          control->OnKey(*key);
        }
        break;
      case DebugItemShared::Relay::kRightButton:
        control->OnRightClick();
        break;
      case DebugItemShared::Relay::kValue:
        control->OnValueChanged();
        break;
    }
  }

 private:
  DebugItemShared::Relay relay_;
};

constexpr ::Tovi::GridLength kSharedAutoLength{::Tovi::GridUnit::kAuto, 0.0f};

}  // namespace

DebugItemShared::DebugItemShared()
    : autoColumn_(kSharedAutoLength), starColumn_(::Tovi::Controls::DefinitionBase::kDefaultLength) {}

DebugItemShared::~DebugItemShared() = default;

::Tovi::Delegate& DebugItemShared::GetHandler(Relay relay, std::size_t eventSlot) {
  std::unique_ptr<::Tovi::Delegate>& handler =
      handlers_[static_cast<std::size_t>(relay) * kEventSlots + eventSlot];
  if (handler == nullptr) {
    handler = std::make_unique<ItemRelay>(relay);
  }
  return *handler;
}

}  // namespace Application::Main::Element::Window::Debug
