#include "Component/source/Tovi/Controls/Slider.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/DragEventArgs.h"
#include "Component/source/Tovi/Controls/Track.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Controls {

namespace {

constexpr std::uint32_t kSliderFlags = MetaInherits | MetaInheritable;

const DependencyProperty kSliderIsDirectionReversed{
    "Slider.IsDirectionReversed", SliderTemplate<float>::kIsDirectionReversedId, kSliderFlags};
const DependencyProperty kSliderOrientation{"Slider.Orientation", SliderTemplate<float>::kOrientationId,
                                            kSliderFlags};
const DependencyProperty* const kSliderRecords[] = {&kSliderIsDirectionReversed, &kSliderOrientation};

template <class T>
const DependencyPropertyInfo<SliderTemplate<T>>& SliderTable(
    typename DependencyPropertyInfo<SliderTemplate<T>>::Getter getter,
    typename DependencyPropertyInfo<SliderTemplate<T>>::Setter setter) {
  static const DependencyPropertyInfo<SliderTemplate<T>> table(kSliderRecords, getter, setter);
  return table;
}

constexpr std::string_view kTrackName = "PART_Track";
constexpr std::string_view kThumbPath = "PART_Track:PART_Thumb";

// The commands the slider carries out, by name.
constexpr std::string_view kIncreaseSmall = "Slider.IncreaseSmall";
constexpr std::string_view kDecreaseSmall = "Slider.DecreaseSmall";
constexpr std::string_view kIncreaseLarge = "Slider.IncreaseLarge";
constexpr std::string_view kDecreaseLarge = "Slider.DecreaseLarge";
constexpr std::string_view kAddCommandParameter = "Slider.AddCommandParameter";
constexpr std::string_view kMaximizeValue = "Slider.MaximizeValue";
constexpr std::string_view kMinimizeValue = "Slider.MinimizeValue";

// Truncation toward zero onto the grid, and the nearest grid point, in the
// value type's own arithmetic (integer division for integers). A grid of 0
// is no grid.
float TruncateOnGrid(float value, float grid) {
  return grid == 0.0f ? value : grid * std::trunc(value / grid);
}
std::int32_t TruncateOnGrid(std::int32_t value, std::int32_t grid) {
  return grid == 0 ? value : grid * (value / grid);
}
float NearestOnGrid(float value, float grid) {
  return grid == 0.0f ? value : grid * std::floor((value + grid / 2.0f) / grid);
}
std::int32_t NearestOnGrid(std::int32_t value, std::int32_t grid) {
  if (grid == 0) {
    return value;
  }
  // Floor division, so negative values round to their nearest point too.
  const std::int32_t shifted = value + grid / 2;
  std::int32_t quotient = shifted / grid;
  if ((shifted % grid != 0) && ((shifted < 0) != (grid < 0))) {
    --quotient;
  }
  return grid * quotient;
}

// A drag's value in the slider's type: the integer slider truncates.
float FromTrack(float value, float*) {
  return value;
}
std::int32_t FromTrack(float value, std::int32_t*) {
  return static_cast<std::int32_t>(value);
}

// The first integer of a command's parameter: the routed command's typed
// parameter when it carries integers, else the number its text starts with.
std::int32_t FirstInteger(const ElementCommand& command) {
  if (const auto* routed = dynamic_cast<const Input::RoutedElementCommand*>(&command)) {
    const Input::CommandParameter& parameter = routed->GetParameter();
    if (parameter.kind >= Input::CommandParameter::kKindOneInteger &&
        parameter.kind <= Input::CommandParameter::kKindThreeIntegers) {
      return parameter.value1;
    }
  }
  return static_cast<std::int32_t>(std::atoi(command.GetParameterText().GetBuffer()));
}

}  // namespace

template <class T>
SliderTemplate<T>::SliderTemplate()
    : isDirectionReversed_(*this, kSliderIsDirectionReversed, false),
      orientation_(*this, kSliderOrientation, static_cast<std::uint8_t>(Orientation::Horizontal)),
      trackMouseHandler_(*this, &SliderTemplate::OnTrackMouseLeftButtonDown),
      dragDeltaHandler_(*this, &SliderTemplate::OnThumbDragDelta),
      dragCompletedHandler_(*this, &SliderTemplate::OnThumbDragCompleted) {
  // The handler ignores handled clicks itself; it sees them so that a
  // handler before it cannot hide a click from it by accident.
  trackMouseHandler_.SetHandledEventsToo(true);
  this->template BuildTypePath<SliderTemplate<T>>("Slider");
  FrameworkElement::SetStyleControlName(*this, Yorb::Misc::Utf8String("Slider"));
  this->AddPropertyData(this, SliderTable<T>(&SliderTemplate::GetOwnValue, &SliderTemplate::SetOwnValue));
  this->SetMaximum(kInitialMaximum);
}

