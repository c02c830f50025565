#include "Application/Main/Element/PropertyText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Application::Main::Element {

namespace {

constexpr int kRealDecimals = 6;

Yorb::Misc::Utf8String TextOf(const char* begin, const char* end) {
  return Yorb::Misc::Utf8String(begin, static_cast<int>(end - begin));
}

// printf writes "nan" and "inf" with the sign of the value; to_chars does
// the same, so only the finite path is glibc-checked by the tests.
char* AppendDouble(char* at, double value) {
  const auto result =
      std::to_chars(at, at + kRealTextCapacity - 1, value, std::chars_format::fixed, kRealDecimals);
  return result.ptr;
}

}  // namespace

char* AppendIntText(char* at, std::int32_t value) {
  return std::to_chars(at, at + kRealTextCapacity - 1, value).ptr;
}

char* AppendRealText(char* at, float value) {
  return AppendDouble(at, static_cast<double>(value));
}

Yorb::Misc::Utf8String IntText(std::int32_t value) {
  std::array<char, kRealTextCapacity> buffer{};
  return TextOf(buffer.data(), AppendIntText(buffer.data(), value));
}

Yorb::Misc::Utf8String BoolText(bool value) {
  return Yorb::Misc::Utf8String(value ? "True" : "False");
}

Yorb::Misc::Utf8String RealText(float value) {
  std::array<char, kRealTextCapacity> buffer{};
  return TextOf(buffer.data(), AppendRealText(buffer.data(), value));
}

Yorb::Misc::Utf8String Real2Text(float x, float y) {
  std::array<char, 2 * kRealTextCapacity> buffer{};
  char* at = AppendRealText(buffer.data(), x);
  *at++ = ',';
  at = AppendRealText(at, y);
  return TextOf(buffer.data(), at);
}

Yorb::Misc::Utf8String Real4Text(float a, float b, float c, float d) {
  std::array<char, 4 * kRealTextCapacity> buffer{};
  char* at = AppendRealText(buffer.data(), a);
  for (const float value : {b, c, d}) {
    *at++ = ',';
    at = AppendRealText(at, value);
  }
  return TextOf(buffer.data(), at);
}

std::int32_t ReadIntText(const Yorb::Misc::Utf8String& text) {
  const char* begin = text.GetBuffer();
  const char* end = begin + text.GetByteLength();
  if (begin != end && *begin == '+') ++begin;
  std::int64_t value = 0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec != std::errc() || result.ptr != end) return 0;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<std::int32_t>(value);
}

float ReadRealText(const Yorb::Misc::Utf8String& text) {
  float value = 0.0f;
  ReadRealsText(text, &value, 1);
  return value;
}

void ReadRealsText(const Yorb::Misc::Utf8String& text, float* out, int count) {
  const char* at = text.GetBuffer();
  const char* end = at + text.GetByteLength();
  for (int i = 0; i < count; ++i) {
    out[i] = 0.0f;
    const char* comma = static_cast<const char*>(std::memchr(at, ',', static_cast<std::size_t>(end - at)));
    const char* partEnd = comma != nullptr ? comma : end;
    const char* begin = at;
    while (begin != partEnd && *begin == ' ') ++begin;
    if (begin != partEnd && *begin == '+') ++begin;
    float value = 0.0f;
    const auto result = std::from_chars(begin, partEnd, value);
    if (result.ec == std::errc()) out[i] = value;
    if (comma == nullptr) {
      for (int rest = i + 1; rest < count; ++rest) out[rest] = 0.0f;
      return;
    }
    at = comma + 1;
  }
}

}  // namespace Application::Main::Element
