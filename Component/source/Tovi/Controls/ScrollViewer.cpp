#include "Component/source/Tovi/Controls/ScrollViewer.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/Controls/IScrollInfo.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Controls {

using Yorb::Misc::Utf8String;

namespace {

constexpr std::string_view kPageUpCommand = "ScrollViewer.PageUpCommand";
constexpr std::string_view kPageDownCommand = "ScrollViewer.PageDownCommand";
constexpr std::string_view kLineUpCommand = "ScrollViewer.LineUpCommand";
constexpr std::string_view kLineDownCommand = "ScrollViewer.LineDownCommand";

const DependencyProperty kRecords[] = {
    {"ScrollViewer.CanContentScroll", ScrollViewer::kCanContentScrollId, 0},
    {"ScrollViewer.ComputedHorizontalScrollBarVisibility",
     ScrollViewer::kComputedHorizontalScrollBarVisibilityId, 0},
    {"ScrollViewer.ComputedVerticalScrollBarVisibility", ScrollViewer::kComputedVerticalScrollBarVisibilityId,
     0},
    {"ScrollViewer.ExtentHeight", ScrollViewer::kExtentHeightId, 0},
    {"ScrollViewer.ExtentWidth", ScrollViewer::kExtentWidthId, 0},
    {"ScrollViewer.HorizontalOffset", ScrollViewer::kHorizontalOffsetId, 0},
    {"ScrollViewer.VerticalOffset", ScrollViewer::kVerticalOffsetId, 0},
    {"ScrollViewer.HorizontalScrollBarVisibility", ScrollViewer::kHorizontalScrollBarVisibilityId, 0},
    {"ScrollViewer.VerticalScrollBarVisibility", ScrollViewer::kVerticalScrollBarVisibilityId, 0},
    {"ScrollViewer.ScrollableHeight", ScrollViewer::kScrollableHeightId, 0},
    {"ScrollViewer.ScrollableWidth", ScrollViewer::kScrollableWidthId, 0},
    {"ScrollViewer.ViewportHeight", ScrollViewer::kViewportHeightId, 0},
    {"ScrollViewer.ViewportWidth", ScrollViewer::kViewportWidthId, 0},
};
const DependencyProperty* const kRecordList[] = {
    &kRecords[0], &kRecords[1], &kRecords[2], &kRecords[3],  &kRecords[4],  &kRecords[5], &kRecords[6],
    &kRecords[7], &kRecords[8], &kRecords[9], &kRecords[10], &kRecords[11], &kRecords[12]};

const DependencyPropertyInfo<ScrollViewer>& ScrollViewerTable(
    DependencyPropertyInfo<ScrollViewer>::Getter getter,
    DependencyPropertyInfo<ScrollViewer>::Setter setter) {
  static const DependencyPropertyInfo<ScrollViewer> table(kRecordList, getter, setter);
  return table;
}

std::deque<ScrollViewer*>* FindQueue(bool create) {
  ControlsThreadState* state = ControlsThreadState::Find(create);
  return state == nullptr ? nullptr : &state->queuedScrollViewers;
}

// The bar's visibility for a viewport of `viewport` over `extent`.
Visibility ComputeVisibility(ScrollBarVisibility mode, float viewport, float extent) {
  switch (mode) {
    case ScrollBarVisibility::Disabled:
      return Visibility::Collapsed;
    case ScrollBarVisibility::Hidden:
      return Visibility::Hidden;
    case ScrollBarVisibility::Visible:
      return Visibility::Visible;
    case ScrollBarVisibility::AutoHidden:
      return viewport < extent ? Visibility::Visible : Visibility::Hidden;
    case ScrollBarVisibility::Auto:
    default:
      return viewport < extent ? Visibility::Visible : Visibility::Collapsed;
  }
}

// How far along one axis a rectangle at `start` of `length` must move to
// come into a view of `view` (0: not at all). A rectangle larger than the
// view that is partly visible stays.
float BringIntoViewStep(float start, float length, float view) {
  const float visible = std::max(0.0f, std::min(start + length, view) - std::max(start, 0.0f));
  if (visible == view || length == visible) {
    return 0.0f;
  }
  if (!(length < view || start + length < 0.0f || start > view)) {
    return 0.0f;
  }
  return start < 0.0f ? start : start + length - view;
}

}  // namespace

