#pragma once

#include <cstdint>
#include <type_traits>

#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/ParsedValue.h"
#include "Component/source/Tovi/PropertyValueCore.h"
#include "Component/source/Tovi/ValueTexts.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// A value that a per-object table (DependencyPropertyData) owns and writes
// from a ParsedValue. It applies the source rule and the equality test but
// does not notify: its write answers whether the value changed, and the
// table raises the change.
class PropertyBase {
 public:
  PropertyBase(const PropertyBase&) = delete;
  PropertyBase& operator=(const PropertyBase&) = delete;
  virtual ~PropertyBase() = default;

  // True when the value changed (a refused or equal write answers false).
  virtual bool SetValue(DependencyObject& owner, const ParsedValue& value, ValueSource source) = 0;
  virtual void GetValue(ParsedValue& out, const DependencyObject& owner) const = 0;
  virtual std::uint32_t GetMetadataFlags() const { return flags_; }
  virtual const DependencyProperty& GetProperty() const { return *property_; }

  std::uint8_t GetState() const { return state_; }

 protected:
  PropertyBase(const DependencyProperty& property, const char* typeName, bool readOnly)
      : property_(&property), flags_(property.flags), state_(InitialValueState(property, readOnly)) {
    RecordValueType(property, typeName);
  }

  bool Admit(ValueSource source) { return AdmitWrite(state_, source); }
  void MarkWritten() { state_ |= kStateModified; }

 private:
  const DependencyProperty* property_;
  std::uint32_t flags_;
  std::uint8_t state_;
};

// How a kind takes its reading out of a ParsedValue and builds one.
template <class T>
struct NumberReading;

template <>
struct NumberReading<std::int32_t> {
  static constexpr const char* kTypeName = "int";
  static std::int32_t Read(const ParsedValue& value) { return value.GetInteger(); }
  static ParsedValue Make(std::int32_t value) { return ParsedValue::FromInteger(value); }
};

template <>
struct NumberReading<float> {
  static constexpr const char* kTypeName = "float";
  static float Read(const ParsedValue& value) { return value.GetFloat(); }
  static ParsedValue Make(float value) { return ParsedValue::FromFloat(value); }
};

template <>
struct NumberReading<bool> {
  static constexpr const char* kTypeName = "bool";
  static bool Read(const ParsedValue& value) { return value.GetBool(); }
  static ParsedValue Make(bool value) { return ParsedValue::FromBool(value); }
};

struct TextReading {
  static constexpr const char* kTypeName = "Utf8String";
  static const Yorb::Misc::Utf8String& Read(const ParsedValue& value) { return value.GetText(); }
  static ParsedValue Make(const Yorb::Misc::Utf8String& value) { return ParsedValue(value); }
};

// A one-byte enumerator, parsed from the value's text through its table.
template <const EnumText& Table>
struct EnumReading {
  static constexpr const char* kTypeName = "Enum";
  static std::uint8_t Read(const ParsedValue& value) {
    return static_cast<std::uint8_t>(ParseEnum(Table, value.GetText().GetBuffer()));
  }
  static ParsedValue Make(std::uint8_t value) {
    Yorb::Misc::Utf8String text;
    FormatEnum(Table, value, text);
    return ParsedValue(text);
  }
};

// A value of type T that lives inside the kind.
template <class T, class Reading>
class Property final : public PropertyBase {
 public:
  explicit Property(const DependencyProperty& property, T initial = T{}, bool readOnly = false)
      : PropertyBase(property, Reading::kTypeName, readOnly), value_(std::move(initial)) {}

  const T& Get() const { return value_; }

  bool SetValue(DependencyObject& owner, const ParsedValue& value, ValueSource source) override {
    static_cast<void>(owner);
    if (!Admit(source)) {
      return false;
    }
    const auto& reading = Reading::Read(value);
    if (reading == value_) {
      return false;
    }
    value_ = reading;
    MarkWritten();
    return true;
  }

  void GetValue(ParsedValue& out, const DependencyObject& owner) const override {
    static_cast<void>(owner);
    out = Reading::Make(value_);
  }

 private:
  T value_;
};

// The kinds of the per-object tables.
template <class T>
requires std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool>
using PropertyNumber = Property<T, NumberReading<T>>;
using PropertyUtf8String = Property<Yorb::Misc::Utf8String, TextReading>;
template <const EnumText& Table>
using PropertyEnum2 = Property<std::uint8_t, EnumReading<Table>>;

}  // namespace Tovi
