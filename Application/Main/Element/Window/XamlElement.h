#pragma once

// An element that owns one form and offers by-name operations on its
// controls: sizes, alignment, margin, texts, check boxes, windows, panels
// and grids. Every operation looks the control up in the form's name table
// and answers -1 (or -1.0) when it is missing or not of the type the
// operation needs, else 0 unless it reads a value; the operations that take
// a second control answer -2 when that one is missing. Setters write the
// toolkit's local value. The element has no scene actor.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Application/Main/Element/TalmereElement.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Media/Color.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FrameworkElement;
namespace Markup {
class XamlControlContainer;
}
}  // namespace Tovi

namespace Application::Main::Element::Window {

class XamlElement : public TalmereElement {
 public:
  using Text = Yorb::Misc::Utf8String;
  static constexpr std::int32_t kMissing = -1;
  static constexpr std::int32_t kSecondMissing = -2;
  static constexpr float kMissingValue = -1.0f;

  XamlElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
              ScriptClient* scripts);
  ~XamlElement() override;

  // Reads the form file on this thread and makes it the element's form
  // (a failed read leaves no form). 0.
  std::int32_t LoadForm(const Text& path);
  // Takes an already loaded form.
  void SetForm(std::unique_ptr<Tovi::Markup::XamlControlContainer> form);
  Tovi::Markup::XamlControlContainer* GetForm() const { return form_.get(); }

  // New controls registered in the form under the name (not placed).
  std::int32_t CreateLabel(const Text& name);
  std::int32_t CreateButton(const Text& name);
  std::int32_t CreateRadioButton(const Text& name);

  std::int32_t SetMargin(const Text& name, float left, float top, float right, float bottom);
  std::int32_t SetWidth(const Text& name, float value);
  std::int32_t SetHeight(const Text& name, float value);
  std::int32_t SetMinWidth(const Text& name, float value);
  std::int32_t SetMinHeight(const Text& name, float value);
  std::int32_t SetMaxWidth(const Text& name, float value);
  std::int32_t SetMaxHeight(const Text& name, float value);
  std::int32_t SetHorizontalAlignment(const Text& name, std::uint8_t value);
  std::int32_t SetVerticalAlignment(const Text& name, std::uint8_t value);
  float GetWidth(const Text& name) const;
  float GetHeight(const Text& name) const;
  float GetMinWidth(const Text& name) const;
  float GetMinHeight(const Text& name) const;
  float GetMaxWidth(const Text& name) const;
  float GetMaxHeight(const Text& name) const;
  float GetActualWidth(const Text& name) const;
  float GetActualHeight(const Text& name) const;
  std::int32_t GetHorizontalAlignment(const Text& name) const;
  std::int32_t GetVerticalAlignment(const Text& name) const;
  // The control's visual offset summed over it and all its visual parents.
  float GetScreenX(const Text& name) const;
  float GetScreenY(const Text& name) const;
  std::int32_t SetGridColumn(const Text& name, std::int32_t value);
  std::int32_t SetGridRow(const Text& name, std::int32_t value);

  std::int32_t SetWindowContent(const Text& name, const Text& text);
  std::int32_t ShowWindow(const Text& name);
  std::int32_t HideWindow(const Text& name);
  std::int32_t CloseWindow(const Text& name);
  std::int32_t IsWindowActive(const Text& name) const;
  std::int32_t SetWindowLeft(const Text& name, float value);
  std::int32_t SetWindowTop(const Text& name, float value);
  float GetWindowLeft(const Text& name) const;
  float GetWindowTop(const Text& name) const;
  std::int32_t SetWindowResizeMode(const Text& name, std::uint8_t value);
  std::int32_t GetWindowResizeMode(const Text& name) const;

