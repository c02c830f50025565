#include "Component/source/Tovi/ValueTexts.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi {

namespace {

using Yorb::Misc::Utf8String;

constexpr int kTextBufferBytes = 256;

constexpr EnumWord kTextWrappingParse[] = {{"Wrap", 1}, {"WrapWithOverflow", 1}};
constexpr EnumWord kTextWrappingFormat[] = {{"Wrap", 1}, {"WrapWithOverflow", 2}};
constexpr EnumWord kOrientationWords[] = {{"Horizontal", 0}};
constexpr EnumWord kScrollBarVisibilityWords[] = {
    {"Disabled", 1}, {"Hidden", 2}, {"Visible", 3}, {"AutoHidden", 4}};
constexpr EnumWord kVisibilityParse[] = {{"Collapsed", 0}, {"Hidden", 1}, {"False", 0}};
constexpr EnumWord kVisibilityFormat[] = {{"Collapsed", 0}, {"Hidden", 1}};
constexpr EnumWord kHorizontalAlignmentWords[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}};
constexpr EnumWord kVerticalAlignmentWords[] = {{"Top", 0}, {"Center", 1}, {"Bottom", 2}};
constexpr EnumWord kResizeModeWords[] = {{"NoResize", 1}};
constexpr EnumWord kDragModeWords[] = {{"NoDrag", 1}};
constexpr EnumWord kDockParse[] = {{"Left", 0}, {"Top", 1}, {"Right", 2}, {"Bottom", 3}};
constexpr EnumWord kDockFormat[] = {{"Top", 1}, {"Right", 2}, {"Bottom", 3}};
constexpr EnumWord kPlacementModeWords[] = {{"Top", 1}};
constexpr EnumWord kKeyboardNavigationModeWords[] = {{"Cycle", 1}};
// The stored byte is the low eight bits of the numeric weight.
constexpr EnumWord kFontWeightWords[] = {
    {"Thin", 100},    {"ExtraLight", 200}, {"UltraLight", 201}, {"Light", 44},
    {"Normal", 144},  {"Regular", 145},    {"Medium", 244},     {"DemiBold", 88},
    {"SemiBold", 89}, {"Bold", 188},       {"ExtraBold", 32},   {"UltraBold", 33},
    {"Black", 132},   {"Heavy", 133},      {"ExtraBlack", 182}, {"UltraBlack", 183}};
constexpr EnumWord kFontStretchWords[] = {{"UltraCondensed", 1}, {"ExtraCondensed", 2}, {"Condensed", 3},
                                          {"SemiCondensed", 4},  {"Medium", 5},         {"SemiExpanded", 6},
                                          {"Expanded", 7},       {"ExtraExpanded", 8},  {"UltraExpanded", 9}};
constexpr EnumWord kToviOperatorWords[] = {{"==", 0}, {"!=", 1}, {">", 2}, {">=", 3}, {"<", 4}, {"<=", 5}};
constexpr EnumWord kTextAlignmentWords[] = {
    {"Left", 0}, {"Right", 1}, {"Center", 2}, {"Justify", 3}, {"Stretch", 0}};
constexpr EnumWord kAccelTypeWords[] = {{"Liner", 0}, {"SpeedUp", 1}, {"SlowDown", 2}};
// Any word but Hover and Release reads as Press.
constexpr EnumWord kClickModeParse[] = {{"Hover", 0}, {"Release", 2}};
constexpr EnumWord kClickModeFormat[] = {{"Hover", 0}, {"Press", 1}, {"Release", 2}};

// FontStretch rows 1 to 9 as percentages.
constexpr float kFontStretchPercent[] = {50.0f, 62.5f, 75.0f, 87.5f, 100.0f, 112.5f, 125.0f, 150.0f, 200.0f};
constexpr float kSmallestFontStretch = 0.5f;

constexpr float kPercent = 100.0f;

// The place after the next ',' from `text`, or null when there is none.
const char* AfterComma(const char* text) {
  const char* comma = std::strchr(text, ',');
  return comma == nullptr ? nullptr : comma + 1;
}

