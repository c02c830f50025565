#include "Component/source/Tovi/Controls/ItemsControl.h"

#include <algorithm>
#include <map>

#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/Controls/IScrollOwner.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/VirtualizingStackPanel.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/FramePassHooks.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::Controls {

namespace {

using Component::Xml::DOM_Element;
using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

const DependencyProperty kItemsPanelRecord{"ItemsControl.ItemsPanel", ItemsControl::kItemsPanelId, 0};
const DependencyProperty kItemsGeneratorRecord{"ItemsControl.ItemContainerGenerator",
                                               ItemsControl::kItemContainerGeneratorId, 0};
const DependencyProperty kItemCountRecord{"ItemsControl.ItemCount", ItemsControl::kItemCountId, 0};
const DependencyProperty kMaxVisibleRecord{"ItemsControl.MaxVisibleItems", ItemsControl::kMaxVisibleItemsId,
                                           MetaAffectsMeasure};
const DependencyProperty kMinVisibleRecord{"ItemsControl.MinVisibleItems", ItemsControl::kMinVisibleItemsId,
                                           MetaAffectsMeasure};
const DependencyProperty kItemsSourceRecord{"ItemsControl.ItemsSource", ItemsControl::kItemsSourceId, 0};
const DependencyProperty kItemTemplateRecord{"ItemsControl.ItemTemplate", ItemsControl::kItemTemplateId, 0};
const DependencyProperty kTemplateSelectorRecord{"ItemsControl.ItemTemplateSelector",
                                                 ItemsControl::kItemTemplateSelectorId, 0};
const DependencyProperty kFocusedIndexRecord{"ItemsControl.ToviFocusedIndex",
                                             ItemsControl::kToviFocusedIndexId, 0};
const DependencyProperty* const kItemsControlRecords[] = {
    &kItemsPanelRecord,   &kItemsGeneratorRecord,   &kItemCountRecord,
    &kMaxVisibleRecord,   &kMinVisibleRecord,       &kItemsSourceRecord,
    &kItemTemplateRecord, &kTemplateSelectorRecord, &kFocusedIndexRecord};

const DependencyPropertyInfo<ItemsControl>& ItemsControlTable(
    DependencyPropertyInfo<ItemsControl>::Getter getter,
    DependencyPropertyInfo<ItemsControl>::Setter setter) {
  static const DependencyPropertyInfo<ItemsControl> table(kItemsControlRecords, getter, setter);
  return table;
}

// The attribute texts an XML item may carry to choose its own look.
const Utf8String kItemVisibilityAttribute("visibility");
const Utf8String kItemTemplateAttribute("template");

ControlsThreadState* ItemsState(bool create) {
  return ControlsThreadState::Find(create);
}

Utf8String ItemAttributeText(const DOM_Element& element, const Utf8String& name) {
  const auto& value = element.GetAttribute(name);
  return Utf8String(value.GetBuffer(), value.GetByteLength());
}

bool IsWithinContainer(const UIElement* element, const UIElement& ancestor) {
  for (const UIElement* at = element; at != nullptr; at = at->GetLogicalParent()) {
    if (at == &ancestor) {
      return true;
    }
  }
  return false;
}

}  // namespace

ItemsControl::ItemsControl()
    : itemsPanel_(*this, kItemsPanelRecord, nullptr),
      generator_(*this, kItemsGeneratorRecord, nullptr),
      itemCount_(*this, kItemCountRecord, 0),
      maxVisibleItems_(*this, kMaxVisibleRecord, kNoItemLimit),
      minVisibleItems_(*this, kMinVisibleRecord, 0.0f),
      itemsSource_(*this, kItemsSourceRecord, nullptr),
      itemTemplate_(*this, kItemTemplateRecord, Utf8String()),
      itemTemplateSelector_(*this, kTemplateSelectorRecord, Utf8String()),
      focusedIndex_(*this, kFocusedIndexRecord, 0) {
  BuildTypePath<ItemsControl>("ItemsControl");
  AddPropertyData(this, ItemsControlTable(&ItemsControl::GetOwnValue, &ItemsControl::SetOwnValue));
  FramePassHooks& hooks = InstallThreadContext().GetFramePassHooks();
  if (!hooks.processItemsGeneration) {
    hooks.processItemsGeneration = [] { ItemsControl::ProcessPendingRealizations(); };
  }
}

ItemsControl::~ItemsControl() {
  if (ControlsThreadState* state = ItemsState(false)) {
    std::erase(state->pendingRealizations, this);
    std::erase(state->realizingNow, this);
    std::erase(state->xmlItemsControls, this);
  }
  DetachScrollHandler();
  if (itemsSource_.Get() == nullptr) {
    while (generator_.Get() != nullptr && GetItemCount() > 0) {
      const std::int32_t before = GetItemCount();
      RemoveItemAt(0);
      if (GetItemCount() >= before) {
        break;
      }
    }
  }
  if (ownedGenerator_ != nullptr) {
    ownedGenerator_->SetOwner(nullptr);
    ownedGenerator_ = nullptr;
  }
  if (virtualPanel_ != nullptr) {
    virtualPanel_->SetItemsOwner(nullptr);
    virtualPanel_ = nullptr;
  }
  if (host_ != nullptr) {
    host_->RemoveItemsOwner(*this);
    host_ = nullptr;
  }
  if (ControlsThreadState* state = ItemsState(false)) {
    std::erase_if(state->itemOwners, [this](const auto& entry) { return entry.second == this; });
  }
}

