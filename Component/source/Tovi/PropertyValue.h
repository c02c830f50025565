#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Component/source/Tovi/PropertyValueCore.h"
#include "Component/source/Tovi/SharedStringPool.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/ValueTexts.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// How a stored type reads and writes its text and compares. Specialised
// per value type; kTypeName is the name the type-kind table knows. Traits
// with an Equals(stored, written) decide equality; else operator== does.
template <class T>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
  static constexpr const char* kTypeName = "bool";
  static bool Parse(const char* text) { return ParseBoolean(text); }
  static void Format(bool value, Yorb::Misc::Utf8String& out) {
    out.Clear();
    FormatBoolean(value, out);
  }
};

template <>
struct ValueTraits<std::int32_t> {
  static constexpr const char* kTypeName = "int";
  static std::int32_t Parse(const char* text) { return ParseInteger(text); }
  static void Format(std::int32_t value, Yorb::Misc::Utf8String& out) {
    out.Clear();
    FormatInteger(value, out);
  }
};

template <>
struct ValueTraits<float> {
  static constexpr const char* kTypeName = "float";
  static float Parse(const char* text) { return ParseLength(text); }
  static void Format(float value, Yorb::Misc::Utf8String& out) {
    out.Clear();
    FormatLength(value, out);
  }
};

// String values hold pooled shared copies: a changed text releases the old
// copy and acquires the new one.
template <>
struct ValueTraits<Yorb::Misc::Utf8String> {
  static constexpr const char* kTypeName = "Utf8String";
  using Storage = SharedString;
  static Yorb::Misc::Utf8String Parse(const char* text) { return Yorb::Misc::Utf8String(text); }
  static void Format(const Yorb::Misc::Utf8String& value, Yorb::Misc::Utf8String& out) { out = value; }
};

template <>
struct ValueTraits<Thickness> {
  static constexpr const char* kTypeName = "Thickness";
  static Thickness Parse(const char* text) { return ParseThickness(text, nullptr); }
  static void Format(const Thickness& value, Yorb::Misc::Utf8String& out) { FormatThickness(value, out); }
};

template <>
struct ValueTraits<RectTemplate<float>> {
  static constexpr const char* kTypeName = "Rect";
  static RectTemplate<float> Parse(const char* text) { return ParseRect(text); }
  static void Format(const RectTemplate<float>& value, Yorb::Misc::Utf8String& out) {
    FormatRect(value, out);
  }
};

template <>
struct ValueTraits<Size> {
  static constexpr const char* kTypeName = "Size";
  static Size Parse(const char* text) { return ParseSize(text); }
  static void Format(const Size& value, Yorb::Misc::Utf8String& out) { FormatSize(value, out); }
};

template <>
struct ValueTraits<GridLength> {
  static constexpr const char* kTypeName = "GridLength";
  static GridLength Parse(const char* text) { return ParseGridLength(text); }
  static void Format(const GridLength& value, Yorb::Misc::Utf8String& out) { FormatGridLength(value, out); }
};

template <>
struct ValueTraits<RepeatBehavior> {
  static constexpr const char* kTypeName = "RepeatBehavior";
  static RepeatBehavior Parse(const char* text) { return ParseRepeatBehavior(text); }
  static void Format(const RepeatBehavior& value, Yorb::Misc::Utf8String& out) {
    FormatRepeatBehavior(value, out);
  }
};

template <>
struct ValueTraits<TimeSpan> {
  static constexpr const char* kTypeName = "TimeSpan";
  static TimeSpan Parse(const char* text) { return ParseTimeSpan(text); }
  static void Format(const TimeSpan& value, Yorb::Misc::Utf8String& out) { FormatTimeSpan(value, out); }
};

// An enumeration stored in one byte, read and written through its table.
template <const EnumText& Table>
struct EnumTraits {
  static constexpr const char* kTypeName = "Enum";
  static std::uint8_t Parse(const char* text) { return static_cast<std::uint8_t>(ParseEnum(Table, text)); }
  static void Format(std::uint8_t value, Yorb::Misc::Utf8String& out) { FormatEnum(Table, value, out); }
};

