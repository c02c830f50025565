#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/Controls/IItemContainerGenerator.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/ScrollEventArgs.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/PropertyPointer.h"

namespace Component::Xml {
class DOM_Element;
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi::Controls {

class VirtualizingStackPanel;

// The base of the list-like controls: a sequence of items shown in an
// items-host panel. Items are either elements added one by one (each a
// container in the host, through the generator) or the child nodes of an
// XML element ("ItemsSource"): then every element node is measured once
// with one hidden measuring container, and only the containers of the
// first, last, visible and focused items (with the focused item's
// neighbours) are realised in a virtualizing stack panel, reused from a
// pool as the list scrolls. The control also limits its size to a number
// of visible items, keeps a two-way focused index and the set of selected
// indices whose containers show the pressed look.
class ItemsControl : public Control, public Markup::IAddChild {
 public:
  enum ItemsPropertyId : std::int32_t {
    kItemsPanelId = 0,
    kItemContainerGeneratorId = 1,
    kItemCountId = 2,
    kMaxVisibleItemsId = 3,
    kMinVisibleItemsId = 4,
    kItemsSourceId = 5,
    kItemTemplateId = 6,
    kItemTemplateSelectorId = 7,
    kToviFocusedIndexId = 8,
  };
  // "MaxVisibleItems" when nothing limits the size.
  static constexpr float kNoItemLimit = 100000.0f;

  ItemsControl();
  ~ItemsControl() override;
  ItemsControl(const ItemsControl&) = delete;
  ItemsControl& operator=(const ItemsControl&) = delete;

  // --- values ---
  Panel* GetItemsPanel() const { return itemsPanel_.Get(); }
  bool SetItemsPanel(Panel* panel, ValueSource source = Local) { return itemsPanel_.Set(panel, source); }
  IItemContainerGenerator* GetItemContainerGenerator() const { return generator_.Get(); }
  bool SetItemContainerGenerator(IItemContainerGenerator* generator, ValueSource source = Local) {
    return generator_.Set(generator, source);
  }
  std::int32_t GetItemCountValue() const { return itemCount_.Get(); }
  float GetMaxVisibleItems() const { return maxVisibleItems_.Get(); }
  bool SetMaxVisibleItems(float value, ValueSource source = Local) {
    return maxVisibleItems_.Set(value, source);
  }
  float GetMinVisibleItems() const { return minVisibleItems_.Get(); }
  bool SetMinVisibleItems(float value, ValueSource source = Local) {
    return minVisibleItems_.Set(value, source);
  }
  Component::Xml::DOM_Element* GetItemsSource() const { return itemsSource_.Get(); }
  // Gives the virtualizing panel the generator, then reads the new source's
  // items (or drops the containers without one) and refreshes "ItemCount".
  void SetItemsSource(Component::Xml::DOM_Element* source);
  const Yorb::Misc::Utf8String& GetItemTemplate() const { return itemTemplate_.Get(); }
  bool SetItemTemplate(const Yorb::Misc::Utf8String& name) { return itemTemplate_.Set(name, Local); }
  const Yorb::Misc::Utf8String& GetItemTemplateSelector() const { return itemTemplateSelector_.Get(); }
  bool SetItemTemplateSelector(const Yorb::Misc::Utf8String& name) {
    return itemTemplateSelector_.Set(name, Local);
  }
  std::int32_t GetToviFocusedIndex() const { return focusedIndex_.Get(); }
  bool SetToviFocusedIndex(std::int32_t index, ValueSource source = Local) {
    return focusedIndex_.Set(index, source);
  }

  // --- items ---
  // 0 without a generator; the source's child nodes (elements or not);
  // else the host's children.
  std::int32_t GetItemCount() const;
  // The new item's index, or -1 (an XML source set, no generator, no host
  // or owner yet). Throws InvalidOperationException for a null element or
  // one that already has a logical parent.
  std::int32_t AddItem(UIElement* element);
  std::int32_t AddTextItem(const Yorb::Misc::Utf8String& text);
  // Throws InvalidOperationException without a generator.
  void RemoveItemAt(std::int32_t index);
  void RemoveItem(UIElement* element);
  // The source's element node at the index. InvalidOperationException
  // without a generator or a source, out of range, or for another node.
  Component::Xml::DOM_Element* GetXmlItem(std::int32_t index) const;
  // Without a source: the container at the index (null out of range).
  // InvalidOperationException without a generator.
  UIElement* GetItemAt(std::int32_t index) const;
  // The item index of an element, a container, or an XML element of the
  // source given as `xmlElement`; -1 when none.
  std::int32_t IndexOf(const UIElement* element) const;
  std::int32_t IndexOfXmlElement(const Component::Xml::DOM_Element* element) const;
  // The XML element a realised container shows, or null.
  Component::Xml::DOM_Element* GetContainerXmlItem(const UIElement& container) const;
  static ItemsControl* ItemsControlFromItem(const UIElement* element);
  // An XML node is being destroyed: every items control of the thread whose
  // source is the node or lies inside it drops the source, and one showing
  // the node as an item forgets it, so no control keeps a freed node.
  static void ForgetXmlNode(const Component::Xml::DOM_Node& node);
  // An element being detached: its items control (one without a source)
  // removes it.
  static void RemoveFromItemsOwner(UIElement* element);

  // --- selection look ---
  void SetItemSelected(std::int32_t index, bool selected);
  bool IsItemSelected(std::int32_t index) const { return selected_.contains(index); }
  const std::set<std::int32_t>& GetSelectedIndices() const { return selected_; }
  bool IsNotMeasuringContainer(const UIElement* element) const;

  // --- the generator's and the panel's side ---
  virtual void OnItemsChanged(const NotifyCollectionChangedEventArgs& args);
  void QueueRealization();
  // Runs the realisation of every waiting control; answers true when none
  // was waiting.
  static bool ProcessPendingRealizations();
  void RealizeContainers();
  // A realised container's size changed: its item is measured again and
  // every offset and the extent follow.
  void RepositionXmlItem(UIElement& container);
  void FocusXmlItem(std::int32_t index);

  // --- XML item state, for the panel and for checks ---
  const std::vector<float>& GetItemSizes() const { return itemSizes_; }
  float OffsetOfItem(std::int32_t index) const;
  std::int32_t ItemAtOffset(float offset) const;
  std::int32_t GetFirstVisible() const { return firstVisible_; }
  std::int32_t GetVisibleCount() const { return visibleCount_; }
  bool AreSizesBuilt() const { return sizesBuilt_; }
  // The realised container of an item, or null.
  UIElement* GetRealizedContainer(std::int32_t index) const;
  std::int32_t GetRealizedCount() const { return static_cast<std::int32_t>(realized_.size()); }
  const std::vector<FrameworkElement*>& GetPool() const { return pool_; }
  VirtualizingStackPanel* GetVirtualizingPanel() const { return virtualPanel_; }

  // --- markup ---
  // Declined with an items source, without a generator, or for an element
  // the generator does not take as a container.
  bool AddChild(UIElement* element) override;
  void AddChildUnowned(UIElement* element) override;
  void AddText(const Yorb::Misc::Utf8String& text) override { static_cast<void>(text); }
  const char* GetContentPropertyName() const override { return "Items"; }

  // --- overrides ---
  void UpdateLayout(bool visible) override;
  Size MeasureOverride(const Size& constraint) override;
  Size ArrangeOverride(const Size& size) override;
  void OnGotKeyboardFocus(RoutedEventArgs& args) override;
  void OnLostKeyboardFocus(RoutedEventArgs& args) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  using XmlPair = std::pair<FrameworkElement*, Component::Xml::DOM_Element*>;
  using ScrollHandler = MemberDelegate<ItemsControl, ScrollChangedEventArgs>;

  void OnItemsPanelChanged();
  void OnGeneratorChanged();
  void OnFocusedIndexChanged();
  void AttachScrollHandler();
  void DetachScrollHandler();
  void OnScrollChanged(Object* sender, ScrollChangedEventArgs& args);
  void ResetXmlItems();
  void ClearXmlItems();
  void BuildXmlItemSizes();
  void MeasureXmlItem(Component::Xml::DOM_Element& element, std::int32_t index);
  void MeasureWithContainer(FrameworkElement& container, Component::Xml::DOM_Element& element,
                            std::int32_t index);
  void ApplyItemTemplate(const Component::Xml::DOM_Element& element, FrameworkElement& container);
  void BindContainer(FrameworkElement& container, Component::Xml::DOM_Element& element, std::int32_t index);
  FrameworkElement* MeasuringContainer();
  FrameworkElement* TakePooledContainer();
  void ForgetContainer(const UIElement* container);
  void RefreshItemCount();
  std::int32_t FocusedRealizedItem() const;
  std::int32_t NodeCount() const;
  Size LimitSize(Size size) const;
  const std::vector<float>& Offsets() const;
  float TotalSize() const { return Offsets().back(); }
  void SetExtent(float total);
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyPointer<Panel> itemsPanel_;
  PropertyPointer<IItemContainerGenerator> generator_;
  PropertyIntReadOnly itemCount_;
  PropertyFloat maxVisibleItems_;
  PropertyFloat minVisibleItems_;
  PropertyPointer3<Component::Xml::DOM_Element> itemsSource_;
  PropertyString itemTemplate_;
  PropertyString itemTemplateSelector_;
  PropertyInt focusedIndex_;

  std::set<std::int32_t> selected_;
  // Each item's extent along the panel's orientation; never shrinks.
  std::vector<float> itemSizes_;
  std::vector<XmlPair> realized_;
  // The items whose pair holds a container, ascending: the walks over the
  // realised items cost the realised part, not the list's length.
  std::vector<std::int32_t> live_;
  // offsets_[i] is the sum of the sizes before item i (one more entry than
  // sizes); rebuilt on the first read after a size changed.
  mutable std::vector<float> offsets_;
  mutable bool offsetsValid_ = false;
  std::vector<FrameworkElement*> pool_;
  // Items asked to be measured while the measuring container was busy with
  // another (showing it may run a layout pass that reports size changes).
  std::vector<std::int32_t> deferredMeasures_;
  bool measuringItem_ = false;
  // The generator this control made itself the owner of: a replaced one is
  // let go, so it never reaches back into this control.
  IItemContainerGenerator* ownedGenerator_ = nullptr;
  // The panel this control is an items owner of (the last "ItemsPanel").
  Panel* host_ = nullptr;
  VirtualizingStackPanel* virtualPanel_ = nullptr;
  // Made anew for each viewer: dropping it leaves every viewer that held it.
  std::unique_ptr<ScrollHandler> scrollHandler_;
  float chromeWidth_ = 0.0f;
  float chromeHeight_ = 0.0f;
  std::int32_t firstVisible_ = 0;
  std::int32_t visibleCount_ = 0;
  bool sizesBuilt_ = false;
};

}  // namespace Tovi::Controls