// --- values ---------------------------------------------------------------

void ItemsControl::SetItemsSource(DOM_Element* source) {
  itemsSource_.Set(source, Local);
  if (ControlsThreadState* state = ItemsState(source != nullptr)) {
    std::erase(state->xmlItemsControls, this);
    if (source != nullptr) {
      state->xmlItemsControls.push_back(this);
    }
  }
  if (virtualPanel_ != nullptr) {
    virtualPanel_->SetItemContainerGenerator(generator_.Get());
  }
  if (source != nullptr) {
    ResetXmlItems();
  } else {
    ClearXmlItems();
  }
  RefreshItemCount();
}

void ItemsControl::RefreshItemCount() {
  itemCount_.Set(GetItemCount(), Inherited);
}

void ItemsControl::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  Control::OnPropertyChanged(args);
  if (args.property == &kItemsPanelRecord) {
    OnItemsPanelChanged();
  } else if (args.property == &kItemsGeneratorRecord) {
    OnGeneratorChanged();
  } else if (args.property == &kFocusedIndexRecord) {
    OnFocusedIndexChanged();
  }
}

void ItemsControl::OnItemsPanelChanged() {
  Panel* panel = itemsPanel_.Get();
  if (virtualPanel_ != nullptr && virtualPanel_ != panel) {
    virtualPanel_->SetItemsOwner(nullptr);
  }
  virtualPanel_ = nullptr;
  if (host_ != nullptr && host_ != panel) {
    host_->RemoveItemsOwner(*this);
  }
  host_ = panel;
  if (panel != nullptr) {
    panel->AddItemsOwner(*this);
    panel->SetIsScrollContentPanel(true);
  }
  if (IItemContainerGenerator* generator = generator_.Get()) {
    generator->SetItemsHost(panel);
  }
  DetachScrollHandler();
  if (auto* stack = dynamic_cast<VirtualizingStackPanel*>(panel)) {
    virtualPanel_ = stack;
    stack->SetItemsOwner(this);
    AttachScrollHandler();
  }
}

void ItemsControl::OnGeneratorChanged() {
  IItemContainerGenerator* generator = generator_.Get();
  if (ownedGenerator_ != nullptr && ownedGenerator_ != generator) {
    // The replaced generator works for no control any more: it keeps
    // neither this control nor its host, either of which may go first.
    IItemContainerGenerator* previous = ownedGenerator_;
    ownedGenerator_ = nullptr;
    previous->SetOwner(nullptr);
    previous->SetItemsHost(nullptr);
  }
  if (generator != nullptr) {
    generator->SetItemsHost(itemsPanel_.Get());
    generator->SetOwner(this);
    ownedGenerator_ = generator;
  }
}

void ItemsControl::OnFocusedIndexChanged() {
  const std::int32_t index = focusedIndex_.Get();
  if (index < 0) {
    return;
  }
  auto* focused = dynamic_cast<UIElement*>(InputElement::GetFocusedElement());
  if (index == IndexOf(focused)) {
    return;
  }
  if (itemsSource_.Get() != nullptr) {
    FocusXmlItem(index);
    return;
  }
  IItemContainerGenerator* generator = generator_.Get();
  if (generator == nullptr) {
    return;
  }
  if (auto* container = dynamic_cast<InputElement*>(generator->ContainerFromIndex(index))) {
    if (!container->IsKeyboardFocusWithin()) {
      container->Focus();
    }
  }
}

// --- items ----------------------------------------------------------------

std::int32_t ItemsControl::NodeCount() const {
  const DOM_Element* source = itemsSource_.Get();
  return source == nullptr ? 0 : static_cast<std::int32_t>(source->GetChildCount());
}

std::int32_t ItemsControl::GetItemCount() const {
  if (generator_.Get() == nullptr) {
    return 0;
  }
  if (itemsSource_.Get() != nullptr) {
    return NodeCount();
  }
  const Panel* host = itemsPanel_.Get();
  return host == nullptr ? 0 : host->GetChildren().Count();
}

std::int32_t ItemsControl::AddItem(UIElement* element) {
  if (itemsSource_.Get() != nullptr) {
    return -1;
  }
  if (element == nullptr || element->GetLogicalParent() != nullptr) {
    throw InvalidOperationException();
  }
  IItemContainerGenerator* generator = generator_.Get();
  return generator == nullptr ? -1 : generator->AddContainer(element);
}

bool ItemsControl::AddChild(UIElement* element) {
  const IItemContainerGenerator* generator = generator_.Get();
  if (itemsSource_.Get() != nullptr || generator == nullptr || !generator->TakesContainer(element)) {
    return false;
  }
  AddItem(element);
  return true;
}

