#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Text forms of the toolkit's value types. Every parser answers a value
// for every text (unknown words give the type's default, unreadable numbers
// 0); every formatter writes the caller's string.

// One word of an enumeration's text form.
struct EnumWord {
  const char* word;
  std::int32_t value;
};

// An enumeration's text form: the words the parser knows (whole text,
// ASCII case ignored, first match), the words the formatter writes (first
// row with the value) and the two fall-backs.
struct EnumText {
  std::span<const EnumWord> parseWords;
  std::int32_t parseDefault;
  std::span<const EnumWord> formatWords;
  const char* formatFallback;
};

std::int32_t ParseEnum(const EnumText& table, const char* text);
void FormatEnum(const EnumText& table, std::int32_t value, Yorb::Misc::Utf8String& out);

// The enumerations of the core and the controls.
extern const EnumText kTextWrappingText;
extern const EnumText kOrientationText;
extern const EnumText kScrollBarVisibilityText;
extern const EnumText kVisibilityText;
extern const EnumText kHorizontalAlignmentText;
extern const EnumText kVerticalAlignmentText;
extern const EnumText kResizeModeText;
extern const EnumText kDragModeText;
extern const EnumText kDockText;
extern const EnumText kPlacementModeText;
extern const EnumText kKeyboardNavigationModeText;
extern const EnumText kFontWeightText;
extern const EnumText kFontStretchText;
extern const EnumText kToviOperatorText;
extern const EnumText kTextAlignmentText;
extern const EnumText kAccelTypeText;
extern const EnumText kClickModeText;

// FontStretch: a stretch name gives its percentage (Medium 100), any other
// text a float; the result is at least 0.5 unless it is the automatic length.
float ParseFontStretchPercent(const char* text);

// FontStyle flags: "Italic", "Oblique", "FixedPitch" found anywhere (exact
// case); written "Normal" followed by "|Italic", "|Oblique", "|FixedPitch".
std::uint32_t ParseFontStyle(const char* text);
void FormatFontStyle(std::uint32_t flags, Yorb::Misc::Utf8String& out);

Size ParseSize(const char* text);
void FormatSize(const Size& value, Yorb::Misc::Utf8String& out);
Point ParsePoint(const char* text);
void FormatPoint(const Point& value, Yorb::Misc::Utf8String& out);
RectTemplate<float> ParseRect(const char* text);
void FormatRect(const RectTemplate<float>& value, Yorb::Misc::Utf8String& out);
// `percentBase`: the desktop's size, which "10%" is a share of (width for
// left and right, height for top and bottom); null reads the number as is.
Thickness ParseThickness(const char* text, const Size* percentBase);
void FormatThickness(const Thickness& value, Yorb::Misc::Utf8String& out);
Vector ParseVector(const char* text);
void FormatVector(const Vector& value, Yorb::Misc::Utf8String& out);
GridLength ParseGridLength(const char* text);
void FormatGridLength(const GridLength& value, Yorb::Misc::Utf8String& out);
TimeSpan ParseTimeSpan(const char* text);
void FormatTimeSpan(const TimeSpan& value, Yorb::Misc::Utf8String& out);
RepeatBehavior ParseRepeatBehavior(const char* text);
void FormatRepeatBehavior(const RepeatBehavior& value, Yorb::Misc::Utf8String& out);

// Integer lists ("1,2,3" or "1 2 3"): each part that reads as a number
// (automatic base) is stored at its position, the list growing with zeros,
// up to `maxCount` positions; `out` is rebuilt from the whole list.
void ParseIntegerList(const char* text, int maxCount, std::vector<std::int32_t>& list,
                      Yorb::Misc::Utf8String& out);

}  // namespace Tovi
