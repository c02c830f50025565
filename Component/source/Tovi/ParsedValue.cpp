#include "Component/source/Tovi/ParsedValue.h"

#include <cstring>

#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi {

namespace {

using Yorb::Misc::Utf8String;

Vector FourFrom(const char* text) {
  float values[4] = {};
  const char* p = text;
  for (float& value : values) {
    value = ReadFloat(p);
    const char* comma = std::strchr(p, ',');
    if (comma == nullptr) {
      break;
    }
    p = comma + 1;
  }
  return {values[0], values[1], values[2], values[3]};
}

}  // namespace

ParsedValue::ParsedValue(const Utf8String& text) : text_(text) {
  const char* p = text_.GetBuffer();
  int64_ = ParseInt64(p);
  integer_ = ParseInteger(p);
  float_ = ParseLength(p);
  rect_ = ParseRect(p);
  size_ = ParseSize(p);
  four_ = FourFrom(p);
  bool_ = ParseBoolean(p);
}

void ParsedValue::FillNumbers(double value, std::int64_t whole) {
  int64_ = whole;
  integer_ = static_cast<std::int32_t>(whole);
  float_ = static_cast<float>(value);
  rect_ = {float_, float_, float_, float_};
  size_ = {float_, float_};
  four_ = {float_, float_, 0.0f, 0.0f};
  bool_ = value != 0.0;
}

ParsedValue ParsedValue::FromInteger(std::int32_t value) {
  ParsedValue result;
  FormatInteger(value, result.text_);
  result.FillNumbers(value, value);
  return result;
}

ParsedValue ParsedValue::FromFloat(float value) {
  ParsedValue result;
  FormatLength(value, result.text_);
  result.FillNumbers(value, TruncateToInt32(value));
  return result;
}

ParsedValue ParsedValue::FromInt64(std::int64_t value) {
  ParsedValue result;
  FormatInt64(value, result.text_);
  result.FillNumbers(static_cast<double>(value), value);
  result.integer_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return result;
}

ParsedValue ParsedValue::FromBool(bool value) {
  ParsedValue result;
  result.text_.Assign(value ? "True" : "False");
  const std::int64_t whole = value ? -1 : 0;
  result.int64_ = whole;
  result.integer_ = static_cast<std::int32_t>(whole);
  result.float_ = static_cast<float>(whole);
  result.bool_ = value;
  return result;
}

ParsedValue ParsedValue::FromObject(Object* object) {
  ParsedValue result;
  FormatObjectReference(object, result.text_);
  result.object_ = object;
  result.int64_ = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(object));
  return result;
}

ParsedValue ParsedValue::FromRect(const RectTemplate<float>& value) {
  ParsedValue result;
  FormatRect(value, result.text_);
  result.int64_ = TruncateToInt32(value.x);
  result.integer_ = static_cast<std::int32_t>(result.int64_);
  result.float_ = value.x;
  result.rect_ = value;
  result.size_ = {value.width, value.height};
  result.four_ = {value.x, value.y, 0.0f, 0.0f};
  return result;
}

ParsedValue ParsedValue::FromSize(const Size& value) {
  ParsedValue result;
  FormatSize(value, result.text_);
  result.int64_ = TruncateToInt32(value.width);
  result.integer_ = static_cast<std::int32_t>(result.int64_);
  result.float_ = value.width;
  result.rect_ = {0.0f, 0.0f, value.width, value.height};
  result.size_ = value;
  result.four_ = {value.width, value.height, 0.0f, 0.0f};
  return result;
}

ParsedValue ParsedValue::FromPoint(const Point& value) {
  ParsedValue result;
  FormatPoint(value, result.text_);
  result.int64_ = TruncateToInt32(value.x);
  result.integer_ = static_cast<std::int32_t>(result.int64_);
  result.float_ = value.x;
  result.rect_ = {value.x, value.y, 0.0f, 0.0f};
  result.size_ = {value.x, value.y};
  result.four_ = {value.x, value.y, 0.0f, 0.0f};
  return result;
}

ParsedValue ParsedValue::FromTimeSpan(const TimeSpan& value) {
  Utf8String text;
  FormatTimeSpan(value, text);
  return ParsedValue(text);
}

TimeSpan ParsedValue::GetTimeSpan() const {
  return ParseTimeSpan(text_.GetBuffer());
}

}  // namespace Tovi