// Reads up to `count` comma-separated floats; missing ones stay as given.
int ReadFloats(const char* text, float* values, int count) {
  int read = 0;
  const char* p = text;
  for (int i = 0; i < count && p != nullptr; ++i) {
    values[i] = ReadFloat(p);
    ++read;
    p = AfterComma(p);
  }
  return read;
}

void AssignFormatted(Utf8String& out, const char* text) {
  out.Assign(text);
}

// Time spans stay within these so that days, hours, minutes and seconds add
// up inside 64 bits (and a written span reads back: its days field is below
// the day limit).
constexpr std::int64_t kTimeSpanDayLimit = 100'000'000'000LL;
constexpr double kTimeSpanLimitMilliseconds = 8.6e18;
// Below this distance a product is taken as the whole number it misses
// only by binary rounding ("59.999" seconds is 59999 ms, not 59998).
constexpr double kMillisecondSnap = 1e-6;

// Seconds as whole milliseconds, truncated toward zero, saturating at
// +-limit (NaN is 0).
std::int64_t SecondsToMilliseconds(double seconds, double limit) {
  double milliseconds = seconds * static_cast<double>(TimeSpan::kMillisecondsPerSecond);
  if (std::isnan(milliseconds)) {
    return 0;
  }
  if (milliseconds >= limit) {
    return static_cast<std::int64_t>(limit);
  }
  if (milliseconds <= -limit) {
    return -static_cast<std::int64_t>(limit);
  }
  const double nearest = std::round(milliseconds);
  if (std::fabs(milliseconds - nearest) < kMillisecondSnap) {
    milliseconds = nearest;
  }
  return static_cast<std::int64_t>(milliseconds);
}

}  // namespace

const EnumText kTextWrappingText{kTextWrappingParse, 0, kTextWrappingFormat, "NoWrap"};
const EnumText kOrientationText{kOrientationWords, 1, kOrientationWords, "Vertical"};
const EnumText kScrollBarVisibilityText{kScrollBarVisibilityWords, 0, kScrollBarVisibilityWords, "Auto"};
const EnumText kVisibilityText{kVisibilityParse, 2, kVisibilityFormat, "Visible"};
const EnumText kHorizontalAlignmentText{kHorizontalAlignmentWords, 3, kHorizontalAlignmentWords, "Stretch"};
const EnumText kVerticalAlignmentText{kVerticalAlignmentWords, 3, kVerticalAlignmentWords, "Stretch"};
const EnumText kResizeModeText{kResizeModeWords, 0, kResizeModeWords, "CanResize"};
const EnumText kDragModeText{kDragModeWords, 0, kDragModeWords, "CanDrag"};
const EnumText kDockText{kDockParse, 0, kDockFormat, "Left"};
const EnumText kPlacementModeText{kPlacementModeWords, 0, kPlacementModeWords, "Bottom"};
const EnumText kKeyboardNavigationModeText{kKeyboardNavigationModeWords, 0, kKeyboardNavigationModeWords,
                                           "Continue"};
const EnumText kFontWeightText{kFontWeightWords, 144, kFontWeightWords, "Normal"};
const EnumText kFontStretchText{kFontStretchWords, 0, kFontStretchWords, "Unknown"};
const EnumText kToviOperatorText{kToviOperatorWords, 0, kToviOperatorWords, "=="};
const EnumText kTextAlignmentText{kTextAlignmentWords, 0, kTextAlignmentWords,
                                  "Tovi::Controls::TextAlignment::Left"};
const EnumText kAccelTypeText{kAccelTypeWords, 0, kAccelTypeWords, "Liner"};
const EnumText kClickModeText{kClickModeParse, 1, kClickModeFormat, "Press"};

std::int32_t ParseEnum(const EnumText& table, const char* text) {
  for (const EnumWord& row : table.parseWords) {
    if (EqualsNoCase(text, row.word)) {
      return row.value;
    }
  }
  return table.parseDefault;
}

