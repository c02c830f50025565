#pragma once

#include <cstddef>
#include <cstdint>

#include "Application/Main/Element/Window/Debug/DebugItemShared.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class RoutedEvent;
class UIElement;
}  // namespace Tovi
namespace Tovi::Controls {
class Button;
class ColumnDefinition;
}  // namespace Tovi::Controls

namespace Application::Main::Element::Window::Debug {

class DebugBinder;
class DebugMenu;

// One entry of a debug menu: a small grid that lays out a caption and an
// editor, carries the entry's name (what menus compare on activation) and
// owns the binder that holds its label and a copy of its value. The input
// that reaches the entry goes to the menu, which decides what it means.
class DebugControl : public ::Tovi::Controls::Grid {
 public:
  // Update states: 0 until the menu's first tick, then 1; other values
  // make the menu skip the control.
  static constexpr std::int32_t kStateNew = 0;
  static constexpr std::int32_t kStateRunning = 1;

  // Adds itself to the end of the menu's item list (when a menu is given)
  // and takes the binder.
  DebugControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name, DebugBinder* binder);
  // Leaves the menu's item list and deletes the binder.
  ~DebugControl() override;

  virtual void OnFirstUpdate() { updateState_ = kStateRunning; }
  virtual void OnUpdate() {}
  // Puts the text on the caption element.
  virtual void SetCaption(const Yorb::Misc::Utf8String& text) = 0;
  // Hands pad, key and right-button input of the element to the menu.
  virtual void AttachInputHandlers(::Tovi::UIElement& element);
  virtual void OnClick();
  virtual void OnPad(::Tovi::Input::PadEventArgs& args);
  virtual void OnKey(::Tovi::Input::KeyEventArgs& args);
  virtual void OnRightClick();
  virtual void OnValueChanged();

  std::int32_t GetUpdateState() const { return updateState_; }
  void SetUpdateState(std::int32_t state) { updateState_ = state; }
  const Yorb::Misc::Utf8String& GetItemName() const { return name_; }
  DebugMenu* GetMenu() const { return menu_; }
  DebugBinder* GetBinder() const { return binder_; }
  // The menu is going away and has already emptied its list.
  void DetachFromMenu() { menu_ = nullptr; }

 protected:
  // The toolkit's handler entries: each hands the event to the matching
  // operation above.
  void HandleClick(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args);
  void HandlePad(::Tovi::Object* sender, ::Tovi::Input::PadEventArgs& args);
  void HandleKey(::Tovi::Object* sender, ::Tovi::Input::KeyEventArgs& args);
  void HandleRightButton(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args);
  void HandleValue(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args);

  // Routes the element's event of that name to the click or value entry.
  void AddClickHandler(::Tovi::UIElement& element, const char* eventName);
  void AddValueHandler(::Tovi::UIElement& element, const char* eventName);

  // Grid helpers: an Auto or Star column, and a child owned by the grid
  // placed in a column.
  void AddAutoColumn();
  void AddStarColumn();
  template <class Element>
  Element* AddCell(Element* element, std::int32_t column) {
    PlaceInColumn(*element, column);
    return element;
  }

 private:
  // Adds the menu's shared handler of that kind for the event, or one made
  // by `makeOwn` for this item alone.
  template <class MakeOwn>
  void Hook(::Tovi::UIElement& element, const ::Tovi::RoutedEvent& event, std::size_t slot,
            DebugItemShared::Relay relay, MakeOwn makeOwn);
  // Cells are framework elements: they join Children directly, without
  // the markup's add-child path and its type test.
  void PlaceInColumn(::Tovi::FrameworkElement& element, std::int32_t column);

  std::int32_t updateState_ = kStateNew;
  Yorb::Misc::Utf8String name_;
  DebugMenu* menu_;
  DebugBinder* binder_;
};

// A plain clickable entry: a button showing the binder's label.
class DebugLabelControl : public DebugControl {
 public:
  DebugLabelControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name, DebugBinder* binder);

  void SetCaption(const Yorb::Misc::Utf8String& text) override;
  // The text the entry shows now.
  Yorb::Misc::Utf8String GetCaption() const;
  ::Tovi::Controls::Button& GetButton() const { return *button_; }

 private:
  ::Tovi::Controls::Button* button_;
};

// A label entry (name and shown label) added to the end of the menu.
DebugLabelControl* AddLabelItem(DebugMenu& menu, const Yorb::Misc::Utf8String& name,
                                const Yorb::Misc::Utf8String& label);
DebugLabelControl* AddLabelItem(DebugMenu& menu, const char* name, const char* label);
// A new label in the binder, then on the entry.
void Relabel(DebugControl& control, const Yorb::Misc::Utf8String& label);

// The text a content control shows, or empty when it shows an element.
Yorb::Misc::Utf8String ContentTextOf(const ::Tovi::Controls::ContentControl& control);

}  // namespace Application::Main::Element::Window::Debug