template <class T>
SliderTemplate<T>::~SliderTemplate() {
  DetachTrack();
}

// --- template and track ---

template <class T>
void SliderTemplate<T>::CreateDefaultTemplate() {
  auto* track = new Track();
  track->SetName(Yorb::Misc::Utf8String(kTrackName.data(), static_cast<int>(kTrackName.size())), Local, true);
  auto owned = std::make_unique<ControlTemplate>(this, track);
  defaultTrack_ = track;
  defaultTemplate_ = owned.get();
  this->SetTemplate(std::move(owned), Local, true);
  ApplyOrientation();
}

template <class T>
void SliderTemplate<T>::OnTemplateChanged(Templates::FrameworkTemplate* previous,
                                          Templates::FrameworkTemplate* next) {
  RangeBase<T>::OnTemplateChanged(previous, next);
  DetachTrack();
  DependencyObject* part = this->FindNameByPath(kTrackName, false, nullptr);
  AttachTrack(dynamic_cast<Track*>(part));
  if (defaultTemplate_ != nullptr && next != defaultTemplate_) {
    // The control drops the unused template, and its track with it.
    defaultTrack_ = nullptr;
    defaultTemplate_ = nullptr;
  }
}

template <class T>
void SliderTemplate<T>::AttachTrack(Track* track) {
  track_ = track;
  if (track_ == nullptr) {
    return;
  }
  Thumb* thumb = track_->GetThumb();
  if (const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::DragDelta)) {
    thumb->AddHandler(*event, dragDeltaHandler_);
  }
  if (const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::DragCompleted)) {
    thumb->AddHandler(*event, dragCompletedHandler_);
  }
  HandDownValues();
  track_->SetViewportSize(1.0f, Local, true);
  if (const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::MouseLeftButtonDown)) {
    track_->AddHandler(*event, trackMouseHandler_, true);
  }
  thumb->SetBaseContentSize(kThumbLength, kThumbLength);
}

// The slider's values reach its track by inheritance, but only when they
// change: a track attached later starts from the values the slider has now,
// at the inherited level, so a value the template sets on the track itself
// still wins.
template <class T>
void SliderTemplate<T>::HandDownValues() {
  track_->SetOrientation(GetOrientation(), Inherited, true);
  track_->SetIsDirectionReversed(GetIsDirectionReversed(), Inherited, true);
  track_->SetMinimum(static_cast<float>(this->GetMinimum()), Inherited, true);
  track_->SetMaximum(static_cast<float>(this->GetMaximum()), Inherited, true);
  track_->SetValue(static_cast<float>(this->GetValue()), Inherited, true);
}

template <class T>
void SliderTemplate<T>::DetachTrack() {
  if (track_ == nullptr) {
    return;
  }
  Thumb* thumb = track_->GetThumb();
  thumb->RemoveHandler(&dragDeltaHandler_);
  thumb->RemoveHandler(&dragCompletedHandler_);
  track_->RemoveHandler(&trackMouseHandler_);
  track_ = nullptr;
}

template <class T>
void SliderTemplate<T>::ApplyOrientation() {
  const bool vertical = GetOrientation() == Orientation::Vertical;
  FrameworkElement::SetStyleControlName(
      *this, Yorb::Misc::Utf8String(vertical ? "Slider:VerticalBackground" : "Slider:HorizontalBackground"));
  FrameworkElement::SetStyleControlName(
      *this,
      Yorb::Misc::Utf8String(vertical ? "Slider:VerticalSlidingThumb" : "Slider:HorizontalSlidingThumb"),
      kThumbPath);
  if (track_ != nullptr) {
    track_->SetVerticalAlignment(vertical ? VerticalAlignment::Stretch : VerticalAlignment::Top, Local, true);
    track_->SetHorizontalAlignment(vertical ? HorizontalAlignment::Left : HorizontalAlignment::Stretch, Local,
                                   true);
  }
  UpdateViewportSize();
}

