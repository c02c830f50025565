#pragma once

#include <cstdint>

#include "Component/source/Tovi/Media/Color.h"
#include "Component/source/Tovi/PropertyValue.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {

// A control's font as the text renderer takes it: the font type and the
// size already scaled for the layout, each in one byte. It has no text form.
struct FontFamily {
  std::uint8_t type = 0;
  std::uint8_t size = 0;
  bool operator==(const FontFamily&) const = default;
};

// `FontStyle` bits.
inline constexpr std::uint8_t kFontStyleItalic = 0x01;
inline constexpr std::uint8_t kFontStyleOblique = 0x02;
inline constexpr std::uint8_t kFontStyleEdge = 0x04;
inline constexpr std::uint8_t kFontStyleFixedPitch = 0x08;

// The colour a value slot holds: the process-wide table's shared record of
// an equal colour, so controls keep one record per distinct colour.
class SharedColor {
 public:
  SharedColor(const Media::Color& color) : shared_(Media::ColorTable::Get().AcquireColor(color)) {}
  SharedColor(const SharedColor& other) : SharedColor(*other.shared_) {}
  SharedColor& operator=(const SharedColor& other) {
    if (this != &other) {
      const Media::Color* previous = shared_;
      shared_ = Media::ColorTable::Get().AcquireColor(*other.shared_);
      Media::ColorTable::Get().ReleaseColor(previous);
    }
    return *this;
  }
  ~SharedColor() { Media::ColorTable::Get().ReleaseColor(shared_); }

  operator const Media::Color&() const { return *shared_; }
  bool operator==(const Media::Color& color) const { return *shared_ == color; }

 private:
  const Media::Color* shared_;
};

// Whether a colour counts as set (its first component is not the automatic
// length).
inline bool IsColorSet(const Media::Color& color) {
  return color.a != Media::kNotSetComponent;
}

}  // namespace Tovi::Controls

namespace Tovi {

template <>
struct ValueTraits<Media::Color> {
  static constexpr const char* kTypeName = "Color";
  using Storage = Controls::SharedColor;
  static Media::Color Parse(const char* text) { return Media::ParseColor(text); }
  static void Format(const Media::Color& value, Yorb::Misc::Utf8String& out) {
    out.Clear();
    Media::FormatColor(value, out);
  }
};

// FontStyle bits read and written through their words.
struct FontStyleTraits {
  static constexpr const char* kTypeName = "FontStyle";
  static std::uint8_t Parse(const char* text) { return static_cast<std::uint8_t>(ParseFontStyle(text)); }
  static void Format(std::uint8_t value, Yorb::Misc::Utf8String& out) {
    out.Clear();
    FormatFontStyle(value, out);
  }
};

template <>
struct ValueTraits<Controls::FontFamily> {
  static constexpr const char* kTypeName = "FontFamily";
  // Derived from FontType and FontSize only; a text changes nothing.
  static Controls::FontFamily Parse(const char* text) {
    static_cast<void>(text);
    return Controls::FontFamily{};
  }
  static void Format(const Controls::FontFamily& value, Yorb::Misc::Utf8String& out) {
    static_cast<void>(value);
    out.Clear();
  }
};

}  // namespace Tovi