// The viewer's own template: its root is the viewer's grid, which the
// viewer owns.
class ScrollViewer::PartsTemplate final : public Templates::FrameworkTemplate {
 public:
  PartsTemplate(FrameworkElement* owner, FrameworkElement* root)
      : FrameworkTemplate(owner, root, Utf8String()) {}
};

const DependencyProperty& ScrollViewer::RecordOf(PropertyId id) {
  return kRecords[id];
}

ScrollViewer::ScrollViewer() {
  BuildTypePath<ScrollViewer>("ScrollViewer");
  AddPropertyData(this, ScrollViewerTable(&ScrollViewer::GetOwnValue, &ScrollViewer::SetOwnValue));
  SetStyleControlName(*this, Utf8String("ScrollViewer:Background"));
  SetBackground(Media::kNotSetColor);
  SetFocusable(false);
  presenter.SetScrollOwner(this);
  presenter.SetPlacedByOwner(true);
  animation_ = std::make_unique<StoryboardOffsetAnimation>(*this);
  BuildParts();
  FramePassHooks& hooks = InstallThreadContext().GetFramePassHooks();
  if (!hooks.processScrollInformation) {
    hooks.processScrollInformation = &ScrollViewer::UpdateQueuedViewers;
  }
}

ScrollViewer::~ScrollViewer() {
  LeaveQueue();
  animation_.reset();
  if (scrollInfo_ != nullptr && scrollInfo_->ScrollOwner() == this) {
    scrollInfo_->SetScrollOwner(nullptr);
  }
  presenter.SetScrollOwner(nullptr);
}

void ScrollViewer::BuildParts() {
  grid.AddRowDefinition(RowDefinition{GridLength{GridUnit::kStar, 1.0f}});
  grid.AddRowDefinition(RowDefinition{GridLength{GridUnit::kAuto, 0.0f}});
  grid.AddColumnDefinition(ColumnDefinition{GridLength{GridUnit::kStar, 1.0f}});
  grid.AddColumnDefinition(ColumnDefinition{GridLength{GridUnit::kAuto, 0.0f}});
  grid.GetChildren().Add(presenter);
  grid.GetChildren().Add(verticalBar);
  grid.GetChildren().Add(horizontalBar);
  Grid::SetColumn(verticalBar, 1);
  Grid::SetRow(horizontalBar, 1);
  auto made = std::make_unique<PartsTemplate>(this, &grid);
  SetTemplate(std::move(made), Local, true);

  // The orientation first: a bar re-applies its default part settings
  // (style names included) when its orientation changes, which would undo
  // the names given below.
  horizontalBar.SetOrientation(Orientation::Horizontal, Local, true);
  verticalBar.SetName(Utf8String("PART_VerticalScrollBar"));
  horizontalBar.SetName(Utf8String("PART_HorizontalScrollBar"));
  verticalBar.SetPartNames(ScrollBar::PartNames{
      "PART_UpButton", "ScrollViewer:VerticalScrollBar:UpButton", "PART_DownButton",
      "ScrollViewer:VerticalScrollBar:DownButton", "ScrollViewer:VerticalScrollBar:VerticalBackground",
      "ScrollViewer:VerticalScrollBar:VerticalSlidingThumb"});
  horizontalBar.SetPartNames(ScrollBar::PartNames{
      "PART_LeftButton", "ScrollViewer:HorizontalScrollBar:LeftButton", "PART_RightButton",
      "ScrollViewer:HorizontalScrollBar:RightButton", "ScrollViewer:HorizontalScrollBar:HorizontalBackground",
      "ScrollViewer:HorizontalScrollBar:HorizontalSlidingThumb"});
  if (const RoutedEvent* scroll = RoutedEvents::Get(RoutedEventId::Scroll)) {
    verticalBar.AddOwnedHandler(*scroll, MakeHandler(*this, &ScrollViewer::OnBarScroll));
    horizontalBar.AddOwnedHandler(*scroll, MakeHandler(*this, &ScrollViewer::OnBarScroll));
  }
}

