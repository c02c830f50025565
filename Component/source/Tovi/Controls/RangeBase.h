#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

// The base of every control that holds a value within a range (scroll bar,
// progress bar, sliders), over float or 32-bit integer values. Value is
// kept inside Minimum .. Maximum: every write to Value is taken as a
// request and clamped, and the request is remembered, so a range that
// widens again gives the requested value back. Changes are announced in a
// fixed order, the value first, then Maximum, then Minimum: the generic
// change handling, the ValueChanged routed event (after the OnValueChanged
// hook) and the OnMaximumChanged and OnMinimumChanged hooks. Maximum and
// Minimum are never clamped against each other; when Minimum exceeds
// Maximum, Minimum wins.
template <class T>
class RangeBase : public Control {
 public:
  enum PropertyId : std::int32_t {
    kLargeChangeId = 0,
    kMaximumId = 1,
    kMinimumId = 2,
    kSmallChangeId = 3,
    kValueId = 4,
  };

  RangeBase();
  ~RangeBase() override;
  RangeBase(const RangeBase&) = delete;
  RangeBase& operator=(const RangeBase&) = delete;

  T GetLargeChange() const { return largeChange_.Get(); }
  T GetMaximum() const { return maximum_.Get(); }
  T GetMinimum() const { return minimum_.Get(); }
  T GetSmallChange() const { return smallChange_.Get(); }
  T GetValue() const { return value_.Get(); }
  // The last value written to Value, before clamping.
  T GetRequestedValue() const { return requested_; }

  // Typed writes; false when the source was refused. A write to Value,
  // Maximum or Minimum clamps Value and announces what changed.
  bool SetLargeChange(T value, ValueSource source = Local);
  bool SetMaximum(T value, ValueSource source = Local);
  bool SetMinimum(T value, ValueSource source = Local);
  bool SetSmallChange(T value, ValueSource source = Local);
  bool SetValue(T value, ValueSource source = Local);

  // Hooks, empty here. OnValueChanged runs before the control's own
  // ValueChanged handlers.
  virtual void OnMaximumChanged(T oldValue, T newValue) {
    static_cast<void>(oldValue);
    static_cast<void>(newValue);
  }
  virtual void OnMinimumChanged(T oldValue, T newValue) {
    static_cast<void>(oldValue);
    static_cast<void>(newValue);
  }
  virtual void OnValueChanged(T oldValue, T newValue) {
    static_cast<void>(oldValue);
    static_cast<void>(newValue);
  }

  // A ValueChanged this control raised reaches OnValueChanged first.
  void InvokeEvent(RoutedEventArgs& args) override;

 private:
  // A range value whose owner decides when its change is told.
  class RangeValue final : public PropertyValue<T> {
   public:
    using PropertyValue<T>::PropertyValue;
    void Notify() { this->RaiseChanged(); }
  };

  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  RangeValue* SlotOf(std::int32_t id);
  const RangeValue* SlotOf(std::int32_t id) const;
  // After a write of `id` was accepted: the step values are told as they
  // are; Value keeps the request; Value, Maximum and Minimum clamp.
  void AfterWrite(PropertyId id, bool changed);
  void Clamp();
  void RaiseValueChanged(T oldValue, T newValue);

  RangeValue largeChange_;
  RangeValue maximum_;
  RangeValue minimum_;
  RangeValue smallChange_;
  RangeValue value_;
  T requested_ = T{};
  T reportedMaximum_;
  T reportedMinimum_;
  T reportedValue_;
};

extern template class RangeBase<float>;
extern template class RangeBase<std::int32_t>;

}  // namespace Tovi::Controls
