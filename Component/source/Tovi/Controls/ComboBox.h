#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/ListBoxItemGenerator.h"
#include "Component/source/Tovi/Controls/Popup.h"
#include "Component/source/Tovi/Controls/Selector.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToggleButton.h"
#include "Component/source/Tovi/Data/Binding.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

class ComboBox;

// The tree a combo box builds in code when no template is given: a text
// box (in a content presenter) beside a drop-down toggle, and a popup with
// a list box, tied to the combo box by seven bindings. The popup is the
// tree's own object; the dock panel is the template's root.
class ComboBoxDefaultTree {
 public:
  static constexpr std::size_t kBindingCount = 7;

  explicit ComboBoxDefaultTree(ComboBox& comboBox);
  ~ComboBoxDefaultTree();
  ComboBoxDefaultTree(const ComboBoxDefaultTree&) = delete;
  ComboBoxDefaultTree& operator=(const ComboBoxDefaultTree&) = delete;

  Popup& GetPopup() { return popup_; }
  ListBox& GetListBox() { return listBox_; }
  ToggleButton& GetToggleButton() { return toggle_; }
  TextBox& GetTextBox() { return textBox_; }
  DockPanel& GetDockPanel() { return dock_; }
  ContentPresenter& GetPresenter() { return presenter_; }
  ControlTemplate* GetTemplate() const { return template_; }
  const std::array<Data::Binding, kBindingCount>& GetBindings() const { return bindings_; }

  // Hands the template (around the dock panel) to the combo box.
  void Install(ComboBox& comboBox);
  // The bindings leave both of their elements (before either goes).
  void DetachBindings();

 private:
  // Declared so that the bindings go first and the dock panel (holding the
  // others as children) goes before the elements it shows.
  Popup popup_;
  ListBox listBox_;
  ToggleButton toggle_;
  TextBox textBox_;
  ContentPresenter presenter_;
  DockPanel dock_;
  ControlTemplate* template_ = nullptr;
  std::array<Data::Binding, kBindingCount> bindings_;
};

// Holds the default tree ahead of the selector part, so the tree outlives
// the control's own teardown (which detaches the template's root first).
struct ComboBoxTreeHolder {
  std::unique_ptr<ComboBoxDefaultTree> defaultTree;
};

// A selector showing its choice in a text box and listing its items in a
// drop-down (a popup holding a list box). "IsDropDownOpen" opens and closes
// the drop-down; the toggle button, the popup, the open and close commands,
// the Down key and the pad's left-stick down drive it. Picking an item
// copies its text to "Text" and closes the drop-down, and so do a press
// outside the combo box and the keyboard focus leaving it.
class ComboBox : private ComboBoxTreeHolder, public Selector {
 public:
  enum PropertyId : std::int32_t {
    kIsDropDownOpenId = 0,
    kPlacementId = 1,
    kTextId = 2,
    kSelectionBoxItemTemplateId = 3,
    kMaxDropDownHeightId = 4,
  };
  static constexpr std::string_view kOpenDropDown = "ComboBox.OpenDropDown";
  static constexpr std::string_view kCloseDropDown = "ComboBox.CloseDropDown";
  // The key code and pad action that open the drop-down from the text box.
  static constexpr std::int32_t kDownKey = 40;

  ComboBox();
  ~ComboBox() override;
  ComboBox(const ComboBox&) = delete;
  ComboBox& operator=(const ComboBox&) = delete;

  bool GetIsDropDownOpen() const { return isDropDownOpen_.Get(); }
  bool SetIsDropDownOpen(bool value, ValueSource source = Local) {
    return isDropDownOpen_.Set(value, source);
  }
  PlacementMode GetPlacement() const { return static_cast<PlacementMode>(placement_.Get()); }
  bool SetPlacement(PlacementMode value, ValueSource source = Local) {
    return placement_.Set(static_cast<std::uint8_t>(value), source);
  }
  const Yorb::Misc::Utf8String& GetText() const { return text_.Get(); }
  bool SetText(const Yorb::Misc::Utf8String& value, ValueSource source = Local, bool notify = true) {
    return text_.Set(value, source, notify);
  }
  DataTemplate* GetSelectionBoxItemTemplate() const { return selectionBoxItemTemplate_.Get(); }
  bool SetSelectionBoxItemTemplate(DataTemplate* value, ValueSource source = Local) {
    return selectionBoxItemTemplate_.Set(value, source);
  }
  // The stored value: -200000 while automatic.
  float GetMaxDropDownHeight() const { return maxDropDownHeight_.Get(); }
  bool SetMaxDropDownHeight(float value, ValueSource source = Local) {
    return maxDropDownHeight_.Set(value, source);
  }
  // What the drop-down's height is limited to: the value, or a third of the
  // desktop's Height while automatic.
  float GetEffectiveMaxDropDownHeight() const;

  // The parts found in the applied template (null when it lacks them).
  Popup* GetPopupPart() const { return popupPart_; }
  TextBox* GetEditableTextBox() const { return textBoxPart_; }
  // The tree built in code; null once a template replaced it.
  ComboBoxDefaultTree* GetDefaultTree() const { return defaultTree.get(); }

  void OnInitialized() override;
  Size MeasureOverride(const Size& constraint) override;
  Size ArrangeOverride(const Size& size) override;
  void CreateDefaultTemplate() override;
  void OnTemplateChanged(Templates::FrameworkTemplate* previous, Templates::FrameworkTemplate* next) override;
  void OnSelectionChanged(SelectionChangedEventArgs& args) override;
  void OnMouseLeftButtonUp(RoutedEventArgs& args) override;
  void OnLostKeyboardFocus(RoutedEventArgs& args) override;
  void OnExecuted(RoutedEventArgs& args) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  // The desktop's PreviewMouseDown: a press outside closes the drop-down.
  void OnDesktopMouseDown(Object* sender, RoutedEventArgs& args);
  void RaiseDropDownEvent(bool opened);
  // Asks the host for the text of a host-managed "Text"; true when the
  // answer was stored.
  bool ResolveTextReference();
  bool SetSelectionBoxItemTemplateName(const Yorb::Misc::Utf8String& name, ValueSource source);
  void ApplySelectionBoxItemTemplate();
  void ReleaseUnusedTemplates();
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyBool isDropDownOpen_;
  PropertyEnum<kPlacementModeText> placement_;
  PropertyString text_;
  PropertyPointer<DataTemplate> selectionBoxItemTemplate_;
  PropertyFloat maxDropDownHeight_;
  Popup* popupPart_ = nullptr;
  TextBox* textBoxPart_ = nullptr;
  RoutedEventHandler<ComboBox> mouseDownHandler_;
  ComboBoxItemGenerator generator_;
  // The selection-box templates built from text; each lives while it is the
  // value.
  std::vector<std::unique_ptr<DataTemplate>> ownedTemplates_;
  bool resolvingText_ = false;
};

}  // namespace Tovi::Controls