void ScrollViewer::OnInitialized() {
  AddInputBindings();
  ContentControl::OnInitialized();
}

void ScrollViewer::AddInputBindings() {
  // The built-in commands exist only while the toolkit's registration
  // lives; without them there is nothing to bind.
  Input::InputBindingCollection& bindings = Input::GetInputBindings(*this);
  using Input::KeyEventArgs;
  if (Input::RoutedCommand* pageUp = Input::RoutedCommands::ScrollViewer_PageUpCommand()) {
    bindings.AddOwned(new Input::KeyBinding(
        pageUp, new Input::KeyGesture(kPageUpKey, 0, KeyEventArgs::Kind::kPress, true)));
  }
  if (Input::RoutedCommand* pageDown = Input::RoutedCommands::ScrollViewer_PageDownCommand()) {
    bindings.AddOwned(new Input::KeyBinding(
        pageDown, new Input::KeyGesture(kPageDownKey, 0, KeyEventArgs::Kind::kPress, true)));
  }
  if (Input::RoutedCommand* lineUp = Input::RoutedCommands::ScrollViewer_LineUpCommand()) {
    bindings.AddOwned(
        new Input::MouseBinding(lineUp, new Input::MouseGesture(Input::MouseAction::kWheelClick, 0)));
  }
}

// --- parts ---

IScrollInfo& ScrollViewer::GetScrollInfo() {
  return scrollInfo_ != nullptr ? *scrollInfo_ : static_cast<IScrollInfo&>(presenter);
}

void ScrollViewer::SetScrollInfo(IScrollInfo* info) {
  if (info == scrollInfo_) {
    return;
  }
  if (scrollInfo_ != nullptr && scrollInfo_->ScrollOwner() == this) {
    scrollInfo_->SetScrollOwner(nullptr);
  }
  scrollInfo_ = info;
  if (scrollInfo_ != nullptr) {
    scrollInfo_->SetScrollOwner(this);
  }
  InvalidateScrollInfo();
}

void ScrollViewer::SetVerticalOffsetAnimation(std::unique_ptr<ScrollOffsetAnimation> animation) {
  animation_ = std::move(animation);
}

void ScrollViewer::OnContentChanged() {
  ContentControl::OnContentChanged();
  auto* element = dynamic_cast<FrameworkElement*>(GetContent().GetElement());
  if (element == scrollContent_) {
    scrollContentOwned_ = GetContent().IsOwned();
    return;
  }
  // An owned content the viewer let go of was deleted with its place.
  if (scrollContent_ != nullptr && !scrollContentOwned_) {
    scrollContent_->SetIsScrollContentPanel(false, Local, true);
  }
  scrollContent_ = element;
  scrollContentOwned_ = GetContent().IsOwned();
  if (scrollContent_ != nullptr) {
    scrollContent_->SetIsScrollContentPanel(GetCanContentScroll(), Local, true);
  }
}

// --- scrolling ---

void ScrollViewer::InvalidateScrollInfo() {
  if (queued_) {
    return;
  }
  if (std::deque<ScrollViewer*>* queue = FindQueue(true)) {
    queue->push_back(this);
    queued_ = true;
  }
}

void ScrollViewer::LeaveQueue() {
  if (!queued_) {
    return;
  }
  if (std::deque<ScrollViewer*>* queue = FindQueue(false)) {
    std::erase(*queue, this);
  }
  queued_ = false;
}

bool ScrollViewer::UpdateQueuedViewers() {
  std::deque<ScrollViewer*>* queue = FindQueue(false);
  if (queue == nullptr || queue->empty()) {
    return false;
  }
  // One at a time from the front: an update may queue viewers or destroy
  // them (which takes them out). At most as many as were waiting: one that
  // queues itself again waits for the pass's next round, so an update that
  // always asks for another cannot hold the frame here.
  for (std::size_t remaining = queue->size(); remaining > 0 && !queue->empty(); --remaining) {
    ScrollViewer* viewer = queue->front();
    queue->pop_front();
    viewer->queued_ = false;
    viewer->UpdateScrollState();
    queue = FindQueue(false);
    if (queue == nullptr) {
      break;
    }
  }
  return true;
}