void FormatEnum(const EnumText& table, std::int32_t value, Utf8String& out) {
  for (const EnumWord& row : table.formatWords) {
    if (row.value == value) {
      out.Assign(row.word);
      return;
    }
  }
  out.Assign(table.formatFallback);
}

float ParseFontStretchPercent(const char* text) {
  const std::int32_t row = ParseEnum(kFontStretchText, text);
  float percent = 0.0f;
  if (row >= 1 && row <= 9) {
    percent = kFontStretchPercent[row - 1];
  } else {
    percent = ReadFloat(text);
  }
  if (percent != kAutoLength && percent < kSmallestFontStretch) {
    percent = kSmallestFontStretch;
  }
  return percent;
}

std::uint32_t ParseFontStyle(const char* text) {
  std::uint32_t flags = 0;
  if (std::strstr(text, "Italic") != nullptr) {
    flags |= kFontStyleItalic;
  }
  if (std::strstr(text, "Oblique") != nullptr) {
    flags |= kFontStyleOblique;
  }
  if (std::strstr(text, "FixedPitch") != nullptr) {
    flags |= kFontStyleFixedPitch;
  }
  return flags;
}

void FormatFontStyle(std::uint32_t flags, Utf8String& out) {
  out.Assign("Normal");
  if ((flags & kFontStyleItalic) != 0) {
    out += "|Italic";
  }
  if ((flags & kFontStyleOblique) != 0) {
    out += "|Oblique";
  }
  if ((flags & kFontStyleFixedPitch) != 0) {
    out += "|FixedPitch";
  }
}

Size ParseSize(const char* text) {
  float values[2] = {};
  ReadFloats(text, values, 2);
  return {values[0], values[1]};
}

void FormatSize(const Size& value, Utf8String& out) {
  char buffer[kTextBufferBytes];
  FormatBounded(buffer, sizeof buffer, "%f,%f", static_cast<double>(value.width),
                static_cast<double>(value.height));
  AssignFormatted(out, buffer);
}

Point ParsePoint(const char* text) {
  const Size size = ParseSize(text);
  return {size.width, size.height};
}

void FormatPoint(const Point& value, Utf8String& out) {
  FormatSize({value.x, value.y}, out);
}

RectTemplate<float> ParseRect(const char* text) {
  float values[4] = {};
  ReadFloats(text, values, 4);
  return {values[0], values[1], values[2], values[3]};
}

void FormatRect(const RectTemplate<float>& value, Utf8String& out) {
  char buffer[kTextBufferBytes];
  FormatBounded(buffer, sizeof buffer, "%f,%f,%f,%f", static_cast<double>(value.x),
                static_cast<double>(value.y), static_cast<double>(value.width),
                static_cast<double>(value.height));
  AssignFormatted(out, buffer);
}

Thickness ParseThickness(const char* text, const Size* percentBase) {
  // Reads one number; "n%" is n percent of the given extent.
  auto read = [percentBase](const char* p, bool horizontal) {
    const char* end = nullptr;
    float value = ReadFloat(p, &end);
    if (end != p && *end == '%' && percentBase != nullptr) {
      value = value * (horizontal ? percentBase->width : percentBase->height) / kPercent;
    }
    return value;
  };
  Thickness result;
  result.left = read(text, true);
  result.right = result.left;
  result.top = read(text, false);
  result.bottom = result.top;
  const char* second = AfterComma(text);
  if (second == nullptr) {
    return result;
  }
  result.top = read(second, false);
  result.bottom = result.top;
  const char* third = AfterComma(second);
  if (third == nullptr) {
    return result;
  }
  result.right = read(third, true);
  const char* fourth = AfterComma(third);
  if (fourth != nullptr) {
    result.bottom = read(fourth, false);
  }
  return result;
}

void FormatThickness(const Thickness& value, Utf8String& out) {
  char buffer[kTextBufferBytes];
  FormatBounded(buffer, sizeof buffer, "%f,%f,%f,%f", static_cast<double>(value.left),
                static_cast<double>(value.top), static_cast<double>(value.right),
                static_cast<double>(value.bottom));
  AssignFormatted(out, buffer);
}