// The stored form of a value: the traits' Storage when they name one.
template <class T, class Traits>
struct StorageOf {
  using Type = T;
};
template <class T, class Traits>
requires requires {
  typename Traits::Storage;
}
struct StorageOf<T, Traits> {
  using Type = typename Traits::Storage;
};

// One property's value inside its owner, with the state byte and the write
// rule. The owner's OnPropertyChanged receives every change; `Equals`
// decides whether a write changes anything.
template <class T, class Traits = ValueTraits<T>>
class PropertyValueBase : public PropertyValueCore {
 public:
  PropertyValueBase(DependencyObject& owner, const DependencyProperty& property, T initial = T{},
                    bool readOnly = false)
      : PropertyValueCore(owner, property, Traits::kTypeName, readOnly), value_(std::move(initial)) {}
  virtual ~PropertyValueBase() = default;

  const T& Get() const { return static_cast<const T&>(value_); }

  // Whether `value` equals the stored value (an equal write is neither
  // stored nor notified).
  virtual bool Equals(const T& value) const {
    if constexpr (requires { Traits::Equals(Get(), value); }) {
      return Traits::Equals(Get(), value);
    } else {
      return value_ == value;
    }
  }

  // A typed write: true when accepted (changed or equal), false when the
  // source was refused.
  bool Set(const T& value, ValueSource source, bool notify = true) {
    DropPending();
    return Store(value, source, notify);
  }

  // A write from text: resolves '@' references, then parses.
  bool SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source, bool notify = true) {
    if ((state_ & kStatePendingReference) == 0 && text.GetByteAt(0) != '@') {
      return Store(Traits::Parse(text.GetBuffer()), source, notify);
    }
    Yorb::Misc::Utf8String resolved;
    if (ResolveText(text, resolved) == TextStep::kPending) {
      return true;
    }
    return Store(Traits::Parse(resolved.GetBuffer()), source, notify);
  }

  void GetText(Yorb::Misc::Utf8String& out) const { Traits::Format(Get(), out); }

  // A local write of the value plus (minus) the operand; refused when
  // read-only.
  bool Add(const T& operand, bool notify = true) requires std::is_arithmetic_v<T> {
    return Set(static_cast<T>(Get() + operand), Local, notify);
  }
  bool Subtract(const T& operand, bool notify = true) requires std::is_arithmetic_v<T> {
    return Set(static_cast<T>(Get() - operand), Local, notify);
  }
  // A string value's clear: the empty text at the local level.
  bool Clear(bool notify = true) requires std::is_same_v<T, Yorb::Misc::Utf8String> {
    return Set(T(), Local, notify);
  }

 protected:
  enum class WriteResult { kRefused, kEqual, kChanged };
  // A typed write without the notification, for a slot class that tells
  // its owner itself and knows its own equality: `equal` is whether
  // `value` equals the stored value, decided before the write.
  WriteResult WriteKnowingEquality(const T& value, ValueSource source, bool equal) {
    DropPending();
    if (!Admit(source)) {
      return WriteResult::kRefused;
    }
    if (equal) {
      return WriteResult::kEqual;
    }
    value_ = Storage(value);
    Changed(false);
    return WriteResult::kChanged;
  }

 private:
  bool Store(const T& value, ValueSource source, bool notify) {
    if (!Admit(source)) {
      return false;
    }
    if (Equals(value)) {
      return true;
    }
    value_ = Storage(value);
    Changed(notify);
    return true;
  }

  using Storage = typename StorageOf<T, Traits>::Type;
  Storage value_;
};

// The value of a property of a toolkit class.
template <class T, class Traits = ValueTraits<T>>
class PropertyValue : public PropertyValueBase<T, Traits> {
 public:
  using PropertyValueBase<T, Traits>::PropertyValueBase;
};

}  // namespace Tovi