void ScrollViewer::UpdateScrollState() {
  IScrollInfo& info = GetScrollInfo();
  const float width = info.GetViewportWidth();
  const float height = info.GetViewportHeight();
  const float extentWidth = info.GetExtentWidth();
  const float extentHeight = info.GetExtentHeight();
  const float x = info.GetHorizontalOffset();
  const float y = info.GetVerticalOffset();

  const Visibility horizontal = ComputeVisibility(GetHorizontalScrollBarVisibility(), width, extentWidth);
  const Visibility vertical = ComputeVisibility(GetVerticalScrollBarVisibility(), height, extentHeight);
  computedHorizontalVisibility_.Set(static_cast<std::uint8_t>(horizontal), Internal);
  computedVerticalVisibility_.Set(static_cast<std::uint8_t>(vertical), Internal);
  scrollableHeight_.Set(height < extentHeight ? extentHeight - height : 0.0f, Inherited);
  scrollableWidth_.Set(width < extentWidth ? extentWidth - width : 0.0f, Inherited);

  horizontalBar.SetVisibility(horizontal, Local, true);
  horizontalBar.SetMaximum(GetScrollableWidth(), Local);
  horizontalBar.SetViewportSize(width, Local, true);
  horizontalBar.SetValue(x, Local);
  verticalBar.SetVisibility(vertical, Local, true);
  verticalBar.SetMaximum(GetScrollableHeight(), Local);
  verticalBar.SetViewportSize(height, Local, true);
  const float barBefore = verticalBar.GetValue();
  verticalBar.SetValue(y, Local);
  if (verticalBar.GetValue() != barBefore || (animation_ == nullptr && GetVerticalOffset() != barBefore)) {
    if (animation_ != nullptr) {
      animation_->Start(verticalBar.GetValue());
    } else {
      SetVerticalOffset(verticalBar.GetValue());
    }
  }

  viewportHeight_.Set(height, Inherited);
  viewportWidth_.Set(width, Inherited);
  extentHeight_.Set(extentHeight, Inherited);
  extentWidth_.Set(extentWidth, Inherited);
  SetHorizontalOffset(horizontalBar.GetValue());
}

void ScrollViewer::LineDown() {
  GetScrollInfo().LineDown();
}

void ScrollViewer::LineLeft() {
  GetScrollInfo().LineLeft();
}

void ScrollViewer::LineRight() {
  GetScrollInfo().LineRight();
}

void ScrollViewer::LineUp() {
  GetScrollInfo().LineUp();
}

void ScrollViewer::PageDown() {
  GetScrollInfo().PageDown();
}

void ScrollViewer::PageLeft() {
  GetScrollInfo().PageLeft();
}

void ScrollViewer::PageRight() {
  GetScrollInfo().PageRight();
}

void ScrollViewer::PageUp() {
  GetScrollInfo().PageUp();
}

void ScrollViewer::ScrollToVerticalOffset(float offset) {
  GetScrollInfo().SetVerticalOffset(offset);
}

void ScrollViewer::ScrollToHorizontalOffset(float offset) {
  GetScrollInfo().SetHorizontalOffset(offset);
}

// --- events and commands ---

void ScrollViewer::OnViewerPropertyChanged(PropertyId id) {
  switch (id) {
    case kCanContentScrollId:
      if (scrollContent_ != nullptr) {
        scrollContent_->SetIsScrollContentPanel(GetCanContentScroll(), Local, true);
      }
      break;
    case kExtentHeightId:
    case kExtentWidthId:
    case kHorizontalOffsetId:
    case kVerticalOffsetId:
    case kViewportHeightId:
    case kViewportWidthId:
      RaiseScrollChanged();
      break;
    case kHorizontalScrollBarVisibilityId:
    case kVerticalScrollBarVisibilityId:
      InvalidateScrollInfo();
      break;
    default:
      break;
  }
}

