#include "Component/source/Tovi/Controls/TabItem.h"

#include "Component/source/Tovi/Controls/Selector.h"
#include "Component/source/Tovi/Controls/TabControl.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/Input/AnchorElement.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kTabItemIsSelected{"TabItem.IsSelected", TabItem::kIsSelectedId, 0};
const DependencyProperty kTabItemPlacement{"TabItem.TabStripPlacement", TabItem::kTabStripPlacementId,
                                           MetaInheritable};
const DependencyProperty* const kTabItemRecords[] = {&kTabItemIsSelected, &kTabItemPlacement};

const DependencyPropertyInfo<TabItem>& TabItemTable(DependencyPropertyInfo<TabItem>::Getter getter,
                                                    DependencyPropertyInfo<TabItem>::Setter setter) {
  static const DependencyPropertyInfo<TabItem> table(kTabItemRecords, getter, setter);
  return table;
}

}  // namespace

TabItemBorder::TabItemBorder(TabItem& owner) : owner_(owner) {}

TabItemBorder::~TabItemBorder() {
  // The content (deleted when owned) leaves before the presenter part.
  SetContent(nullptr, false);
}

DependencyObject* TabItemBorder::GetParent() const {
  return &owner_;
}

TabItem::TabItem()
    : isSelected_(*this, kTabItemIsSelected, false),
      placement_(*this, kTabItemPlacement, static_cast<std::uint8_t>(Dock::Top)),
      border_(*this) {
  BuildTypePath<TabItem>("TabItem");
  AddPropertyData(this, TabItemTable(&TabItem::GetOwnValue, &TabItem::SetOwnValue));
  SetStyleControlName(*this, Yorb::Misc::Utf8String("TabItem:Background_Header"));
  border_.SetFocusableValue(false, Local);
}

TabItem::~TabItem() {
  // A tab the tab control added leaves its items first.
  if (owner_ != nullptr && owner_->GetItemsSource() == nullptr) {
    if (IItemContainerGenerator* generator = owner_->GetItemContainerGenerator()) {
      const std::int32_t index = generator->IndexFromContainer(this);
      if (index >= 0) {
        // The host deletes an owned container it lets go of: this one is
        // already being destroyed.
        if (auto* host = dynamic_cast<Panel*>(GetLogicalParent())) {
          host->DisownChild(*this);
        }
        owner_->RemoveItemAt(index);
      }
    }
  }
  border_.SetContent(nullptr, false);
  SetContent(nullptr);
}

DependencyObject* TabItem::GetChild(int index) const {
  const int count = HeaderedContentControl::GetChildrenCount();
  if (index == count) {
    return const_cast<TabItemBorder*>(&border_);
  }
  return HeaderedContentControl::GetChild(index);
}

int TabItem::GetChildrenCount() const {
  return HeaderedContentControl::GetChildrenCount() + 1;
}

void TabItem::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  HeaderedContentControl::OnPropertyChanged(args);
  if (args.property != &kTabItemIsSelected) {
    return;
  }
  const bool selected = GetIsSelected();
  Selector::SetIsSelected(*this, selected);
  RoutedEventArgs event(RoutedEvents::Get(selected ? RoutedEventId::Selected : RoutedEventId::Unselected));
  event.source = static_cast<Object*>(this);
  event.originalSource = static_cast<Object*>(this);
  if (selected) {
    OnSelected(event);
  } else {
    OnUnselected(event);
  }
}

void TabItem::OnContentChanged() {
  HeaderedContentControl::OnContentChanged();
  border_.SetContent(nullptr, false);
  const ContentObject& content = GetContent();
  auto* element = content.CarriesElement() ? dynamic_cast<FrameworkElement*>(content.GetElement()) : nullptr;
  if (element == nullptr) {
    return;
  }
  if (GetIsSelected()) {
    // The owning selector hears the selection again.
    SetIsSelected(false);
    SetIsSelected(true);
    border_.SetVisibility(Visibility::Visible, Local);
  } else {
    border_.SetVisibility(Visibility::Collapsed, Local);
  }
  border_.SetContent(element, content.IsOwned());
}

void TabItem::OnGotKeyboardFocus(RoutedEventArgs& args) {
  HeaderedContentControl::OnGotKeyboardFocus(args);
  if (Input::AnchorElement::GetFocusTarget() == static_cast<InputElement*>(this) &&
      FocusManager::IsFocusScope(this)) {
    // The focus goes on into the tab's content.
    border_.MoveFocus(kFocusFirstDescendant);
  }
}

bool TabItem::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kIsSelectedId:
      isSelected_.GetText(out);
      return true;
    case kTabStripPlacementId:
      placement_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool TabItem::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kIsSelectedId:
      return isSelected_.SetFromText(text, source);
    case kTabStripPlacementId:
      return placement_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
