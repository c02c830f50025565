#include "Application/Main/Element/Window/Debug/DebugControl.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugItemShared.h"
#include "Application/Main/Element/Window/Debug/DebugMenu.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Element::Window::Debug {

namespace {

// The toolkit registers its events before any element exists; a missing
// one is a start-up fault, not something a menu can recover from.
const ::Tovi::RoutedEvent& Checked(const ::Tovi::RoutedEvent* event) {
  if (event == nullptr) {
    throw ::Tovi::InvalidOperationException();
  }
  return *event;
}

// The slot of an event found by name, which has no shared handlers.
constexpr std::size_t kNoSlot = DebugItemShared::kEventSlots;
// An event the controls hook and its slot among the shared handlers.
struct HookedEvent {
  const ::Tovi::RoutedEvent& event;
  std::size_t slot;
};

// The events the controls hook, looked up by id rather than by name: a menu
// of a thousand items hooks four thousand handlers.
struct KnownEvent {
  const char* name;
  ::Tovi::RoutedEventId id;
};
constexpr KnownEvent kKnownEvents[] = {
    {"Click", ::Tovi::RoutedEventId::Click},
    {"PadChange", ::Tovi::RoutedEventId::PadChange},
    {"KeyDown", ::Tovi::RoutedEventId::KeyDown},
    {"MouseRightButtonDown", ::Tovi::RoutedEventId::MouseRightButtonDown},
    {"ValueChanged", ::Tovi::RoutedEventId::ValueChanged},
    {"TextChanged", ::Tovi::RoutedEventId::TextChanged},
    {"SelectionChanged", ::Tovi::RoutedEventId::SelectionChanged},
};
static_assert(std::size(kKnownEvents) == DebugItemShared::kEventSlots);
// The slots of the input events every item hooks.
constexpr std::size_t kPadSlot = 1;
constexpr std::size_t kKeySlot = 2;
constexpr std::size_t kRightButtonSlot = 3;

HookedEvent EventInSlot(std::size_t slot) {
  return {Checked(::Tovi::RoutedEvents::Get(kKnownEvents[slot].id)), slot};
}

HookedEvent EventNamed(const char* name) {
  for (std::size_t slot = 0; slot < std::size(kKnownEvents); ++slot) {
    if (std::strcmp(kKnownEvents[slot].name, name) == 0) {
      return EventInSlot(slot);
    }
  }
  return {Checked(::Tovi::RoutedEvent::Find(Yorb::Misc::Utf8String(name))), kNoSlot};
}

constexpr ::Tovi::GridLength kAutoLength{::Tovi::GridUnit::kAuto, 0.0f};

}  // namespace

DebugControl::DebugControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name, DebugBinder* binder)
    : name_(name), menu_(menu), binder_(binder) {
  if (binder_ != nullptr) {
    binder_->SetControl(this);
  }
  SetMargin(::Tovi::Thickness{0.0f, 0.0f, 0.0f, 0.0f});
  if (menu_ != nullptr) {
    menu_->AddItemControl(*this);
  }
}

DebugControl::~DebugControl() {
  if (menu_ != nullptr) {
    menu_->RemoveItemControl(*this);
  }
  delete binder_;
  binder_ = nullptr;
}

void DebugControl::AttachInputHandlers(::Tovi::UIElement& element) {
  const HookedEvent pad = EventInSlot(kPadSlot);
  Hook(element, pad.event, pad.slot, DebugItemShared::Relay::kPad,
       [this] { return ::Tovi::MakeHandler(*this, &DebugControl::HandlePad); });
  const HookedEvent key = EventInSlot(kKeySlot);
  Hook(element, key.event, key.slot, DebugItemShared::Relay::kKey,
       [this] { return ::Tovi::MakeHandler(*this, &DebugControl::HandleKey); });
  const HookedEvent right = EventInSlot(kRightButtonSlot);
  Hook(element, right.event, right.slot, DebugItemShared::Relay::kRightButton,
       [this] { return ::Tovi::MakeHandler(*this, &DebugControl::HandleRightButton); });
}

void DebugControl::AddClickHandler(::Tovi::UIElement& element, const char* eventName) {
  const HookedEvent hooked = EventNamed(eventName);
  Hook(element, hooked.event, hooked.slot, DebugItemShared::Relay::kClick,
       [this] { return ::Tovi::MakeHandler(*this, &DebugControl::HandleClick); });
}

void DebugControl::AddValueHandler(::Tovi::UIElement& element, const char* eventName) {
  const HookedEvent hooked = EventNamed(eventName);
  Hook(element, hooked.event, hooked.slot, DebugItemShared::Relay::kValue,
       [this] { return ::Tovi::MakeHandler(*this, &DebugControl::HandleValue); });
}