void ItemsControl::AddChildUnowned(UIElement* element) {
  if (itemsSource_.Get() != nullptr) {
    return;
  }
  if (element == nullptr || element->GetLogicalParent() != nullptr) {
    throw InvalidOperationException();
  }
  if (IItemContainerGenerator* generator = generator_.Get()) {
    generator->AddContainerUnowned(element);
  }
}

std::int32_t ItemsControl::AddTextItem(const Utf8String& text) {
  IItemContainerGenerator* generator = generator_.Get();
  if (itemsSource_.Get() != nullptr || generator == nullptr) {
    return -1;
  }
  return generator->GenerateContainer(text, true);
}

void ItemsControl::RemoveItemAt(std::int32_t index) {
  if (itemsSource_.Get() != nullptr) {
    return;
  }
  IItemContainerGenerator* generator = generator_.Get();
  if (generator == nullptr) {
    throw InvalidOperationException();
  }
  generator->RemoveAt(index);
}

void ItemsControl::RemoveItem(UIElement* element) {
  IItemContainerGenerator* generator = generator_.Get();
  if (itemsSource_.Get() != nullptr || generator == nullptr) {
    return;
  }
  const std::int32_t index = generator->IndexFromContainer(element);
  if (index >= 0) {
    generator->RemoveAt(index);
  }
}

DOM_Element* ItemsControl::GetXmlItem(std::int32_t index) const {
  const DOM_Element* source = itemsSource_.Get();
  if (generator_.Get() == nullptr || source == nullptr || index < 0 || index >= NodeCount()) {
    throw InvalidOperationException();
  }
  DOM_Node* node = source->GetChildAt(static_cast<std::size_t>(index));
  if (node == nullptr || !node->IsElement()) {
    throw InvalidOperationException();
  }
  return static_cast<DOM_Element*>(node);
}

UIElement* ItemsControl::GetItemAt(std::int32_t index) const {
  IItemContainerGenerator* generator = generator_.Get();
  if (generator == nullptr) {
    throw InvalidOperationException();
  }
  return itemsSource_.Get() != nullptr ? GetRealizedContainer(index) : generator->ContainerFromIndex(index);
}

std::int32_t ItemsControl::IndexOf(const UIElement* element) const {
  if (element == nullptr) {
    return -1;
  }
  if (itemsSource_.Get() == nullptr) {
    const IItemContainerGenerator* generator = generator_.Get();
    return generator == nullptr ? -1 : generator->IndexFromContainer(element);
  }
  for (const std::int32_t i : live_) {
    const FrameworkElement* container = realized_[static_cast<std::size_t>(i)].first;
    if (container != nullptr && IsWithinContainer(element, *container)) {
      return i;
    }
  }
  return -1;
}

std::int32_t ItemsControl::IndexOfXmlElement(const DOM_Element* element) const {
  const DOM_Element* source = itemsSource_.Get();
  if (element == nullptr || source == nullptr) {
    return -1;
  }
  const auto& children = source->GetChildren();
  const auto found = std::find(children.begin(), children.end(), element);
  return found == children.end() ? -1 : static_cast<std::int32_t>(found - children.begin());
}

DOM_Element* ItemsControl::GetContainerXmlItem(const UIElement& container) const {
  for (const std::int32_t i : live_) {
    const XmlPair& pair = realized_[static_cast<std::size_t>(i)];
    if (pair.first == &container) {
      return pair.second;
    }
  }
  return nullptr;
}

UIElement* ItemsControl::GetRealizedContainer(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(realized_.size())) {
    return nullptr;
  }
  return realized_[static_cast<std::size_t>(index)].first;
}

ItemsControl* ItemsControl::ItemsControlFromItem(const UIElement* element) {
  ControlsThreadState* state = ItemsState(false);
  if (state == nullptr || element == nullptr) {
    return nullptr;
  }
  const auto found = state->itemOwners.find(element);
  return found == state->itemOwners.end() ? nullptr : found->second;
}

void ItemsControl::ForgetXmlNode(const DOM_Node& node) {
  ControlsThreadState* state = ItemsState(false);
  if (state == nullptr) {
    return;
  }
  // A copy: dropping a source takes the control off the thread's list.
  const std::vector<ItemsControl*> controls = state->xmlItemsControls;
  for (ItemsControl* control : controls) {
    const DOM_Element* source = control->itemsSource_.Get();
    bool inside = false;
    for (const DOM_Node* at = source; at != nullptr; at = at->GetParent()) {
      if (at == &node) {
        inside = true;
        break;
      }
    }
    if (inside) {
      control->SetItemsSource(nullptr);
      continue;
    }
    bool shown = false;
    for (const std::int32_t i : control->live_) {
      XmlPair& pair = control->realized_[static_cast<std::size_t>(i)];
      if (pair.second == &node) {
        pair.second = nullptr;
        shown = true;
      }
    }
    if (shown) {
      // The items after it moved up: sizes, offsets and the count are read
      // again.
      control->ResetXmlItems();
      control->RefreshItemCount();
    }
  }
}

void ItemsControl::RemoveFromItemsOwner(UIElement* element) {
  ItemsControl* owner = ItemsControlFromItem(element);
  if (owner != nullptr && owner->itemsSource_.Get() == nullptr) {
    owner->RemoveItem(element);
  }
}