void ScrollViewer::RaiseScrollChanged() {
  const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::ScrollChanged);
  ScrollChangedEventArgs args(event);
  args.extentHeight = GetExtentHeight();
  args.extentHeightChange = args.extentHeight - reported_.extentHeight;
  args.extentWidth = GetExtentWidth();
  args.extentWidthChange = args.extentWidth - reported_.extentWidth;
  args.horizontalOffset = GetHorizontalOffset();
  args.horizontalChange = args.horizontalOffset - reported_.horizontalOffset;
  args.verticalOffset = GetVerticalOffset();
  args.verticalChange = args.verticalOffset - reported_.verticalOffset;
  args.viewportHeight = GetViewportHeight();
  args.viewportHeightChange = args.viewportHeight - reported_.viewportHeight;
  args.viewportWidth = GetViewportWidth();
  args.viewportWidthChange = args.viewportWidth - reported_.viewportWidth;
  // Recorded before the raise: a handler that scrolls again is told its
  // change against what this event reported.
  reported_ = ReportedState{args.viewportWidth, args.viewportHeight,   args.extentWidth,
                            args.extentHeight,  args.horizontalOffset, args.verticalOffset};
  args.source = this;
  args.originalSource = this;
  if (event == nullptr) {
    // Without the event table nothing can listen: the content still moves.
    OnScrollChanged(args);
    return;
  }
  InputElement::RaiseEvent(args, this);
}

void ScrollViewer::InvokeEvent(RoutedEventArgs& args) {
  ContentControl::InvokeEvent(args);
  if (args.routedEvent != nullptr &&
      args.routedEvent->GetId() == static_cast<std::uint8_t>(RoutedEventId::ScrollChanged)) {
    if (auto* changed = dynamic_cast<ScrollChangedEventArgs*>(&args)) {
      OnScrollChanged(*changed);
    }
  }
}

void ScrollViewer::OnScrollChanged(ScrollChangedEventArgs& args) {
  // Only the viewer's own changes: a nested viewer's bubble by.
  if (args.IsHandled() || args.source != this) {
    return;
  }
  if (scrollContent_ != nullptr && GetCanContentScroll()) {
    presenter.SetHorizontalOffsetValue(0.0f - args.horizontalOffset);
    presenter.SetVerticalOffsetValue(0.0f - args.verticalOffset);
  }
  args.handled = 1;
}

void ScrollViewer::OnBarScroll(Object* sender, ScrollEventArgs& args) {
  const bool horizontal = sender == &horizontalBar || args.source == &horizontalBar;
  switch (args.scrollType) {
    case ScrollEventArgs::kPageBack:
      horizontal ? PageLeft() : PageUp();
      break;
    case ScrollEventArgs::kPageForward:
      horizontal ? PageRight() : PageDown();
      break;
    case ScrollEventArgs::kLineBack:
      horizontal ? LineLeft() : LineUp();
      break;
    case ScrollEventArgs::kLineForward:
      horizontal ? LineRight() : LineDown();
      break;
    case ScrollEventArgs::kToOffset:
    case ScrollEventArgs::kThumbDrag:
      horizontal ? ScrollToHorizontalOffset(args.newValue) : ScrollToVerticalOffset(args.newValue);
      break;
    default:
      break;
  }
  // The bars never move themselves: they follow the scroll information at
  // the next update.
  args.handled = 1;
}

void ScrollViewer::OnExecuted(RoutedEventArgs& args) {
  ContentControl::OnExecuted(args);
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (args.stop || args.IsHandled() || executed == nullptr || executed->command == nullptr) {
    return;
  }
  const std::string_view name = executed->command->GetCommandName();
  if (name == kPageUpCommand) {
    PageUp();
  } else if (name == kPageDownCommand) {
    PageDown();
  } else if (name == kLineUpCommand) {
    // The wheel gesture's third number is the wheel delta: one line per
    // unit, upwards for positive values. A parameter without numbers
    // scrolls nothing.
    Input::CommandParameter parameter;
    parameter.Parse(executed->command->GetParameterText().GetBuffer());
    const std::int64_t count = parameter.value3;
    IScrollInfo& info = GetScrollInfo();
    for (std::int64_t step = 0; step < std::llabs(count); ++step) {
      const float before = info.GetVerticalOffset();
      count < 0 ? LineDown() : LineUp();
      // Clamped at an end: further steps change nothing, so a huge delta
      // ends here instead of looping on.
      if (info.GetVerticalOffset() == before) {
        break;
      }
    }
  } else if (name == kLineDownCommand) {
    LineDown();
  } else {
    return;
  }
  args.handled = 1;
}

