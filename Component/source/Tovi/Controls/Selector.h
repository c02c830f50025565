#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ItemsControl.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/SelectionChangedEventArgs.h"
#include "Component/source/Tovi/Controls/SelectionState.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Component::Xml {
class DOM_Element;
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi::Controls {

// The single-selection list control: one selected index and item, chosen by
// releasing the left button over an item, by "ApplicationCommands.Operate"
// on an item or by "Selector.SelectIndex" with an integer, and reported with
// "SelectionChanged". It also tracks the item under the mouse and the item
// holding the anchor. Selection moves neither the focus nor the view.
class Selector : public ItemsControl {
 public:
  static constexpr std::int32_t kSelectedIndexId = 0;
  static constexpr std::int32_t kSelectedItemId = 1;
  static constexpr std::int32_t kMouseEnteredIndexId = 2;
  static constexpr std::int32_t kAnchoredIndexId = 3;

  Selector();
  ~Selector() override;

  std::int32_t GetSelectedIndex() const { return selectedIndex_.Get(); }
  bool SetSelectedIndex(std::int32_t index, ValueSource source = Local, bool notify = true) {
    return selectedIndex_.Set(index, source, notify);
  }
  // The selected item: a container, or an element of the XML source; null
  // for none. Each getter answers null for the other kind.
  const void* GetSelectedItem() const { return selectedItem_.Get(); }
  UIElement* GetSelectedContainer() const;
  Component::Xml::DOM_Element* GetSelectedXmlItem() const;
  bool SetSelectedContainer(UIElement* item, ValueSource source = Local, bool notify = true);
  bool SetSelectedXmlItem(Component::Xml::DOM_Element* item, ValueSource source = Local, bool notify = true);
  std::int32_t GetMouseEnteredIndex() const { return mouseEnteredIndex_.Get(); }
  std::int32_t GetAnchoredIndex() const { return anchoredIndex_.Get(); }
  // The index whose container last got the selected look.
  std::int32_t GetCurrentIndex() const { return selection_.GetCurrentIndex(); }

  // Selects `index`: one at or past the item count selects the last item,
  // a negative one nothing.
  void SelectIndex(std::int32_t index);

  // Makes the element its selector's selected item (or clears it).
  static void SetIsSelected(UIElement& element, bool selected);
  // The index of the arguments' source among the items.
  std::int32_t IndexOfSource(const RoutedEventArgs& args) const;
  // Forgets an item being destroyed: no selector keeps it as its item or as
  // its selected item afterwards.
  static void ClearItem(const void* item);
  // The selector whose item the element is, or null.
  static Selector* SelectorFromItem(const void* item);
  // An XML element or document about to go: a selected XML item goes with
  // it (a document takes every element of its tree).
  static void ForgetXmlNode(const Component::Xml::DOM_Node& node);

  virtual void OnSelectionChanged(SelectionChangedEventArgs& args);

  void OnItemsChanged(const NotifyCollectionChangedEventArgs& args) override;
  void InvokeEvent(RoutedEventArgs& args) override;
  void OnPreviewMouseLeftButtonUp(RoutedEventArgs& args) override;
  void OnGotAnchor(RoutedEventArgs& args) override;
  void OnLostAnchor(RoutedEventArgs& args) override;
  void OnMouseEnter(RoutedEventArgs& args) override;
  void OnMouseLeave(RoutedEventArgs& args) override;
  void OnExecuted(RoutedEventArgs& args) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  class Items;
  friend class Items;

  void ForgetSelectedItem();
  // Writes the item at `index` (none for a negative one) as selected.
  void WriteSelectedItemAt(std::int32_t index);
  bool WriteSelectedItem(void* item, bool xml, ValueSource source, bool notify);
  void RaiseItemEvent(RoutedEventId id);
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyInt selectedIndex_;
  // Held as the element's own address (a UIElement or a DOM_Element, as
  // selectedIsXml_ tells), never converted between the two.
  PropertyPointer3<void> selectedItem_;
  PropertyIntReadOnly mouseEnteredIndex_;
  PropertyIntReadOnly anchoredIndex_;
  SelectionState selection_;
  bool selectedIsXml_ = false;
};

}  // namespace Tovi::Controls
