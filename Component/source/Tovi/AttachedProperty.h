#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/DependencyPropertyData.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyBase.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// The one-record array a holder's table is built over. Records and arrays
// are process-wide statics, so a holder moved to another thread's register
// (a worker context's merge) never refers to the register it came from.
using AttachedPropertyRecords = std::span<const DependencyProperty* const, 1>;

// The small object that carries one attached property's value for one
// element ("Canvas.Left" of a button). Its parent is the element; it has no
// children. A change of its value reaches the element's OnPropertyChanged
// with the attached record, whose name is the full name.
class AttachedPropertyBase : public DependencyObject {
 public:
  ~AttachedPropertyBase() override = default;

  DependencyObject& GetTarget() const { return *target_; }
  const DependencyProperty& GetRecord() const { return *record_; }

  DependencyObject* GetParent() const override { return target_; }
  DependencyObject* GetChild(int index) const override {
    static_cast<void>(index);
    return nullptr;
  }
  int GetChildrenCount() const override { return 0; }

 protected:
  AttachedPropertyBase(DependencyObject& target, const DependencyProperty& record);

  // The holder table's change callback: the context word is the target.
  static void ForwardChange(std::uintptr_t target, const DependencyPropertyChangedEventArgs& args);
  static std::uintptr_t ContextOf(DependencyObject& target) {
    return reinterpret_cast<std::uintptr_t>(&target);
  }

 private:
  DependencyObject* target_;
  const DependencyProperty* record_;
};

// A holder over one value-object kind (PropertyNumber, PropertyUtf8String,
// PropertyEnum2) and the value type it answers.
template <class ValueObject, class T>
class AttachedProperty final : public AttachedPropertyBase {
 public:
  using ValueType = T;
  using StoredType = std::decay_t<decltype(std::declval<const ValueObject&>().Get())>;

  AttachedProperty(DependencyObject& target, AttachedPropertyRecords records, const T& initial)
      : AttachedPropertyBase(target, *records[0]),
        value_(*records[0], static_cast<StoredType>(initial)),
        table_(*this, records, {&value_}, &AttachedPropertyBase::ForwardChange, {}, ContextOf(target)) {
    BuildTypePath<AttachedProperty>("AttachedProperty");
    AddPropertyData(this, table_);
  }

  T GetValue() const { return static_cast<T>(value_.Get()); }
  const ValueObject& GetValueObject() const { return value_; }

 private:
  ValueObject value_;
  DependencyPropertyData<AttachedProperty, 1> table_;
};

// Points an enumeration holder's value object at the enumeration's text
// table.
template <class E>
struct AttachedPropertyPointer;

template <>
struct AttachedPropertyPointer<KeyboardNavigationMode> {
  static constexpr const EnumText& kText = kKeyboardNavigationModeText;
};

using AttachedPropertyInt = AttachedProperty<PropertyNumber<std::int32_t>, std::int32_t>;
using AttachedPropertyFloat = AttachedProperty<PropertyNumber<float>, float>;
using AttachedPropertyBool = AttachedProperty<PropertyNumber<bool>, bool>;
using AttachedPropertyString = AttachedProperty<PropertyUtf8String, Yorb::Misc::Utf8String>;
template <class E>
using AttachedPropertyEnum = AttachedProperty<PropertyEnum2<AttachedPropertyPointer<E>::kText>, E>;

}  // namespace Tovi
