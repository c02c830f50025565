#pragma once

#include <cstdint>

#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

class Object;

// One value in every reading at once, as generic code (attached holders,
// triggers, tables' GetValue) hands values around. Built from text, every
// reading is parsed from it; built from a value, the text is its text form.
class ParsedValue {
 public:
  ParsedValue() = default;
  explicit ParsedValue(const Yorb::Misc::Utf8String& text);
  explicit ParsedValue(const char* text) : ParsedValue(Yorb::Misc::Utf8String(text)) {}
  static ParsedValue FromInteger(std::int32_t value);
  static ParsedValue FromFloat(float value);
  static ParsedValue FromInt64(std::int64_t value);
  static ParsedValue FromBool(bool value);
  // The pointer is kept apart from any number: the text is its reference
  // text and the 64-bit reading its address; the 32-bit and float readings
  // stay 0 (an address does not fit them).
  static ParsedValue FromObject(Object* object);
  static ParsedValue FromRect(const RectTemplate<float>& value);
  static ParsedValue FromSize(const Size& value);
  static ParsedValue FromPoint(const Point& value);
  static ParsedValue FromTimeSpan(const TimeSpan& value);

  const Yorb::Misc::Utf8String& GetText() const { return text_; }
  std::int64_t GetInt64() const { return int64_; }
  std::int32_t GetInteger() const { return integer_; }
  float GetFloat() const { return float_; }
  bool GetBool() const { return bool_; }
  Object* GetObject() const { return object_; }
  const RectTemplate<float>& GetRect() const { return rect_; }
  const Size& GetSize() const { return size_; }
  const Vector& GetFour() const { return four_; }
  TimeSpan GetTimeSpan() const;

 private:
  void FillNumbers(double value, std::int64_t whole);

  std::int64_t int64_ = 0;
  Yorb::Misc::Utf8String text_;
  Object* object_ = nullptr;
  std::int32_t integer_ = 0;
  float float_ = 0.0f;
  RectTemplate<float> rect_;
  Size size_;
  Vector four_{0.0f, 0.0f, 0.0f, 0.0f};
  bool bool_ = false;
};

// The same value form as a table's GetValue answers it.
using PropertyValueVariant = ParsedValue;

}  // namespace Tovi