void ItemsControl::SetItemSelected(std::int32_t index, bool selected) {
  if (selected) {
    selected_.insert(index);
  } else {
    selected_.erase(index);
  }
  UIElement* container = nullptr;
  if (itemsSource_.Get() != nullptr) {
    container = GetRealizedContainer(index);
  } else if (const IItemContainerGenerator* generator = generator_.Get()) {
    container = generator->ContainerFromIndex(index);
  }
  if (auto* element = dynamic_cast<FrameworkElement*>(container)) {
    element->SetPressed(selected);
  }
}

bool ItemsControl::IsNotMeasuringContainer(const UIElement* element) const {
  const IItemContainerGenerator* generator = generator_.Get();
  return generator == nullptr || element == nullptr || generator->ContainerFromIndex(0) != element;
}

void ItemsControl::OnItemsChanged(const NotifyCollectionChangedEventArgs& args) {
  RefreshItemCount();
  if (args.changedElements.empty()) {
    return;
  }
  if (args.action == NotifyCollectionChangedEventArgs::kAdded) {
    ControlsThreadState* state = ItemsState(true);
    for (UIElement* element : args.changedElements) {
      state->itemOwners[element] = this;
    }
    return;
  }
  // A container leaving the host is no longer shown for an item nor
  // waiting for reuse.
  for (UIElement* element : args.changedElements) {
    ForgetContainer(element);
  }
  if (args.action == NotifyCollectionChangedEventArgs::kRemoved) {
    if (ControlsThreadState* state = ItemsState(false)) {
      for (UIElement* element : args.changedElements) {
        state->itemOwners.erase(element);
      }
    }
  }
}

void ItemsControl::ForgetContainer(const UIElement* container) {
  std::erase_if(live_, [this, container](std::int32_t i) {
    XmlPair& pair = realized_[static_cast<std::size_t>(i)];
    if (pair.first != container) {
      return false;
    }
    pair = XmlPair{};
    return true;
  });
  std::erase(pool_, container);
}

// --- realisation ----------------------------------------------------------

void ItemsControl::QueueRealization() {
  ControlsThreadState* state = ItemsState(true);
  if (state == nullptr) {
    return;
  }
  auto& list = state->pendingRealizations;
  if (std::find(list.begin(), list.end(), this) == list.end()) {
    list.push_back(this);
  }
}

bool ItemsControl::ProcessPendingRealizations() {
  ControlsThreadState* state = ItemsState(false);
  if (state == nullptr || state->pendingRealizations.empty()) {
    return true;
  }
  // The pass's list lives in the thread's state: a control deleted by a
  // handler during another's realisation leaves it as it leaves the
  // pending list.
  state->realizingNow.swap(state->pendingRealizations);
  state->pendingRealizations.clear();
  while (!state->realizingNow.empty()) {
    ItemsControl* control = state->realizingNow.front();
    state->realizingNow.erase(state->realizingNow.begin());
    control->RealizeContainers();
  }
  return false;
}