// --- layout ---

Size ScrollViewer::ArrangeOverride(const Size& size) {
  const Size arranged = ContentControl::ArrangeOverride(size);
  IScrollInfo& info = GetScrollInfo();
  info.SetViewportHeight(presenter.GetViewportHeight());
  info.SetViewportWidth(presenter.GetViewportWidth());
  return arranged;
}

void ScrollViewer::BringIntoView(const RectTemplate<float>& rect) {
  IScrollInfo& info = GetScrollInfo();
  const float width = info.GetViewportWidth();
  const float height = info.GetViewportHeight();
  if (width < 0.0f || height < 0.0f) {
    return;
  }
  const float down = BringIntoViewStep(rect.y, rect.height, height);
  if (down != 0.0f) {
    info.SetVerticalOffset(GetVerticalOffset() + down);
  }
  const float across = BringIntoViewStep(rect.x, rect.width, width);
  if (across != 0.0f) {
    info.SetHorizontalOffset(GetHorizontalOffset() + across);
  }
  ContentControl::BringIntoView(rect);
}

// --- texts ---

bool ScrollViewer::GetOwnValue(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kCanContentScrollId:
      canContentScroll_.GetText(out);
      return true;
    case kComputedHorizontalScrollBarVisibilityId:
      computedHorizontalVisibility_.GetText(out);
      return true;
    case kComputedVerticalScrollBarVisibilityId:
      computedVerticalVisibility_.GetText(out);
      return true;
    case kExtentHeightId:
      extentHeight_.GetText(out);
      return true;
    case kExtentWidthId:
      extentWidth_.GetText(out);
      return true;
    case kHorizontalOffsetId:
      horizontalOffset_.GetText(out);
      return true;
    case kVerticalOffsetId:
      verticalOffset_.GetText(out);
      return true;
    case kHorizontalScrollBarVisibilityId:
      horizontalVisibility_.GetText(out);
      return true;
    case kVerticalScrollBarVisibilityId:
      verticalVisibility_.GetText(out);
      return true;
    case kScrollableHeightId:
      scrollableHeight_.GetText(out);
      return true;
    case kScrollableWidthId:
      scrollableWidth_.GetText(out);
      return true;
    case kViewportHeightId:
      viewportHeight_.GetText(out);
      return true;
    case kViewportWidthId:
      viewportWidth_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ScrollViewer::SetOwnValue(std::int32_t id, const Utf8String& text, ValueSource source) {
  // The read-only values refuse local writes (their slots say so); the
  // computed visibilities are the update's alone.
  switch (id) {
    case kCanContentScrollId:
      return canContentScroll_.SetFromText(text, source);
    case kExtentHeightId:
      return extentHeight_.SetFromText(text, source);
    case kExtentWidthId:
      return extentWidth_.SetFromText(text, source);
    case kHorizontalOffsetId:
      return horizontalOffset_.SetFromText(text, source);
    case kVerticalOffsetId:
      return verticalOffset_.SetFromText(text, source);
    case kHorizontalScrollBarVisibilityId:
      return horizontalVisibility_.SetFromText(text, source);
    case kVerticalScrollBarVisibilityId:
      return verticalVisibility_.SetFromText(text, source);
    case kScrollableHeightId:
      return scrollableHeight_.SetFromText(text, source);
    case kScrollableWidthId:
      return scrollableWidth_.SetFromText(text, source);
    case kViewportHeightId:
      return viewportHeight_.SetFromText(text, source);
    case kViewportWidthId:
      return viewportWidth_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
