#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window::Debug {

class DebugControl;
class DebugItemShared;
class DebugLabelControl;
class DebugWindow;

// The base of every in-client debug menu: a list box whose items are debug
// item controls. A menu puts itself on its window's stack when built and is
// deleted by the window once it asked to close. Derived menus add their
// items in their constructors and act on activation in `OnItemActivated`.
class DebugMenu : public ::Tovi::Controls::ListBox {
 public:
  // The back item's name and label: U+2190 LEFTWARDS ARROW.
  static constexpr const char* kBackItemName = "\xE2\x86\x90";
  static constexpr float kMaxHeight = 400.0f;
  // The Windows virtual-key code of Backspace and the pad's cancel button.
  static constexpr std::int32_t kBackspaceKey = 8;
  static constexpr std::uint32_t kCancelPadButton = 0x20;

  DebugMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name, bool hasBackItem);
  // Leaves the window's stack and deletes every item control.
  ~DebugMenu() override;

  // The per-tick refresh: each item's first or later update, then the back
  // item once, after every item the constructor added.
  virtual void Update();
  virtual void Close() { closeRequested_ = true; }
  virtual void OnItemRightClick(DebugControl& control) { static_cast<void>(control); }
  // The back item closes the menu; derived menus call this first.
  virtual void OnItemActivated(DebugControl& control);
  // The cancel button, pressed or repeating, closes the menu.
  virtual void OnItemPad(DebugControl& control, ::Tovi::Input::PadEventArgs& args);
  // Backspace closes the menu.
  virtual void OnItemKey(DebugControl& control, ::Tovi::Input::KeyEventArgs& args);
  virtual void OnItemValueChanged(DebugControl& control) { static_cast<void>(control); }

  // The item list as controls, in order.
  std::int32_t GetControlCount() const;
  DebugControl* GetControlAt(std::int32_t index) const;
  // The first item of that name, or null.
  DebugControl* FindControl(const char* name) const;

  DebugWindow& GetWindow() const { return window_; }
  const Yorb::Misc::Utf8String& GetMenuName() const { return name_; }
  bool IsCloseRequested() const { return closeRequested_; }
  DebugLabelControl* GetBackItem() const { return backItem_; }

  // Called by the item controls as they are built and destroyed.
  void AddItemControl(DebugControl& control);
  void RemoveItemControl(DebugControl& control);
  // The columns and handlers the menu's items share; there until the menu
  // is destroyed.
  DebugItemShared& GetItemShared() const { return *itemShared_; }

 private:
  DebugWindow& window_;
  Yorb::Misc::Utf8String name_;
  bool closeRequested_ = false;
  bool hasBackItem_;
  DebugLabelControl* backItem_ = nullptr;
  // The controls in item order; the menu owns them.
  std::vector<DebugControl*> controls_;
  // Made with the menu, released in the destructor's body before the items.
  std::unique_ptr<DebugItemShared> itemShared_;
};

}  // namespace Application::Main::Element::Window::Debug