void ItemsControl::RealizeContainers() {
  if (!sizesBuilt_) {
    QueueRealization();
    return;
  }
  IItemContainerGenerator* generator = generator_.Get();
  if (generator == nullptr) {
    return;
  }
  DOM_Element* source = itemsSource_.Get();
  if (source == nullptr) {
    for (const std::int32_t i : live_) {
      pool_.push_back(realized_[static_cast<std::size_t>(i)].first);
    }
    live_.clear();
    realized_.clear();
    for (FrameworkElement* container : pool_) {
      container->SetVisibility(Visibility::Collapsed);
    }
    focusedIndex_.Set(-1, Local);
    return;
  }
  const std::int32_t count = NodeCount();
  const std::int32_t focused = FocusedRealizedItem();
  const auto sizeOf = [this](std::int32_t i) {
    return i >= 0 && i < static_cast<std::int32_t>(itemSizes_.size())
               ? itemSizes_[static_cast<std::size_t>(i)]
               : 0.0f;
  };
  const auto isVisible = [this](std::int32_t i) {
    return firstVisible_ <= i && i < firstVisible_ + visibleCount_;
  };

  // Recycling: only the kept items keep their containers.
  // An item past the end of a shorter list loses its container too, or the
  // container would stay shown for no item.
  std::vector<std::int32_t> kept;
  kept.reserve(live_.size());
  for (const std::int32_t index : live_) {
    XmlPair& pair = realized_[static_cast<std::size_t>(index)];
    const bool keep = index < count && sizeOf(index) != 0.0f &&
                      (index == focused || index == 0 || index == count - 1 || isVisible(index));
    if (keep) {
      kept.push_back(index);
    } else {
      pool_.push_back(pair.first);
      pair = XmlPair{};
    }
  }
  live_.swap(kept);
  realized_.resize(static_cast<std::size_t>(count));

  std::int32_t before = -1;
  std::int32_t after = -1;
  if (focused >= 0) {
    const float offset = OffsetOfItem(focused);
    before = ItemAtOffset(offset - 1.0f);
    after = ItemAtOffset(offset + sizeOf(focused));
  }
  const auto wanted = [&](std::int32_t i) {
    return i == 0 || i == count - 1 || isVisible(i) || i == focused || i == before || i == after;
  };
  const auto realize = [&](std::int32_t i) {
    if (i < 0 || i >= count || !wanted(i) || sizeOf(i) == 0.0f) {
      return;
    }
    DOM_Node* node = source->GetChildAt(static_cast<std::size_t>(i));
    if (node == nullptr || !node->IsElement()) {
      return;
    }
    auto* element = static_cast<DOM_Element*>(node);
    XmlPair& pair = realized_[static_cast<std::size_t>(i)];
    if (pair.first == nullptr) {
      FrameworkElement* container = TakePooledContainer();
      if (container == nullptr) {
        return;
      }
      // The generator may have grown the host's children: find the pair
      // again.
      XmlPair& slot = realized_[static_cast<std::size_t>(i)];
      slot = XmlPair{container, element};
      live_.push_back(i);
      container->SetVisibility(Visibility::Visible);
      BindContainer(*container, *element, i);
      container->SetPressed(selected_.contains(i));
      Panel::SetItemIndex(*container, i);
      Panel::SetItemOffset(*container, OffsetOfItem(i));
      if (Panel* host = itemsPanel_.Get()) {
        host->InvalidateArrange();
      }
    } else if (pair.second != element) {
      pair.second = element;
      BindContainer(*pair.first, *element, i);
    }
  };
  // Only the wanted indices are visited: a long list costs its visible
  // part, not its length.
  std::vector<std::int32_t> indices{0, count - 1, focused, before, after};
  for (std::int32_t i = firstVisible_; i < firstVisible_ + visibleCount_; ++i) {
    indices.push_back(i);
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (const std::int32_t i : indices) {
    realize(i);
  }
  std::sort(live_.begin(), live_.end());
  for (FrameworkElement* container : pool_) {
    container->SetVisibility(Visibility::Collapsed);
  }
}

FrameworkElement* ItemsControl::TakePooledContainer() {
  if (!pool_.empty()) {
    FrameworkElement* container = pool_.back();
    pool_.pop_back();
    return container;
  }
  IItemContainerGenerator* generator = generator_.Get();
  if (generator == nullptr) {
    return nullptr;
  }
  // The measuring container is made first, so it is never handed out.
  MeasuringContainer();
  const std::int32_t index = generator->GenerateContainer(Utf8String(), true);
  return dynamic_cast<FrameworkElement*>(generator->ContainerFromIndex(index));
}

void ItemsControl::BindContainer(FrameworkElement& container, DOM_Element& element, std::int32_t index) {
  static_cast<void>(index);
  // The data context is a toolkit object; the XML element the container
  // shows is kept with the container (GetContainerXmlItem).
  container.SetDataContext(nullptr);
  ApplyItemTemplate(element, container);
}

std::int32_t ItemsControl::FocusedRealizedItem() const {
  const std::int32_t count = NodeCount();
  std::int32_t focused = -1;
  for (const std::int32_t i : live_) {
    const auto at = static_cast<std::size_t>(i);
    const FrameworkElement* container = realized_[at].first;
    if (i < count && container != nullptr && at < itemSizes_.size() && itemSizes_[at] != 0.0f &&
        container->IsKeyboardFocusWithin()) {
      focused = i;
    }
  }
  return focused;
}

// --- XML items ------------------------------------------------------------

FrameworkElement* ItemsControl::MeasuringContainer() {
  IItemContainerGenerator* generator = generator_.Get();
  if (generator == nullptr) {
    return nullptr;
  }
  UIElement* first = generator->ContainerFromIndex(0);
  if (first == nullptr) {
    const std::int32_t index = generator->GenerateContainer(Utf8String(), true);
    first = generator->ContainerFromIndex(index < 0 ? 0 : index);
    if (auto* container = dynamic_cast<FrameworkElement*>(first)) {
      container->SetVisibility(Visibility::Collapsed);
    }
  }
  return dynamic_cast<FrameworkElement*>(first);
}

void ItemsControl::ApplyItemTemplate(const DOM_Element& element, FrameworkElement& container) {
  const Utf8String& selector = itemTemplateSelector_.Get();
  const Utf8String& itemTemplate = itemTemplate_.Get();
  if (selector.GetByteLength() != 0) {
    const Utf8String visibility = ItemAttributeText(element, kItemVisibilityAttribute);
    if (visibility.GetByteLength() != 0) {
      container.SetValueFromString("visibility", visibility, Local);
    }
    Utf8String name = ItemAttributeText(element, kItemTemplateAttribute);
    if (name.GetByteLength() == 0) {
      name = itemTemplate;
    }
    if (name.GetByteLength() != 0) {
      container.SetValueFromString("ContentTemplate", name, Local);
    }
    return;
  }
  if (itemTemplate.GetByteLength() != 0) {
    container.SetValueFromString("ContentTemplate", itemTemplate, Local);
  }
}

void ItemsControl::MeasureXmlItem(DOM_Element& element, std::int32_t index) {
  FrameworkElement* container = MeasuringContainer();
  if (container == nullptr || index < 0) {
    return;
  }
  if (measuringItem_) {
    // Showing the measuring container can run a layout pass whose size
    // changes come back here; measuring now would share the container
    // with the item in progress and leave it collapsed under it.
    deferredMeasures_.push_back(index);
    return;
  }
  MeasureWithContainer(*container, element, index);
  // Each round measures what the last one deferred; the bound keeps a
  // layout that never settles from holding the thread.
  constexpr int kDeferredRounds = 8;
  for (int round = 0; round < kDeferredRounds && !deferredMeasures_.empty(); ++round) {
    std::vector<std::int32_t> waiting;
    waiting.swap(deferredMeasures_);
    std::sort(waiting.begin(), waiting.end());
    waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
    const DOM_Element* source = itemsSource_.Get();
    for (const std::int32_t i : waiting) {
      FrameworkElement* measuring = MeasuringContainer();
      DOM_Node* node =
          source != nullptr && i < NodeCount() ? source->GetChildAt(static_cast<std::size_t>(i)) : nullptr;
      if (measuring != nullptr && node != nullptr && node->IsElement()) {
        MeasureWithContainer(*measuring, *static_cast<DOM_Element*>(node), i);
      }
    }
  }
  deferredMeasures_.clear();
}

void ItemsControl::MeasureWithContainer(FrameworkElement& container, DOM_Element& element,
                                        std::int32_t index) {
  struct Busy {
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    bool& flag_;
  } busy(measuringItem_);
  // A base size left from the item measured before would otherwise count
  // in this item's size.
  container.SetBaseContentSize(0.0f, 0.0f);
  container.SetVisibility(Visibility::Visible);
  container.SetDataContext(nullptr);
  ApplyItemTemplate(element, container);
  if (itemSizes_.size() < static_cast<std::size_t>(index) + 1) {
    itemSizes_.resize(static_cast<std::size_t>(index) + 1, 0.0f);
  }
  const bool vertical = virtualPanel_ == nullptr || virtualPanel_->GetOrientation() == Orientation::Vertical;
  const float viewportWidth = virtualPanel_ != nullptr ? virtualPanel_->GetViewportWidth() : 0.0f;
  const float viewportHeight = virtualPanel_ != nullptr ? virtualPanel_->GetViewportHeight() : 0.0f;
  container.Measure(vertical ? Size{viewportWidth, kInfiniteLength} : Size{kInfiniteLength, viewportHeight});
  const Size& desired = container.GetDesiredSize();
  itemSizes_[static_cast<std::size_t>(index)] = vertical ? desired.height : desired.width;
  offsetsValid_ = false;
  container.SetVisibility(Visibility::Collapsed);
}

void ItemsControl::BuildXmlItemSizes() {
  if (!IsVisible()) {
    sizesBuilt_ = false;
    return;
  }
  DOM_Element* source = itemsSource_.Get();
  if (generator_.Get() != nullptr && source != nullptr) {
    const std::int32_t count = NodeCount();
    if (itemSizes_.size() < static_cast<std::size_t>(count)) {
      itemSizes_.resize(static_cast<std::size_t>(count), 0.0f);
    }
    for (std::int32_t i = 0; i < count; ++i) {
      DOM_Node* node = source->GetChildAt(static_cast<std::size_t>(i));
      if (node != nullptr && node->IsElement()) {
        MeasureXmlItem(*static_cast<DOM_Element*>(node), i);
      }
    }
    for (std::size_t i = static_cast<std::size_t>(count); i < itemSizes_.size(); ++i) {
      itemSizes_[i] = 0.0f;
    }
    offsetsValid_ = false;
  }
  if (virtualPanel_ != nullptr) {
    virtualPanel_->InvalidateMeasure();
    virtualPanel_->InvalidateArrange();
    SetExtent(TotalSize());
    if (!scrollHandler_) {
      // The panel may have entered its viewer after it became the host.
      AttachScrollHandler();
    }
  }
  sizesBuilt_ = true;
}

void ItemsControl::ResetXmlItems() {
  sizesBuilt_ = false;
  BuildXmlItemSizes();
  for (const std::int32_t i : live_) {
    realized_[static_cast<std::size_t>(i)].second = nullptr;
  }
  QueueRealization();
  if (virtualPanel_ != nullptr) {
    if (IScrollOwner* owner = virtualPanel_->ScrollOwner()) {
      owner->InvalidateScrollInfo();
    }
  }
}

void ItemsControl::ClearXmlItems() {
  if (IItemContainerGenerator* generator = generator_.Get()) {
    // Deleting a container takes it out of its panel; a container the
    // panel keeps after that would stop the loop.
    for (UIElement* first = generator->ContainerFromIndex(0); first != nullptr;
         first = generator->ContainerFromIndex(0)) {
      generator->RemoveAt(0);
      if (generator->ContainerFromIndex(0) == first) {
        break;
      }
    }
  }
  pool_.clear();
  live_.clear();
  realized_.clear();
}

void ItemsControl::UpdateLayout(bool visible) {
  Control::UpdateLayout(visible);
  if (visible && itemsSource_.Get() != nullptr && virtualPanel_ != nullptr && !sizesBuilt_) {
    BuildXmlItemSizes();
    QueueRealization();
  }
}

const std::vector<float>& ItemsControl::Offsets() const {
  if (!offsetsValid_ || offsets_.size() != itemSizes_.size() + 1) {
    offsets_.resize(itemSizes_.size() + 1);
    offsets_[0] = 0.0f;
    for (std::size_t i = 0; i < itemSizes_.size(); ++i) {
      offsets_[i + 1] = offsets_[i] + itemSizes_[i];
    }
    offsetsValid_ = true;
  }
  return offsets_;
}

void ItemsControl::SetExtent(float total) {
  if (virtualPanel_ == nullptr) {
    return;
  }
  if (virtualPanel_->GetOrientation() == Orientation::Vertical) {
    virtualPanel_->SetExtentHeight(total);
  } else {
    virtualPanel_->SetExtentWidth(total);
  }
}

float ItemsControl::OffsetOfItem(std::int32_t index) const {
  const std::vector<float>& sums = Offsets();
  const auto at = std::min(static_cast<std::size_t>(std::max(index, 0)), itemSizes_.size());
  return sums[at];
}

std::int32_t ItemsControl::ItemAtOffset(float offset) const {
  if (itemSizes_.empty()) {
    return 0;
  }
  // The first item whose running sum passes the offset (the last item when
  // none does), then back to the last item of non-zero size up to it.
  const std::vector<float>& sums = Offsets();
  const auto passed = std::upper_bound(sums.begin() + 1, sums.end(), offset);
  std::size_t item =
      passed == sums.end() ? itemSizes_.size() - 1 : static_cast<std::size_t>(passed - sums.begin() - 1);
  for (std::size_t i = item + 1; i-- > 0;) {
    if (itemSizes_[i] != 0.0f) {
      return static_cast<std::int32_t>(i);
    }
  }
  return 0;
}

void ItemsControl::AttachScrollHandler() {
  DetachScrollHandler();
  if (virtualPanel_ == nullptr) {
    return;
  }
  FrameworkElement* viewer = virtualPanel_->GetScrollOwner();
  const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::ScrollChanged);
  if (viewer == nullptr || event == nullptr) {
    return;
  }
  scrollHandler_ = std::make_unique<ScrollHandler>(*this, &ItemsControl::OnScrollChanged);
  viewer->AddHandler(*event, *scrollHandler_);
}

