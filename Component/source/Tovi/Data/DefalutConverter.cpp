#include "Component/source/Tovi/Data/DefalutConverter.h"

#include <cstdint>
#include <string_view>

#include "Component/source/Tovi/Data/TextViews.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Data {

namespace {

using Yorb::Misc::Utf8String;

constexpr std::int64_t kDecimalBase = 10;

}  // namespace

bool DefalutConverter::Convert(DependencyObject& source, const Utf8String& sourceProperty,
                               const Utf8String& parameter, Utf8String& out) {
  Utf8String text;
  const bool read = source.GetValueAsString(ViewOf(sourceProperty), text, kReadOwn);
  out = read ? text : parameter;
  return read;
}

bool DefalutConverter::ConvertBack(DependencyObject& target, const Utf8String& targetProperty,
                                   const Utf8String& parameter, Utf8String& out) {
  return DefalutConverter::Convert(target, targetProperty, parameter, out);
}

bool DigitConverter::Convert(DependencyObject& source, const Utf8String& sourceProperty,
                             const Utf8String& parameter, Utf8String& out) {
  Utf8String text;
  DefalutConverter::Convert(source, sourceProperty, Utf8String(), text);
  const std::int64_t divisor = ParseInteger(parameter.GetBuffer());
  if (divisor != 0) {
    // Widened, so the smallest integer divided by -1 stays defined.
    const std::int64_t value = ParseInteger(text.GetBuffer());
    // A fresh text: the out text is no format.
    Utf8String digit;
    FormatInteger(static_cast<std::int32_t>((value / divisor) % kDecimalBase), digit);
    out = digit;
  }
  return true;
}

bool DigitConverter::ConvertBack(DependencyObject& target, const Utf8String& targetProperty,
                                 const Utf8String& parameter, Utf8String& out) {
  Convert(target, targetProperty, parameter, out);
  return true;
}

DefaultConverters::DefaultConverters() {
  RegisterConverter(default_);
  RegisterConverter(digit_);
}

}  // namespace Tovi::Data
