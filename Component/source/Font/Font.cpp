#include "Component/source/Font/Font.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "Component/source/Font/SaturatingMetric.h"

namespace Component::Font {

using Yorb::Misc::Utf8String;

namespace {

std::atomic<IconSource*> g_icons{nullptr};

constexpr char32_t kTab = 9;
constexpr char32_t kSpace = 32;
constexpr char32_t kNonBreakingSpace = 29;
constexpr char32_t kPlaneLimit = 65536;

constexpr char32_t kNoLineStart[] = {
    0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1F, 0xFF01, 0x309B, 0x309C, 0x30FD, 0x30FE, 0x309D,
    0x309E, 0x3005, 0x30FC, 0xFF09, 0xFF3D, 0xFF5D, 0x300D, 0x300F, 0x0021, 0x0029, 0x002C, 0x002E,
    0x003A, 0x003B, 0x003F, 0x005D, 0x007D, 0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF70, 0xFF9E, 0xFF9F,
};
constexpr char32_t kNoLineEnd[] = {0xFF08, 0xFF3B, 0xFF5B, 0x300C, 0x300E, 0x0028, 0x005B, 0x007B, 0xFF62};

// A tab adds the next multiple of the tab stop above the width so far, so
// every tab doubles the width: a few dozen of them would leave the 32-bit
// range, where the width stops.
std::int32_t TabStep(std::int32_t width) {
  return SaturateToInt32((std::int64_t{width} / Font::kTabStop + 1) * Font::kTabStop);
}

std::int32_t Length(const char32_t* codes) {
  std::int32_t n = 0;
  while (codes[n] != 0) ++n;
  return n;
}

}  // namespace

Font::Font() : FontCodeModule(this) {}
Font::~Font() = default;

bool Font::MayNotBeginLine(char32_t code) {
  return std::find(std::begin(kNoLineStart), std::end(kNoLineStart), code) != std::end(kNoLineStart);
}

bool Font::MayNotEndLine(char32_t code) {
  return std::find(std::begin(kNoLineEnd), std::end(kNoLineEnd), code) != std::end(kNoLineEnd);
}

IconSource* Font::GetIconSource() {
  return g_icons.load();
}

void Font::SetTextureManager(IconSource* icons) {
  g_icons.store(icons);
}

void Font::SetEdgeColor(const float* rgb) {
  edgeColour_[0] = rgb[0];
  edgeColour_[1] = rgb[1];
  edgeColour_[2] = rgb[2];
  edgeColour_[3] = 1.0f;
}

std::int32_t Font::MeasureCodes(const char32_t* codes, std::int32_t count, std::int32_t flags, float a,
                                float b) {
  std::int32_t width = SaturateToInt32(std::int64_t{2} * GetEdgeExtra(flags, a, b));
  count = std::min(count, Length(codes));
  for (std::int32_t i = 0; i < count; ++i) {
    const char32_t c = codes[i];
    if (c >= kPlaneLimit) continue;
    const std::int32_t step =
        c == kTab ? TabStep(width) : GetGlyphAdvance(c == kNonBreakingSpace ? kSpace : c, flags, a, b);
    width = SaturatingAdd(width, step);
  }
  return width;
}

std::int32_t Font::MeasureAllCodes(const char32_t* codes, std::int32_t flags, float a, float b) {
  return MeasureCodes(codes, Length(codes), flags, a, b);
}

std::int32_t Font::MeasureText(const Utf8String& text, std::int32_t count, std::int32_t flags, float a,
                               float b) {
  std::u32string codes;
  text.ToUtf32String(codes);
  return MeasureCodes(codes.c_str(), count, flags, a, b);
}

std::int32_t Font::MeasureString(const Utf8String& text, std::int32_t flags, float a, float b) {
  std::u32string codes;
  text.ToUtf32String(codes);
  return MeasureCodes(codes.c_str(), static_cast<std::int32_t>(codes.size()), flags, a, b);
}

std::int32_t Font::FitText(const Utf8String& text, std::int32_t start, std::int32_t width, std::int32_t flags,
                           float a, float b, bool wordMode) {
  std::u32string codes;
  text.ToUtf32String(codes);
  return FitCodes(codes.c_str(), start, width, flags, a, b, wordMode);
}

std::int32_t Font::FitCodes(const char32_t* codes, std::int32_t start, std::int32_t limit, std::int32_t flags,
                            float a, float b, bool wordMode) {
  const std::int32_t length = Length(codes);
  if (start < 0 || start > length) return 0;
  std::int32_t width = SaturateToInt32(std::int64_t{2} * GetEdgeExtra(flags, a, b));
  std::int32_t count = 0;
  std::int32_t stop = start;
  for (; stop < length; ++stop) {
    const char32_t c = codes[stop];
    std::int32_t step = 0;
    if (c < kPlaneLimit) {
      step = c == kTab ? TabStep(width) : GetGlyphAdvance(c == kNonBreakingSpace ? kSpace : c, flags, a, b);
    }
    if (std::int64_t{width} + step > limit) break;
    width = SaturatingAdd(width, step);
    ++count;
  }
  if (stop >= length) return count;
  if (wordMode) {
    if (codes[stop] == kSpace) {
      ++stop;
      ++count;
    }
    std::int32_t j = stop - 1;
    while (j >= start && codes[j] != kSpace) --j;
    // A word longer than the line (or text without spaces) breaks where it
    // stops fitting.
    if (j >= start) count = j + 1 - start;
    return count;
  }
  if (MayNotBeginLine(codes[stop]) || (stop > 0 && MayNotEndLine(codes[stop - 1]))) --count;
  return count;
}

std::int32_t Font::LayoutMarkup(const char* encoded, TextLayoutRequest& request, Utf8String* markup) {
  return Run(kModeMarkup, encoded, request, markup);
}

std::int32_t Font::LayoutMeasure(const char* encoded, TextLayoutRequest& request) {
  return Run(kModeMeasure, encoded, request, nullptr);
}

std::int32_t Font::LayoutDraw(const char* encoded, TextLayoutRequest& request) {
  return Run(kModeDraw, encoded, request, nullptr);
}

}  // namespace Component::Font