void ItemsControl::DetachScrollHandler() {
  // The handler leaves every viewer still holding it as it goes.
  scrollHandler_.reset();
}

void ItemsControl::OnScrollChanged(Object* sender, ScrollChangedEventArgs& args) {
  static_cast<void>(sender);
  if (itemsSource_.Get() == nullptr || virtualPanel_ == nullptr) {
    return;
  }
  const bool vertical = virtualPanel_->GetOrientation() == Orientation::Vertical;
  const float offset = vertical ? args.verticalOffset : args.horizontalOffset;
  const float extentChange = vertical ? args.extentHeightChange : args.extentWidthChange;
  const float viewport = vertical ? args.viewportHeight : args.viewportWidth;
  const float viewportChange = vertical ? args.viewportHeightChange : args.viewportWidthChange;
  // The first visible item follows the offset itself, so a return to an
  // earlier offset finds its item again whatever the reported change.
  bool changed = false;
  const std::int32_t first = ItemAtOffset(offset - 1.0f);
  if (first != firstVisible_) {
    firstVisible_ = first;
    changed = true;
  }
  if (extentChange != 0.0f || viewportChange != 0.0f) {
    changed = true;
  }
  const std::int32_t last = ItemAtOffset(offset + viewport);
  const std::int32_t count = last - firstVisible_ + 1;
  if (count != visibleCount_) {
    visibleCount_ = count;
    QueueRealization();
  } else if (changed) {
    QueueRealization();
  }
}

