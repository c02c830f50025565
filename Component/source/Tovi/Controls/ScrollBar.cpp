#include "Component/source/Tovi/Controls/ScrollBar.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/Mouse.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/Templates/FrameworkTemplate.h"

namespace Tovi::Controls {

using Yorb::Misc::Utf8String;

namespace {

constexpr std::uint32_t kBarFlags = MetaInherits | MetaInheritable;
const DependencyProperty kBarRecords[] = {
    {"ScrollBar.Orientation", ScrollBar::kOrientationId, kBarFlags},
    {"ScrollBar.ViewportSize", ScrollBar::kViewportSizeId, kBarFlags},
};
const DependencyProperty* const kBarRecordList[] = {&kBarRecords[0], &kBarRecords[1]};

const DependencyPropertyInfo<ScrollBar>& ScrollBarTable(DependencyPropertyInfo<ScrollBar>::Getter getter,
                                                        DependencyPropertyInfo<ScrollBar>::Setter setter) {
  static const DependencyPropertyInfo<ScrollBar> table(kBarRecordList, getter, setter);
  return table;
}

// The command-source property ids of a button.
constexpr std::int32_t kCommandId = 0;
constexpr std::int32_t kCommandTargetId = 1;

constexpr std::string_view kLineLeft = "ScrollBar.LineLeftCommand";
constexpr std::string_view kLineUp = "ScrollBar.LineUpCommand";
constexpr std::string_view kLineRight = "ScrollBar.LineRightCommand";
constexpr std::string_view kLineDown = "ScrollBar.LineDownCommand";
constexpr std::string_view kPageLeft = "ScrollBar.PageLeftCommand";
constexpr std::string_view kPageUp = "ScrollBar.PageUpCommand";
constexpr std::string_view kPageRight = "ScrollBar.PageRightCommand";
constexpr std::string_view kPageDown = "ScrollBar.PageDownCommand";
constexpr std::string_view kToHorizontalOffset = "ScrollBar.ScrollToHorizontalOffsetCommand";
constexpr std::string_view kToVerticalOffset = "ScrollBar.ScrollToVerticalOffsetCommand";

// How a default part sits and what it does, by orientation.
struct PartSettings {
  HorizontalAlignment decreaseX;
  VerticalAlignment decreaseY;
  const char* decreaseCommand;
  const char* decreaseStyle;
  HorizontalAlignment increaseX;
  VerticalAlignment increaseY;
  const char* increaseCommand;
  const char* increaseStyle;
  const char* trackStyle;
  const char* thumbStyle;
};

constexpr PartSettings kHorizontalParts{HorizontalAlignment::Left,        VerticalAlignment::Stretch,
                                        "ScrollBar.LineLeftCommand",      "ScrollBar:LeftButton",
                                        HorizontalAlignment::Right,       VerticalAlignment::Stretch,
                                        "ScrollBar.LineRightCommand",     "ScrollBar:RightButton",
                                        "ScrollBar:HorizontalBackground", "ScrollBar:HorizontalSlidingThumb"};
// The vertical track's style name is the skins' own spelling; the vertical
// thumb shares the horizontal thumb's name.
constexpr PartSettings kVerticalParts{HorizontalAlignment::Stretch,   VerticalAlignment::Top,
                                      "ScrollBar.LineUpCommand",      "ScrollBar:UpButton",
                                      HorizontalAlignment::Stretch,   VerticalAlignment::Bottom,
                                      "ScrollBar.LineDownCommand",    "ScrollBar:DownButton",
                                      "ScrollBar:VieticalBackground", "ScrollBar:HorizontalSlidingThumb"};

// The name by which a name search finds `object` itself.
Utf8String AddressName(const DependencyObject& object) {
  char text[32];
  std::snprintf(text, sizeof text, "_0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(&object));
  return Utf8String(text);
}

template <class Part>
Part* FindPart(FrameworkElement* root, std::string_view name) {
  return root == nullptr ? nullptr : dynamic_cast<Part*>(root->FindName(name, nullptr));
}

}  // namespace

const DependencyProperty& ScrollBar::RecordOf(ScrollBarPropertyId id) {
  return kBarRecords[id];
}

ScrollBar::ScrollBar()
    : orientation_(*this, kOrientationId, static_cast<std::uint8_t>(Orientation::Vertical)),
      viewportSize_(*this, kViewportSizeId, 0.0f) {
  BuildTypePath<ScrollBar>("ScrollBar");
  AddPropertyData(this, ScrollBarTable(&ScrollBar::GetBarValue, &ScrollBar::SetBarValue));
  CreateDefaultParts();
  HandValuesToTrackOnly(true);
}

ScrollBar::~ScrollBar() {
  DestroyDefaultParts();
}

bool ScrollBar::SetOrientation(Orientation value, ValueSource source, bool notify) {
  return orientation_.Set(static_cast<std::uint8_t>(value), source, notify);
}

bool ScrollBar::SetViewportSize(float value, ValueSource source, bool notify) {
  return viewportSize_.Set(value, source, notify);
}

// --- parts ---

void ScrollBar::AddPart(FrameworkElement& part) {
  AddVisualChild(part);
  AddLogicalChild(part);
}

void ScrollBar::CreateDefaultParts() {
  ownDecrease_ = std::make_unique<RepeatButton>();
  ownDecrease_->SetName(Utf8String("PART_DecreaseButton"));
  AddPart(*ownDecrease_);
  ownIncrease_ = std::make_unique<RepeatButton>();
  ownIncrease_->SetName(Utf8String("PART_IncreaseButton"));
  AddPart(*ownIncrease_);
  ownTrack_ = std::make_unique<Track>();
  ownTrack_->SetName(Utf8String("PART_Track"));
  AddPart(*ownTrack_);
  decreaseButton_ = ownDecrease_.get();
  increaseButton_ = ownIncrease_.get();
  track_ = ownTrack_.get();
  flags_ |= kDefaultPartsFlag;
  AttachTrackHandlers();
  ApplyDefaultPartSettings();
}

void ScrollBar::DestroyDefaultParts() {
  for (FrameworkElement* part :
       {static_cast<FrameworkElement*>(ownTrack_.get()), static_cast<FrameworkElement*>(ownIncrease_.get()),
        static_cast<FrameworkElement*>(ownDecrease_.get())}) {
    if (part == nullptr) {
      continue;
    }
    if (part->GetVisualParent() == this) {
      RemoveVisualChild(*part);
    }
    if (part->GetLogicalParent() == this) {
      RemoveLogicalChild(*part);
    }
  }
  if (handledTrack_ == ownTrack_.get()) {
    handledTrack_ = nullptr;
  }
  ownTrack_.reset();
  ownIncrease_.reset();
  ownDecrease_.reset();
}

void ScrollBar::ApplyDefaultPartSettings() {
  if (!HasDefaultParts()) {
    return;
  }
  const PartSettings& settings =
      GetOrientation() == Orientation::Horizontal ? kHorizontalParts : kVerticalParts;
  const Utf8String target = AddressName(*this);
  const auto setButton = [&target](RepeatButton* button, HorizontalAlignment x, VerticalAlignment y,
                                   const char* command, const char* style) {
    if (button == nullptr) {
      return;
    }
    button->SetHorizontalAlignment(x, Local, true);
    button->SetVerticalAlignment(y, Local, true);
    button->GetCommandSource().SetValueFromString(kCommandId, Utf8String(command), Local);
    // The bar itself, found by its address name from the button.
    button->GetCommandSource().SetValueFromString(kCommandTargetId, target, Local);
    button->SetFocusableValue(false, Local, true);
    SetStyleControlName(*button, Utf8String(style));
  };
  setButton(decreaseButton_, settings.decreaseX, settings.decreaseY, settings.decreaseCommand,
            settings.decreaseStyle);
  setButton(increaseButton_, settings.increaseX, settings.increaseY, settings.increaseCommand,
            settings.increaseStyle);
  if (track_ != nullptr) {
    SetStyleControlName(*track_, Utf8String(settings.trackStyle));
    if (Thumb* thumb = track_->GetThumb()) {
      SetStyleControlName(*thumb, Utf8String(settings.thumbStyle));
    }
  }
}

void ScrollBar::SetPartNames(const PartNames& names) {
  if (!HasDefaultParts()) {
    return;
  }
  if (decreaseButton_ != nullptr) {
    decreaseButton_->SetName(Utf8String(names.decreaseName));
    SetStyleControlName(*decreaseButton_, Utf8String(names.decreaseStyle));
  }
  if (increaseButton_ != nullptr) {
    increaseButton_->SetName(Utf8String(names.increaseName));
    SetStyleControlName(*increaseButton_, Utf8String(names.increaseStyle));
  }
  if (track_ != nullptr) {
    SetStyleControlName(*track_, Utf8String(names.trackStyle));
    if (Thumb* thumb = track_->GetThumb()) {
      SetStyleControlName(*thumb, Utf8String(names.thumbStyle));
    }
  }
}

void ScrollBar::PassRangeToTrack() {
  if (track_ == nullptr) {
    return;
  }
  // What later changes hand down by inheritance, given once as the track
  // joins (a value the track holds locally stays).
  track_->SetOrientation(GetOrientation(), Inherited, true);
  track_->SetMinimum(GetMinimum(), Inherited, true);
  track_->SetMaximum(GetMaximum(), Inherited, true);
  track_->SetViewportSize(GetViewportSize(), Inherited, true);
  track_->SetValue(GetValue(), Inherited, true);
}

void ScrollBar::HandValuesToTrackOnly(bool only) {
  static constexpr std::string_view kNames[] = {"LargeChange", "Maximum",     "Minimum",     "SmallChange",
                                                "Value",       "Orientation", "ViewportSize"};
  for (const std::string_view name : kNames) {
    const DependencyProperty* record = nullptr;
    if (FindProperty(name, record) != nullptr && record != nullptr) {
      SetPropertyFlagOverride(*record, only ? record->flags & ~MetaInherits : record->flags);
    }
  }
  // The default track's only child is its thumb, which holds none of them.
  if (only && track_ != nullptr) {
    for (const std::string_view name : {"Maximum", "Minimum", "Orientation", "Value", "ViewportSize"}) {
      const DependencyProperty* record = nullptr;
      if (track_->FindProperty(name, record) != nullptr && record != nullptr) {
        track_->SetPropertyFlagOverride(*record, record->flags & ~MetaInherits);
      }
    }
  }
}

void ScrollBar::AttachTrackHandlers() {
  PassRangeToTrack();
  if (track_ == nullptr || track_ == handledTrack_) {
    return;
  }
  if (const RoutedEvent* down = RoutedEvents::Get(RoutedEventId::MouseLeftButtonDown)) {
    track_->AddOwnedHandler(*down, MakeHandler(*this, &ScrollBar::OnTrackMouseDown));
  }
  if (Thumb* thumb = track_->GetThumb()) {
    if (const RoutedEvent* delta = RoutedEvents::Get(RoutedEventId::DragDelta)) {
      thumb->AddOwnedHandler(*delta, MakeHandler(*this, &ScrollBar::OnThumbDragDelta));
    }
  }
  handledTrack_ = track_;
}

void ScrollBar::OnTemplateChanged(Templates::FrameworkTemplate* previous,
                                  Templates::FrameworkTemplate* next) {
  RangeBase<float>::OnTemplateChanged(previous, next);
  FrameworkElement* root = next == nullptr ? nullptr : next->GetRoot();
  if (root == nullptr) {
    return;
  }
  if (HasDefaultParts()) {
    decreaseButton_ = nullptr;
    increaseButton_ = nullptr;
    track_ = nullptr;
    DestroyDefaultParts();
    flags_ &= static_cast<std::uint8_t>(~kDefaultPartsFlag);
    HandValuesToTrackOnly(false);
  }
  decreaseButton_ = FindPart<RepeatButton>(root, "PART_DecreaseButton");
  increaseButton_ = FindPart<RepeatButton>(root, "PART_IncreaseButton");
  track_ = FindPart<Track>(root, "PART_Track");
  if (track_ == nullptr) {
    // A template may place the track outside its own tree, in the window.
    FrameworkElement* window = GetContainingWindow();
    if (window != nullptr && !window->IsSearchRoot()) {
      track_ = FindPart<Track>(window, "PART_Track");
    }
  }
  AttachTrackHandlers();
}

// --- layout ---

Size ScrollBar::MeasureOverride(const Size& available) {
  if (!HasDefaultParts()) {
    return RangeBase<float>::MeasureOverride(available);
  }
  Size sizes[3]{};
  FrameworkElement* parts[3] = {decreaseButton_, track_, increaseButton_};
  for (int i = 0; i < 3; ++i) {
    if (parts[i] != nullptr) {
      parts[i]->Measure(available);
      sizes[i] = parts[i]->GetDesiredSize();
    }
  }
  if (GetOrientation() == Orientation::Horizontal) {
    return Size{sizes[0].width + sizes[1].width + sizes[2].width,
                std::max({sizes[0].height, sizes[1].height, sizes[2].height})};
  }
  return Size{std::max({sizes[0].width, sizes[1].width, sizes[2].width}),
              sizes[0].height + sizes[1].height + sizes[2].height};
}

Size ScrollBar::ArrangeOverride(const Size& size) {
  if (!HasDefaultParts()) {
    return RangeBase<float>::ArrangeOverride(size);
  }
  const RectTemplate<float> whole{0.0f, 0.0f, size.width, size.height};
  Size decrease{};
  Size increase{};
  if (decreaseButton_ != nullptr) {
    decreaseButton_->Arrange(whole);
    decrease = Size{decreaseButton_->GetActualWidth(), decreaseButton_->GetActualHeight()};
  }
  if (increaseButton_ != nullptr) {
    increaseButton_->Arrange(whole);
    increase = Size{increaseButton_->GetActualWidth(), increaseButton_->GetActualHeight()};
  }
  if (track_ != nullptr) {
    if (GetOrientation() == Orientation::Horizontal) {
      track_->Arrange(RectTemplate<float>{decrease.width, 0.0f, size.width - decrease.width - increase.width,
                                          size.height});
    } else {
      track_->Arrange(RectTemplate<float>{0.0f, decrease.height, size.width,
                                          size.height - decrease.height - increase.height});
    }
  }
  return size;
}

void ScrollBar::OnMaximumChanged(float oldValue, float newValue) {
  SetIsEnabled(newValue != 0.0f, Local, true);
  if (HasDefaultParts() && track_ != nullptr) {
    track_->SetMaximum(newValue, Inherited, true);
  }
  RangeBase<float>::OnMaximumChanged(oldValue, newValue);
}

void ScrollBar::OnMinimumChanged(float oldValue, float newValue) {
  if (HasDefaultParts() && track_ != nullptr) {
    track_->SetMinimum(newValue, Inherited, true);
  }
  RangeBase<float>::OnMinimumChanged(oldValue, newValue);
}

void ScrollBar::OnValueChanged(float oldValue, float newValue) {
  if (HasDefaultParts() && track_ != nullptr) {
    track_->SetValue(newValue, Inherited, true);
  }
  RangeBase<float>::OnValueChanged(oldValue, newValue);
}

// --- commands and events ---

bool ScrollBar::RaiseScroll(std::uint8_t type, float newValue) {
  const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::Scroll);
  if (event == nullptr) {
    return false;
  }
  ScrollEventArgs args(event);
  args.newValue = newValue;
  args.scrollType = type;
  args.source = this;
  args.originalSource = this;
  // Handed straight to the bar: only its own handlers hear it.
  InvokeEvent(args);
  return args.IsHandled();
}

void ScrollBar::OnExecuted(RoutedEventArgs& args) {
  RangeBase<float>::OnExecuted(args);
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (args.stop || args.IsHandled() || executed == nullptr || executed->command == nullptr) {
    return;
  }
  const std::string_view name = executed->command->GetCommandName();
  const float value = GetValue();
  std::uint8_t type = 0;
  float target = value;
  float announced = value;
  if (name == kLineLeft || name == kLineUp) {
    type = ScrollEventArgs::kLineBack;
    target = value - GetSmallChange();
  } else if (name == kLineRight || name == kLineDown) {
    type = ScrollEventArgs::kLineForward;
    target = value + GetSmallChange();
  } else if (name == kPageLeft || name == kPageUp) {
    type = ScrollEventArgs::kPageBack;
    target = value - GetLargeChange();
  } else if (name == kPageRight || name == kPageDown) {
    type = ScrollEventArgs::kPageForward;
    target = value + GetLargeChange();
  } else if (name == kToHorizontalOffset || name == kToVerticalOffset) {
    // The first number of the parameter; one without numbers reads 0.
    Input::CommandParameter parameter;
    parameter.Parse(executed->command->GetParameterText().GetBuffer());
    type = ScrollEventArgs::kToOffset;
    target = static_cast<float>(parameter.value1);
    announced = target;
  } else {
    return;
  }
  if (!RaiseScroll(type, announced)) {
    SetValue(target);
  }
  args.handled = 1;
}

void ScrollBar::ExecuteOwnCommand(const char* name) {
  Input::RoutedCommand* command = Input::RoutedCommand::Find(Utf8String(name));
  if (command == nullptr) {
    return;
  }
  Input::ElementCommandTarget target(*this);
  command->Execute(Input::CommandParameter{}, &target, nullptr);
}

void ScrollBar::OnTrackMouseDown(Object* sender, RoutedEventArgs& args) {
  static_cast<void>(sender);
  if (args.IsHandled() || track_ == nullptr || args.originalSource != static_cast<Object*>(track_)) {
    return;
  }
  // The point in the track's own coordinates, the ones its value
  // conversion reads.
  const Input::MouseDevice* device = nullptr;
  if (const auto* mouse = dynamic_cast<const Input::MouseInputEventArgs*>(&args)) {
    device = mouse->device;
  } else if (const auto* button = dynamic_cast<const MouseButtonInputEventArgs*>(&args)) {
    device = button->device;
  }
  if (device == nullptr) {
    device = Input::Mouse::GetMouseDevice();
  }
  const Point point = device != nullptr ? device->GetPosition(track_) : Point{};
  const bool horizontal = GetOrientation() == Orientation::Horizontal;
  if (track_->ValueOffsetFromPoint(point) < 0.0f) {
    ExecuteOwnCommand(horizontal ? "ScrollBar.PageLeftCommand" : "ScrollBar.PageUpCommand");
  } else {
    ExecuteOwnCommand(horizontal ? "ScrollBar.PageRightCommand" : "ScrollBar.PageDownCommand");
  }
  args.handled = 1;
}

void ScrollBar::OnThumbDragDelta(Object* sender, DragDeltaEventArgs& args) {
  static_cast<void>(sender);
  if (track_ == nullptr) {
    args.handled = 1;
    return;
  }
  const float value = track_->ValueFromDistance(args.horizontalChange, args.verticalChange);
  if (value == GetValue()) {
    return;
  }
  if (!RaiseScroll(ScrollEventArgs::kThumbDrag, value)) {
    SetValue(value);
  }
  args.handled = 1;
}

void ScrollBar::OnScrollBarPropertyChanged(ScrollBarPropertyId id) {
  if (HasDefaultParts() && track_ != nullptr) {
    if (id == kOrientationId) {
      track_->SetOrientation(GetOrientation(), Inherited, true);
    } else {
      track_->SetViewportSize(GetViewportSize(), Inherited, true);
    }
  }
  if (id == kOrientationId) {
    ApplyDefaultPartSettings();
  }
}

// --- texts ---

bool ScrollBar::GetBarValue(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kOrientationId:
      orientation_.GetText(out);
      return true;
    case kViewportSizeId:
      viewportSize_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ScrollBar::SetBarValue(std::int32_t id, const Utf8String& text, ValueSource source) {
  switch (id) {
    case kOrientationId:
      return orientation_.SetFromText(text, source);
    case kViewportSizeId:
      return viewportSize_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
