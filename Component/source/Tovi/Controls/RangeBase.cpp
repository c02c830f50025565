#include "Component/source/Tovi/Controls/RangeBase.h"

#include "Component/source/Tovi/Controls/RoutedPropertyChangedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Controls {

namespace {

// The range values flow on to the control's children (a slider's track
// follows its slider) and take inherited writes.
constexpr std::uint32_t kRangeBaseFlags = MetaInherits | MetaInheritable;

// One set of records for both value types.
const DependencyProperty kRangeLargeChange{"RangeBase.LargeChange", 0, kRangeBaseFlags};
const DependencyProperty kRangeMaximum{"RangeBase.Maximum", 1, kRangeBaseFlags};
const DependencyProperty kRangeMinimum{"RangeBase.Minimum", 2, kRangeBaseFlags};
const DependencyProperty kRangeSmallChange{"RangeBase.SmallChange", 3, kRangeBaseFlags};
const DependencyProperty kRangeValue{"RangeBase.Value", 4, kRangeBaseFlags};
const DependencyProperty* const kRangeBaseRecords[] = {&kRangeLargeChange, &kRangeMaximum, &kRangeMinimum,
                                                       &kRangeSmallChange, &kRangeValue};

template <class T>
const DependencyPropertyInfo<RangeBase<T>>& RangeBaseTable(
    typename DependencyPropertyInfo<RangeBase<T>>::Getter getter,
    typename DependencyPropertyInfo<RangeBase<T>>::Setter setter) {
  static const DependencyPropertyInfo<RangeBase<T>> table(kRangeBaseRecords, getter, setter);
  return table;
}

// The defaults: the float control steps by tenths, the integer one has no
// small step.
template <class T>
struct RangeDefaults;
template <>
struct RangeDefaults<float> {
  static constexpr float kSmallStep = 0.1f;
};
template <>
struct RangeDefaults<std::int32_t> {
  static constexpr std::int32_t kSmallStep = 0;
};

}  // namespace

template <class T>
RangeBase<T>::RangeBase()
    : largeChange_(*this, kRangeLargeChange, T{1}),
      maximum_(*this, kRangeMaximum, T{1}),
      minimum_(*this, kRangeMinimum, T{0}),
      smallChange_(*this, kRangeSmallChange, RangeDefaults<T>::kSmallStep),
      value_(*this, kRangeValue, T{0}),
      reportedMaximum_(maximum_.Get()),
      reportedMinimum_(minimum_.Get()),
      reportedValue_(value_.Get()) {
  BuildTypePath<RangeBase<T>>("RangeBase");
  AddPropertyData(this, RangeBaseTable<T>(&RangeBase::GetOwnValue, &RangeBase::SetOwnValue));
}

template <class T>
RangeBase<T>::~RangeBase() = default;

template <class T>
typename RangeBase<T>::RangeValue* RangeBase<T>::SlotOf(std::int32_t id) {
  return const_cast<RangeValue*>(static_cast<const RangeBase&>(*this).SlotOf(id));
}

template <class T>
const typename RangeBase<T>::RangeValue* RangeBase<T>::SlotOf(std::int32_t id) const {
  switch (id) {
    case kLargeChangeId:
      return &largeChange_;
    case kMaximumId:
      return &maximum_;
    case kMinimumId:
      return &minimum_;
    case kSmallChangeId:
      return &smallChange_;
    case kValueId:
      return &value_;
    default:
      return nullptr;
  }
}

template <class T>
bool RangeBase<T>::SetLargeChange(T value, ValueSource source) {
  const T before = largeChange_.Get();
  if (!largeChange_.Set(value, source, false)) {
    return false;
  }
  AfterWrite(kLargeChangeId, largeChange_.Get() != before);
  return true;
}

template <class T>
bool RangeBase<T>::SetMaximum(T value, ValueSource source) {
  const T before = maximum_.Get();
  if (!maximum_.Set(value, source, false)) {
    return false;
  }
  AfterWrite(kMaximumId, maximum_.Get() != before);
  return true;
}

template <class T>
bool RangeBase<T>::SetMinimum(T value, ValueSource source) {
  const T before = minimum_.Get();
  if (!minimum_.Set(value, source, false)) {
    return false;
  }
  AfterWrite(kMinimumId, minimum_.Get() != before);
  return true;
}