void ItemsControl::RepositionXmlItem(UIElement& container) {
  IItemContainerGenerator* generator = generator_.Get();
  if (generator == nullptr || !IsNotMeasuringContainer(&container)) {
    return;
  }
  const std::int32_t index = Panel::GetItemIndex(container);
  if (index < 0 || index >= static_cast<std::int32_t>(realized_.size()) ||
      realized_[static_cast<std::size_t>(index)].first != &container) {
    return;
  }
  DOM_Element* element = realized_[static_cast<std::size_t>(index)].second;
  if (element == nullptr || IndexOfXmlElement(element) != index) {
    return;
  }
  MeasureXmlItem(*element, index);
  for (const std::int32_t i : live_) {
    Panel::SetItemOffset(*realized_[static_cast<std::size_t>(i)].first, OffsetOfItem(i));
  }
  SetExtent(TotalSize());
  FocusXmlItem(focusedIndex_.Get());
}

void ItemsControl::FocusXmlItem(std::int32_t index) {
  if (itemsSource_.Get() == nullptr || index < 0 || index >= static_cast<std::int32_t>(realized_.size())) {
    return;
  }
  index = std::min(index, itemCount_.Get() - 1);
  if (index < 0) {
    return;
  }
  if (FrameworkElement* container = realized_[static_cast<std::size_t>(index)].first) {
    if (IsKeyboardFocusWithin() && !container->IsKeyboardFocusWithin()) {
      container->Focus();
    }
    return;
  }
  if (Panel* host = itemsPanel_.Get()) {
    const float size = static_cast<std::size_t>(index) < itemSizes_.size()
                           ? itemSizes_[static_cast<std::size_t>(index)]
                           : 0.0f;
    host->BringIntoView(RectTemplate<float>{0.0f, OffsetOfItem(index), kInfiniteLength, size});
  }
}