Vector ParseVector(const char* text) {
  float values[3] = {};
  ReadFloats(text, values, 3);
  return {values[0], values[1], values[2], 1.0f};
}

void FormatVector(const Vector& value, Utf8String& out) {
  char buffer[kTextBufferBytes];
  FormatBounded(buffer, sizeof buffer, "%f,%f,%f", static_cast<double>(value.x), static_cast<double>(value.y),
                static_cast<double>(value.z));
  AssignFormatted(out, buffer);
}

GridLength ParseGridLength(const char* text) {
  const char* a = std::strpbrk(text, "aA");
  if (a != nullptr && std::strlen(a) >= 4 && EqualsNoCase(Utf8String(a, 4).GetBuffer(), "auto")) {
    return {GridUnit::kAuto, ReadFloat(text)};
  }
  if (std::strchr(text, '*') != nullptr) {
    const bool hasDigit = std::strpbrk(text, "0123456789") != nullptr;
    return {GridUnit::kStar, hasDigit ? ReadFloat(text) : 1.0f};
  }
  return {GridUnit::kPixel, ReadFloat(text)};
}

void FormatGridLength(const GridLength& value, Utf8String& out) {
  char buffer[kTextBufferBytes];
  switch (value.unit) {
    case GridUnit::kAuto:
      out.Assign("Auto");
      return;
    case GridUnit::kStar:
      FormatBounded(buffer, sizeof buffer, "%f*", static_cast<double>(value.value));
      break;
    case GridUnit::kPixel:
    default:
      FormatBounded(buffer, sizeof buffer, "%f", static_cast<double>(value.value));
      break;
  }
  AssignFormatted(out, buffer);
}

TimeSpan ParseTimeSpan(const char* text) {
  if (std::strchr(text, ':') == nullptr) {
    return TimeSpan(SecondsToMilliseconds(std::strtod(text, nullptr), kTimeSpanLimitMilliseconds));
  }
  // Fields saturate so that the sum below stays inside 64 bits.
  auto readField = [](const char* p, char** end, long long limit) {
    const long long wide = std::strtoll(p, end, 10);
    return static_cast<std::int64_t>(wide > limit ? limit : (wide < -limit ? -limit : wide));
  };
  std::int64_t days = 0;
  std::int64_t hours = 0;
  std::int64_t minutes = 0;
  std::int64_t secondsMs = 0;
  char* end = nullptr;
  const std::int64_t first = readField(text, &end, kTimeSpanDayLimit);
  if (*end == '.') {
    days = first;
    hours = readField(end + 1, &end, INT32_MAX);
  } else {
    hours = first > INT32_MAX ? INT32_MAX : (first < INT32_MIN ? INT32_MIN : first);
  }
  if (*end == ':') {
    minutes = readField(end + 1, &end, INT32_MAX);
    if (*end == ':') {
      secondsMs = SecondsToMilliseconds(std::strtod(end + 1, nullptr), INT32_MAX);
    }
  }
  // The saturated fields sum inside 64 bits, but past the longest span the
  // text form can carry (its day count would then read back saturated, and a
  // written span would not read as itself): the sum saturates there too.
  const std::int64_t total = days * TimeSpan::kMillisecondsPerDay + hours * TimeSpan::kMillisecondsPerHour +
                             minutes * TimeSpan::kMillisecondsPerMinute + secondsMs;
  const auto limit = static_cast<std::int64_t>(kTimeSpanLimitMilliseconds);
  return TimeSpan(total > limit ? limit : (total < -limit ? -limit : total));
}

void FormatTimeSpan(const TimeSpan& value, Utf8String& out) {
  const std::int64_t total = value.GetMilliseconds();
  const long long days = total / TimeSpan::kMillisecondsPerDay;
  const int hours =
      static_cast<int>((total % TimeSpan::kMillisecondsPerDay) / TimeSpan::kMillisecondsPerHour);
  const int minutes =
      static_cast<int>((total % TimeSpan::kMillisecondsPerHour) / TimeSpan::kMillisecondsPerMinute);
  const double seconds = static_cast<double>(total % TimeSpan::kMillisecondsPerMinute) /
                         static_cast<double>(TimeSpan::kMillisecondsPerSecond);
  char buffer[kTextBufferBytes];
  FormatBounded(buffer, sizeof buffer, "%lld.%d:%d:%.3f", days, hours, minutes, seconds);
  AssignFormatted(out, buffer);
}