template <class T>
bool RangeBase<T>::SetSmallChange(T value, ValueSource source) {
  const T before = smallChange_.Get();
  if (!smallChange_.Set(value, source, false)) {
    return false;
  }
  AfterWrite(kSmallChangeId, smallChange_.Get() != before);
  return true;
}

template <class T>
bool RangeBase<T>::SetValue(T value, ValueSource source) {
  const T before = value_.Get();
  if (!value_.Set(value, source, false)) {
    return false;
  }
  AfterWrite(kValueId, value_.Get() != before);
  return true;
}

template <class T>
void RangeBase<T>::AfterWrite(PropertyId id, bool changed) {
  switch (id) {
    case kLargeChangeId:
    case kSmallChangeId:
      if (changed) {
        SlotOf(id)->Notify();
      }
      return;
    case kValueId:
      // Every accepted write is the new request, also one equal to the
      // clamped value shown: the caller asked for exactly that value, and
      // a range that widens later must not bring an older request back.
      requested_ = value_.Get();
      Clamp();
      return;
    case kMaximumId:
    case kMinimumId:
      if (changed) {
        Clamp();
      }
      return;
  }
}

template <class T>
void RangeBase<T>::Clamp() {
  T clamped = requested_;
  if (clamped > GetMaximum()) {
    clamped = GetMaximum();
  }
  if (clamped < GetMinimum()) {
    clamped = GetMinimum();
  }
  // Stored quietly: the announcements below tell the change once, in their
  // order.
  value_.Set(clamped, Internal, false);
  if (clamped != reportedValue_) {
    const T old = reportedValue_;
    value_.Notify();
    reportedValue_ = clamped;
    RaiseValueChanged(old, clamped);
  }
  const T maximum = GetMaximum();
  if (maximum != reportedMaximum_) {
    const T old = reportedMaximum_;
    maximum_.Notify();
    reportedMaximum_ = maximum;
    OnMaximumChanged(old, maximum);
  }
  const T minimum = GetMinimum();
  if (minimum != reportedMinimum_) {
    const T old = reportedMinimum_;
    minimum_.Notify();
    reportedMinimum_ = minimum;
    OnMinimumChanged(old, minimum);
  }
}

template <class T>
void RangeBase<T>::RaiseValueChanged(T oldValue, T newValue) {
  const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::ValueChanged);
  if (event == nullptr) {
    // No event table (yet): the hook still hears of the change.
    OnValueChanged(oldValue, newValue);
    return;
  }
  RoutedPropertyChangedEventArgs<T> args(event, newValue, oldValue);
  InputElement::RaiseEvent(args, this);
}

template <class T>
void RangeBase<T>::InvokeEvent(RoutedEventArgs& args) {
  // Only the control's own ValueChanged: one bubbling up from a range
  // control inside it is that control's change, not this one's.
  if (args.routedEvent != nullptr &&
      args.routedEvent->GetId() == static_cast<std::uint8_t>(RoutedEventId::ValueChanged) &&
      args.source == static_cast<Object*>(this)) {
    if (auto* changed = dynamic_cast<RoutedPropertyChangedEventArgs<T>*>(&args)) {
      OnValueChanged(changed->oldValue, changed->newValue);
    }
  }
  Control::InvokeEvent(args);
}

template <class T>
bool RangeBase<T>::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  const RangeValue* slot = SlotOf(id);
  if (slot == nullptr) {
    return false;
  }
  slot->GetText(out);
  return true;
}

template <class T>
bool RangeBase<T>::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  RangeValue* slot = SlotOf(id);
  if (slot == nullptr) {
    return false;
  }
  const T before = slot->Get();
  if (!slot->SetFromText(text, source, false)) {
    return false;
  }
  // A reference still waiting for its resource wrote nothing yet; its
  // resolution comes back through here.
  if ((slot->GetState() & kStatePendingReference) != 0) {
    return true;
  }
  AfterWrite(static_cast<PropertyId>(id), slot->Get() != before);
  return true;
}

template class RangeBase<float>;
template class RangeBase<std::int32_t>;

}  // namespace Tovi::Controls