// --- layout and focus -----------------------------------------------------

Size ItemsControl::LimitSize(Size size) const {
  const float maxItems = maxVisibleItems_.Get();
  const float minItems = minVisibleItems_.Get();
  const IItemContainerGenerator* generator = generator_.Get();
  const Panel* host = itemsPanel_.Get();
  if (generator == nullptr || host == nullptr || GetItemCount() == 0 ||
      (maxItems == kNoItemLimit && minItems == 0.0f)) {
    return size;
  }
  const UIElement* first = generator->ContainerFromIndex(0);
  if (first == nullptr) {
    return size;
  }
  const bool vertical = host->HasLogicalOrientation() && host->LogicalOrientation() == Orientation::Vertical;
  const float item = vertical ? first->GetDesiredSize().height : first->GetDesiredSize().width;
  const float chrome = vertical ? chromeHeight_ : chromeWidth_;
  const float upper = maxItems == kNoItemLimit ? kNoItemLimit : maxItems * item + chrome;
  const float lower = minItems * item + chrome;
  float& along = vertical ? size.height : size.width;
  if (along < lower) {
    along = lower;
  } else if (along > upper) {
    along = upper;
  }
  return size;
}

Size ItemsControl::MeasureOverride(const Size& constraint) {
  const Size desired = Control::MeasureOverride(constraint);
  const Panel* host = itemsPanel_.Get();
  const IItemContainerGenerator* generator = generator_.Get();
  if (generator == nullptr || host == nullptr || GetItemCount() == 0 ||
      generator->ContainerFromIndex(0) == nullptr ||
      (maxVisibleItems_.Get() == kNoItemLimit && minVisibleItems_.Get() == 0.0f)) {
    return desired;
  }
  chromeWidth_ = desired.width - host->GetDesiredSize().width;
  chromeHeight_ = desired.height - host->GetDesiredSize().height;
  return LimitSize(desired);
}

Size ItemsControl::ArrangeOverride(const Size& size) {
  const Size limited = LimitSize(size);
  Control::ArrangeOverride(limited);
  return limited;
}

void ItemsControl::OnGotKeyboardFocus(RoutedEventArgs& args) {
  Control::OnGotKeyboardFocus(args);
  if (itemsSource_.Get() != nullptr) {
    QueueRealization();
  }
  focusedIndex_.Set(IndexOf(dynamic_cast<UIElement*>(args.source)), Local);
}

void ItemsControl::OnLostKeyboardFocus(RoutedEventArgs& args) {
  Control::OnLostKeyboardFocus(args);
  if (!IsKeyboardFocusWithin()) {
    focusedIndex_.Set(-1, Local);
  }
}

// --- text -----------------------------------------------------------------

bool ItemsControl::GetOwnValue(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kItemsPanelId:
      itemsPanel_.GetText(out);
      return true;
    case kItemContainerGeneratorId:
      generator_.GetText(out);
      return true;
    case kItemCountId:
      itemCount_.GetText(out);
      return true;
    case kMaxVisibleItemsId:
      maxVisibleItems_.GetText(out);
      return true;
    case kMinVisibleItemsId:
      minVisibleItems_.GetText(out);
      return true;
    case kItemsSourceId:
      XmlData::FormatXmlElement(itemsSource_.Get(), out);
      return true;
    case kItemTemplateId:
      itemTemplate_.GetText(out);
      return true;
    case kItemTemplateSelectorId:
      itemTemplateSelector_.GetText(out);
      return true;
    case kToviFocusedIndexId:
      focusedIndex_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ItemsControl::SetOwnValue(std::int32_t id, const Utf8String& text, ValueSource source) {
  switch (id) {
    case kItemsPanelId:
      return itemsPanel_.SetFromText(text, source);
    case kItemContainerGeneratorId:
      return generator_.SetFromText(text, source);
    case kItemCountId:
      return false;
    case kMaxVisibleItemsId:
      return maxVisibleItems_.SetFromText(text, source);
    case kMinVisibleItemsId:
      return minVisibleItems_.SetFromText(text, source);
    case kItemsSourceId:
      // Only an element of a document listed with this thread is taken;
      // the text is never read as an address.
      SetItemsSource(XmlData::ParseXmlElement(text.GetBuffer()));
      return true;
    case kItemTemplateId:
      return itemTemplate_.SetFromText(text, source);
    case kItemTemplateSelectorId:
      return itemTemplateSelector_.SetFromText(text, source);
    case kToviFocusedIndexId:
      return focusedIndex_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
