#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Media {

// A colour: four floats in the order alpha, red, green, blue. All four at
// the automatic length (-200000) is "not set".
struct Color {
  float a = 0.0f;
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  bool operator==(const Color&) const = default;
  auto operator<=>(const Color&) const = default;
};

inline constexpr float kNotSetComponent = -200000.0f;
inline constexpr Color kNotSetColor{kNotSetComponent, kNotSetComponent, kNotSetComponent, kNotSetComponent};

// '#' and one hexadecimal number whose four bytes, highest first, are the
// components (each / 255); any other non-empty text is (0, 0, 0, 0) and the
// empty text is "not set".
Color ParseColor(const char* text);
// "#aarrggbb" of each component x 255 truncated; "not set" writes empty.
void FormatColor(const Color& color, Yorb::Misc::Utf8String& out);
// A brush's colour: the same reading, but any text without '#' is white.
Color ParseFontColorBrush(const char* text);

// Shared copies of equal colours with a use count, so controls hold one
// record per distinct colour. Its own lock guards every operation.
class ColorTable {
 public:
  // The table of the process, which every control's colours share.
  static ColorTable& Get();

  // The shared copy of an equal colour, its use count raised.
  const Color* AcquireColor(const Color& color);
  // Lowers the use count of a shared copy and frees it at zero.
  void ReleaseColor(const Color* shared);
  void ClearColorTable();
  std::uint32_t GetUseCount(const Color& color) const;
  std::size_t GetCount() const;

 private:
  struct Entry {
    std::unique_ptr<Color> copy;
    std::uint32_t uses;
  };
  mutable std::mutex mutex_;
  std::map<Color, Entry> entries_;
};

}  // namespace Tovi::Media