// The viewport that makes the proportional thumb about kThumbLength long
// whatever the range. Before the first layout the slider has no length and
// the formula no finite value: nothing is written then, and the first size
// change writes it.
template <class T>
void SliderTemplate<T>::UpdateViewportSize() {
  if (track_ == nullptr) {
    return;
  }
  const Size& size = this->GetRenderSize();
  const float length = GetOrientation() == Orientation::Vertical ? size.height : size.width;
  if (length == 0.0f) {
    return;
  }
  const float range = static_cast<float>(this->GetMaximum() - this->GetMinimum());
  track_->SetViewportSize(range * (kThumbLength / length), Local, true);
}

template <class T>
void SliderTemplate<T>::OnRenderSizeChanged(const SizeChangedInfo& info) {
  UpdateViewportSize();
  RangeBase<T>::OnRenderSizeChanged(info);
}

// --- input ---

template <class T>
void SliderTemplate<T>::OnTrackMouseLeftButtonDown(Object* sender, RoutedEventArgs& args) {
  static_cast<void>(sender);
  if (args.IsHandled() || track_ == nullptr || args.source != static_cast<Object*>(track_)) {
    return;
  }
  // In the track's own coordinates, where it measures its thumb.
  const Point at = PointerPositionRelativeTo(args, track_);
  const bool increase = track_->ValueOffsetFromPoint(at) >= 0.0f;
  Input::RoutedCommand* command = increase ? Input::RoutedCommands::Slider_IncreaseLarge()
                                           : Input::RoutedCommands::Slider_DecreaseLarge();
  if (command != nullptr) {
    Input::ElementCommandTarget target(*this);
    command->Execute(Input::CommandParameter{}, &target, nullptr);
  } else {
    // Without the command table the step is the same.
    StepOnGrid(increase ? this->GetLargeChange() : static_cast<T>(-this->GetLargeChange()));
  }
  args.handled = 1;
}

template <class T>
void SliderTemplate<T>::OnThumbDragDelta(Object* sender, DragDeltaEventArgs& args) {
  static_cast<void>(sender);
  if (track_ == nullptr) {
    return;
  }
  const float value = track_->ValueFromDistance(args.horizontalChange, args.verticalChange);
  this->SetValue(FromTrack(value, static_cast<T*>(nullptr)));
}

template <class T>
void SliderTemplate<T>::OnThumbDragCompleted(Object* sender, RoutedEventArgs& args) {
  static_cast<void>(sender);
  static_cast<void>(args);
  SnapToGrid();
}

template <class T>
void SliderTemplate<T>::StepOnGrid(T step) {
  this->SetValue(TruncateOnGrid(static_cast<T>(this->GetValue() + step), this->GetSmallChange()));
}

template <class T>
void SliderTemplate<T>::SnapToGrid() {
  this->SetValue(NearestOnGrid(this->GetValue(), this->GetSmallChange()));
}

template <class T>
void SliderTemplate<T>::OnExecuted(RoutedEventArgs& args) {
  RangeBase<T>::OnExecuted(args);
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (args.stop || args.IsHandled() || executed == nullptr || executed->command == nullptr) {
    return;
  }
  const ElementCommand& command = *executed->command;
  const std::string_view name = command.GetCommandName();
  T step{};
  if (name == kIncreaseSmall) {
    step = this->GetSmallChange();
  } else if (name == kDecreaseSmall) {
    step = static_cast<T>(-this->GetSmallChange());
  } else if (name == kIncreaseLarge) {
    step = this->GetLargeChange();
  } else if (name == kDecreaseLarge) {
    step = static_cast<T>(-this->GetLargeChange());
  } else if (name == kAddCommandParameter) {
    step = static_cast<T>(FirstInteger(command));
  } else if (name == kMaximizeValue) {
    this->SetValue(this->GetMaximum());
  } else if (name == kMinimizeValue) {
    this->SetValue(this->GetMinimum());
  } else {
    return;
  }
  args.handled = 1;
  StepOnGrid(step);
}

// --- values ---

template <class T>
void SliderTemplate<T>::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  RangeBase<T>::OnPropertyChanged(args);
  if (args.property == &kSliderOrientation) {
    ApplyOrientation();
  }
}

template <class T>
bool SliderTemplate<T>::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kIsDirectionReversedId:
      isDirectionReversed_.GetText(out);
      return true;
    case kOrientationId:
      orientation_.GetText(out);
      return true;
    default:
      return false;
  }
}

template <class T>
bool SliderTemplate<T>::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kIsDirectionReversedId:
      return isDirectionReversed_.SetFromText(text, source);
    case kOrientationId:
      return orientation_.SetFromText(text, source);
    default:
      return false;
  }
}

template class SliderTemplate<float>;
template class SliderTemplate<std::int32_t>;

}  // namespace Tovi::Controls
