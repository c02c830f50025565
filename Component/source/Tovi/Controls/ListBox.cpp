#include "Component/source/Tovi/Controls/ListBox.h"

#include <string_view>

#include "Component/source/Tovi/Controls/ScrollBar.h"
#include "Component/source/Tovi/Controls/Track.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kHorizontalScrollBarVisibility{"ListBox.HorizontalScrollBarVisibility",
                                                        ListBox::kHorizontalScrollBarVisibilityId, 0};
const DependencyProperty kVerticalScrollBarVisibility{"ListBox.VerticalScrollBarVisibility",
                                                      ListBox::kVerticalScrollBarVisibilityId, 0};
const DependencyProperty* const kListBoxRecords[] = {&kHorizontalScrollBarVisibility,
                                                     &kVerticalScrollBarVisibility};

const DependencyPropertyInfo<ListBox>& ListBoxTable(DependencyPropertyInfo<ListBox>::Getter getter,
                                                    DependencyPropertyInfo<ListBox>::Setter setter) {
  static const DependencyPropertyInfo<ListBox> table(kListBoxRecords, getter, setter);
  return table;
}

constexpr char kScrollViewerName[] = "PART_ListBox_ScrollViewer";

// One bar's part names and style control names, by part.
struct BarNames {
  const char* track;
  const char* trackStyle;
  const char* thumb;
  const char* thumbStyle;
  const char* decrease;
  const char* decreaseStyle;
  const char* increase;
  const char* increaseStyle;
};

constexpr BarNames kHorizontalBarNames{
    "PART_ListBox_HorizontalScrollBar_Background",     "ListBox:HorizontalScrollBar:HorizontalBackground",
    "PART_ListBox_HorizontalScrollBar_Thumb",          "ListBox:HorizontalScrollBar:HorizontalSlidingThumb",
    "PART_ListBox_HorizontalScrollBar_DecreaseButton", "ListBox:HorizontalScrollBar:LeftButton",
    "PART_ListBox_HorizontalScrollBar_IncreaseButton", "ListBox:HorizontalScrollBar:RightButton"};
constexpr BarNames kVerticalBarNames{
    "PART_ListBox_VerticalScrollBar_Background",     "ListBox:VerticalScrollBar:VerticalBackground",
    "PART_ListBox_VerticalScrollBar_Thumb",          "ListBox:VerticalScrollBar:VerticalSlidingThumb",
    "PART_ListBox_VerticalScrollBar_DecreaseButton", "ListBox:VerticalScrollBar:UpButton",
    "PART_ListBox_VerticalScrollBar_IncreaseButton", "ListBox:VerticalScrollBar:DownButton"};

// Names the part and sets its style control name through the viewer, so
// that the name is looked up below the viewer that owns it.
void NamePart(ScrollViewer& viewer, DependencyObject* part, const char* name, const char* style) {
  if (part == nullptr) {
    return;
  }
  part->SetName(Yorb::Misc::Utf8String(name));
  FrameworkElement::SetStyleControlName(viewer, Yorb::Misc::Utf8String(style), std::string_view(name));
}

}  // namespace

ListBox::ListBoxScrollViewer::ListBoxScrollViewer(UIElement& content, IScrollInfo& scrollInfo) {
  SetContent(&content);
  SetVerticalScrollBarVisibility(ScrollBarVisibility::Auto, Local, true);
  SetScrollInfo(&scrollInfo);
  SetName(Yorb::Misc::Utf8String(kScrollViewerName));
  // The bars are made with the viewer.
  NameBarParts(GetHorizontalScrollBar(), true);
  NameBarParts(GetVerticalScrollBar(), false);
}

ListBox::ListBoxScrollViewer::~ListBoxScrollViewer() {
  SetScrollInfo(nullptr);
}

void ListBox::ListBoxScrollViewer::NameBarParts(ScrollBar& bar, bool horizontal) {
  const BarNames& names = horizontal ? kHorizontalBarNames : kVerticalBarNames;
  Track* track = bar.GetTrack();
  NamePart(*this, track, names.track, names.trackStyle);
  if (track != nullptr) {
    NamePart(*this, track->GetThumb(), names.thumb, names.thumbStyle);
  }
  NamePart(*this, bar.GetDecreaseButton(), names.decrease, names.decreaseStyle);
  NamePart(*this, bar.GetIncreaseButton(), names.increase, names.increaseStyle);
}

ListBox::ListBox()
    : horizontalVisibility_(*this, kHorizontalScrollBarVisibility,
                            static_cast<std::uint8_t>(ScrollBarVisibility::Auto)),
      verticalVisibility_(*this, kVerticalScrollBarVisibility,
                          static_cast<std::uint8_t>(ScrollBarVisibility::Auto)),
      scrollViewer_(itemsHost_, itemsHost_) {
  BuildTypePath<ListBox>("ListBox");
  AddPropertyData(this, ListBoxTable(&ListBox::GetOwnValue, &ListBox::SetOwnValue));
  SetStyleControlName(*this, Yorb::Misc::Utf8String("ListBox:Background"));
  scrollViewer_.SetToviStyleControlName(Yorb::Misc::Utf8String(), Local, true);
  AddVisualChild(scrollViewer_);
  AddLogicalChild(scrollViewer_);
  itemsHost_.SetScrollOwner(&scrollViewer_);
  // The host's actual size requeues it with its parent, so the viewer
  // sees the panel's size change.
  for (const std::string_view name : {std::string_view("ActualHeight"), std::string_view("ActualWidth")}) {
    const DependencyProperty* record = nullptr;
    if (itemsHost_.FindProperty(name, record) != nullptr && record != nullptr) {
      itemsHost_.SetPropertyFlagOverride(*record, itemsHost_.GetEffectiveFlags(*record) | MetaRequeue);
    }
  }
  itemsHost_.SetHorizontalAlignment(HorizontalAlignment::Stretch);
  itemsHost_.SetIsScrollContentPanel(true);
  itemsHost_.SetValueFromString("ToviStyle", Yorb::Misc::Utf8String("NULL"), Local);
  scrollViewer_.SetHorizontalScrollBarVisibility(GetHorizontalScrollBarVisibility(), Local, true);
  scrollViewer_.SetVerticalScrollBarVisibility(GetVerticalScrollBarVisibility(), Local, true);
  SetItemsPanel(&itemsHost_);
  SetItemContainerGenerator(&generator_);
}

ListBox::~ListBox() {
  // The items control lets go of the embedded parts before they go.
  SetItemsPanel(nullptr);
  SetItemContainerGenerator(nullptr);
}

void ListBox::OnSelectionChanged(SelectionChangedEventArgs& args) {
  static_cast<void>(args);
}

void ListBox::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  Selector::OnPropertyChanged(args);
  // One way: the viewer follows the list box's modes.
  if (args.property == &kHorizontalScrollBarVisibility) {
    scrollViewer_.SetHorizontalScrollBarVisibility(GetHorizontalScrollBarVisibility(), Local, true);
  } else if (args.property == &kVerticalScrollBarVisibility) {
    scrollViewer_.SetVerticalScrollBarVisibility(GetVerticalScrollBarVisibility(), Local, true);
  }
}

bool ListBox::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kHorizontalScrollBarVisibilityId:
      horizontalVisibility_.GetText(out);
      return true;
    case kVerticalScrollBarVisibilityId:
      verticalVisibility_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ListBox::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kHorizontalScrollBarVisibilityId:
      return horizontalVisibility_.SetFromText(text, source);
    case kVerticalScrollBarVisibilityId:
      return verticalVisibility_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