  std::int32_t SetLabelText(const Text& name, const Text& text);
  std::int32_t SetButtonText(const Text& name, const Text& text);
  std::int32_t SetTextBoxReadOnly(const Text& name, bool value);
  std::int32_t SetTextBoxAcceptsReturn(const Text& name, bool value);
  std::int32_t SetTextBoxText(const Text& name, const Text& text);
  std::int32_t GetTextBoxText(const Text& name, Text& out) const;
  // 0 also when the text box is missing.
  std::int32_t AppendTextBoxText(const Text& name, const Text& text);
  std::int32_t SetChecked(const Text& name, bool value);
  std::int32_t IsChecked(const Text& name) const;
  // The index of the first visual child that is checked; -1 when none.
  std::int32_t GetCheckedChildIndex(const Text& name) const;

  // The name of the style the control takes ("ToviStyle").
  std::int32_t SetStyle(const Text& name, const Text& style);
  // Content controls only.
  std::int32_t SetForeground(const Text& name, const Tovi::Media::Color& colour);
  std::int32_t SetFontEdgeColor(const Text& name, const Tovi::Media::Color& colour);
  // The edge of a dock panel the control takes; a value past the four
  // edges is refused (-1).
  std::int32_t SetDock(const Text& name, std::uint8_t value);
  // Adds the named element to the list box's items; -2 when the element is
  // missing or already has a parent, -1 when the list box takes no items.
  std::int32_t AddListBoxItem(const Text& list, const Text& element);

  std::int32_t AddToPanel(const Text& panel, const Text& element);
  std::int32_t AddToGrid(const Text& grid, const Text& element);

  // The name under which an element's event was registered (empty when
  // none). 0.
  std::int32_t GetEventName(const Tovi::FrameworkElement* element, Text& out) const;
  void SetEventName(const Tovi::FrameworkElement* element, const Text& name);

  // The kinds of control events an element can register for.
  enum class ControlEvent : std::uint8_t { kKey, kMouse, kPad, kClick };
  // Adds the element's handler of the kind to the named control's
  // "KeyDown", "MouseDown", "PadChange" or "Click" (buttons only) and
  // remembers the name for the control. -1 when the control is missing or,
  // for clicks, not a button.
  std::int32_t RegisterKeyEvent(const Text& name) { return RegisterEvent(ControlEvent::kKey, name); }
  std::int32_t RegisterMouseEvent(const Text& name) { return RegisterEvent(ControlEvent::kMouse, name); }
  std::int32_t RegisterPadEvent(const Text& name) { return RegisterEvent(ControlEvent::kPad, name); }
  std::int32_t RegisterClickEvent(const Text& name) { return RegisterEvent(ControlEvent::kClick, name); }

 protected:
  // A registered event reached its control: the control's registered name.
  virtual void OnControlEvent(ControlEvent /*kind*/, const Text& /*name*/) {}

 private:
  std::int32_t RegisterEvent(ControlEvent kind, const Text& name);
  void HandleControlEvent(ControlEvent kind, Tovi::Object* sender);
  void OnKeyEvent(Tovi::Object* sender, Tovi::KeyEventArgs& args);
  void OnMouseEvent(Tovi::Object* sender, Tovi::MouseButtonEventArgs& args);
  void OnPadEvent(Tovi::Object* sender, Tovi::PadEventArgs& args);
  void OnClickEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

  template <class T>
  T* Find(const Text& name) const;
  template <class Control>
  std::int32_t Create(const Text& name);

  // Made on first use and shared by every control of their kind; a handler
  // leaves the controls' lists when it goes (after the form and controls).
  std::unique_ptr<Tovi::KeyEventHandler<XamlElement>> keyHandler_;
  std::unique_ptr<Tovi::MouseButtonEventHandler<XamlElement>> mouseHandler_;
  std::unique_ptr<Tovi::PadEventHandler<XamlElement>> padHandler_;
  std::unique_ptr<Tovi::RoutedEventHandler<XamlElement>> clickHandler_;
  std::map<const Tovi::FrameworkElement*, Text> eventNames_;
  // The controls made by name: the form names them, the element owns them
  // (they go after the form).
  std::vector<std::unique_ptr<Tovi::FrameworkElement>> created_;
  std::unique_ptr<Tovi::Markup::XamlControlContainer> form_;
};

}  // namespace Application::Main::Element::Window