template <class MakeOwn>
void DebugControl::Hook(::Tovi::UIElement& element, const ::Tovi::RoutedEvent& event, std::size_t slot,
                        DebugItemShared::Relay relay, MakeOwn makeOwn) {
  // A cell of an item in a menu gets the menu's handler, which finds the
  // item as the cell's parent. An element outside the grid (a spin's
  // slider), an item outside a menu or an event without a slot gets a
  // handler of its own.
  if (menu_ != nullptr && slot != kNoSlot && element.GetLogicalParent() == this) {
    element.AddHandler(event, menu_->GetItemShared().GetHandler(relay, slot));
  } else {
    element.AddOwnedHandler(event, makeOwn());
  }
}

void DebugControl::OnClick() {
  if (menu_ != nullptr) {
    menu_->OnItemActivated(*this);
  }
}

void DebugControl::OnPad(::Tovi::Input::PadEventArgs& args) {
  if (menu_ != nullptr) {
    menu_->OnItemPad(*this, args);
  }
}

void DebugControl::OnKey(::Tovi::Input::KeyEventArgs& args) {
  if (menu_ != nullptr) {
    menu_->OnItemKey(*this, args);
  }
}

void DebugControl::OnRightClick() {
  if (menu_ != nullptr) {
    menu_->OnItemRightClick(*this);
  }
}

void DebugControl::OnValueChanged() {
  if (menu_ != nullptr) {
    menu_->OnItemValueChanged(*this);
  }
}

void DebugControl::HandleClick(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args) {
  static_cast<void>(sender);
  static_cast<void>(args);
  OnClick();
}

void DebugControl::HandlePad(::Tovi::Object* sender, ::Tovi::Input::PadEventArgs& args) {
  static_cast<void>(sender);
  OnPad(args);
}

void DebugControl::HandleKey(::Tovi::Object* sender, ::Tovi::Input::KeyEventArgs& args) {
  static_cast<void>(sender);
  OnKey(args);
}

void DebugControl::HandleRightButton(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args) {
  static_cast<void>(sender);
  static_cast<void>(args);
  OnRightClick();
}

void DebugControl::HandleValue(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args) {
  static_cast<void>(sender);
  static_cast<void>(args);
  OnValueChanged();
}

void DebugControl::AddAutoColumn() {
  if (menu_ != nullptr) {
    AddColumnDefinition(menu_->GetItemShared().GetAutoColumn());
  } else {
    AddColumnDefinition(::Tovi::Controls::ColumnDefinition(kAutoLength));
  }
}

void DebugControl::AddStarColumn() {
  if (menu_ != nullptr) {
    AddColumnDefinition(menu_->GetItemShared().GetStarColumn());
  } else {
    AddColumnDefinition(::Tovi::Controls::ColumnDefinition(::Tovi::Controls::DefinitionBase::kDefaultLength));
  }
}

void DebugControl::PlaceInColumn(::Tovi::FrameworkElement& element, std::int32_t column) {
  ::Tovi::Controls::Grid::SetColumn(element, column);
  ::Tovi::Controls::Grid::SetRow(element, 0);
  GetChildren().AddOwned(element);
}

DebugLabelControl::DebugLabelControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name, DebugBinder* binder)
    : DebugControl(menu, name, binder) {
  AddAutoColumn();
  button_ = AddCell(new ::Tovi::Controls::Button(), 0);
  if (binder != nullptr) {
    button_->SetContentText(binder->GetLabel());
  }
  AddClickHandler(*button_, "Click");
  AttachInputHandlers(*button_);
}

void DebugLabelControl::SetCaption(const Yorb::Misc::Utf8String& text) {
  button_->SetContentText(text);
}

Yorb::Misc::Utf8String DebugLabelControl::GetCaption() const {
  return ContentTextOf(*button_);
}

DebugLabelControl* AddLabelItem(DebugMenu& menu, const Yorb::Misc::Utf8String& name,
                                const Yorb::Misc::Utf8String& label) {
  return new DebugLabelControl(&menu, name, new DebugLabelBinder(label));
}

DebugLabelControl* AddLabelItem(DebugMenu& menu, const char* name, const char* label) {
  return AddLabelItem(menu, Yorb::Misc::Utf8String(name), Yorb::Misc::Utf8String(label));
}

void Relabel(DebugControl& control, const Yorb::Misc::Utf8String& label) {
  DebugBinder* binder = control.GetBinder();
  if (binder == nullptr) {
    return;
  }
  binder->SetLabel(label);
  control.SetCaption(binder->GetLabel());
}

Yorb::Misc::Utf8String ContentTextOf(const ::Tovi::Controls::ContentControl& control) {
  const Yorb::Misc::Utf8String* text = control.GetContent().GetText();
  return text != nullptr ? *text : Yorb::Misc::Utf8String();
}

}  // namespace Application::Main::Element::Window::Debug