RepeatBehavior ParseRepeatBehavior(const char* text) {
  if (std::strcmp(text, "Forever") == 0) {
    return {1, false, true};
  }
  long long wide = 0;
  if (std::strncmp(text, "0x", 2) == 0) {
    wide = std::strtoll(text + 2, nullptr, 16);
  } else {
    while (*text == '0') {
      ++text;
    }
    wide = std::strtoll(text, nullptr, 10);
  }
  const auto count =
      static_cast<std::int32_t>(wide > INT32_MAX ? INT32_MAX : (wide < INT32_MIN ? INT32_MIN : wide));
  return {count, true, false};
}

void FormatRepeatBehavior(const RepeatBehavior& value, Utf8String& out) {
  if (value.forever) {
    out.Assign("Forever");
    return;
  }
  char buffer[kTextBufferBytes];
  FormatBounded(buffer, sizeof buffer, "%d", value.count);
  AssignFormatted(out, buffer);
}

namespace {

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// strtoll with base 0, read digit by digit for the usual plain decimal
// number ("12", "-3", "0"); any other text (blanks, a plus sign, a hex or
// octal prefix, a number too long to read safely) goes to strtoll.
long long ReadListInteger(const char* text, const char** end) {
  const char* at = text;
  const bool negative = *at == '-';
  if (negative) {
    ++at;
  }
  const bool plain =
      (*at >= '1' && *at <= '9') || (*at == '0' && !IsDecimalDigit(at[1]) && at[1] != 'x' && at[1] != 'X');
  if (plain) {
    constexpr int kMostDigits = 18;
    long long value = 0;
    int digits = 0;
    while (IsDecimalDigit(*at) && digits < kMostDigits) {
      value = value * 10 + (*at - '0');
      ++at;
      ++digits;
    }
    if (!IsDecimalDigit(*at)) {
      *end = at;
      return negative ? -value : value;
    }
  }
  char* parsed = nullptr;
  const long long value = std::strtoll(text, &parsed, 0);
  *end = parsed;
  return value;
}

}  // namespace

void ParseIntegerList(const char* text, int maxCount, std::vector<std::int32_t>& list, Utf8String& out) {
  const char* p = text;
  for (int position = 0; position < maxCount && p != nullptr && *p != '\0'; ++position) {
    const char* end = nullptr;
    const long long wide = ReadListInteger(p, &end);
    if (end != p) {
      if (list.size() <= static_cast<std::size_t>(position)) {
        list.resize(static_cast<std::size_t>(position) + 1, 0);
      }
      list[static_cast<std::size_t>(position)] =
          static_cast<std::int32_t>(wide > INT32_MAX ? INT32_MAX : (wide < INT32_MIN ? INT32_MIN : wide));
    }
    // The separator after the number, not one of the blanks before it: "1, 2"
    // is two numbers, not "2" read twice.
    const char* rest = end != p ? end : p;
    const char* comma = std::strchr(rest, ',');
    const char* space = std::strchr(rest, ' ');
    p = comma != nullptr ? comma + 1 : (space != nullptr ? space + 1 : nullptr);
  }
  // The normal form: decimal numbers joined by commas. Written digit by
  // digit, since a list is formatted on every write.
  out.Clear();
  for (std::size_t i = 0; i < list.size(); ++i) {
    char buffer[16];
    char* end = std::to_chars(buffer, buffer + sizeof buffer - 1, list[i]).ptr;
    if (i + 1 < list.size()) {
      *end++ = ',';
    }
    out.AppendBytes(buffer, static_cast<std::uint32_t>(end - buffer));
  }
}

}  // namespace Tovi
