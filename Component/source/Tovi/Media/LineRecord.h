#pragma once

#include <cstdint>

#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/FontAttribute.h"

namespace Tovi::Media {

// One line of a laid-out text, as the host's font fills it: where the line
// lies in the text's bytes, the host's attribute state at its end (owned),
// its size and how many characters it holds. Movable (the attribute moves
// with it), not copyable.
struct LineRecord {
  LineRecord() = default;
  LineRecord(std::int32_t start, std::int32_t length, float lineWidth, float lineHeight,
             std::int32_t characters, FontAttribute* endAttribute = nullptr)
      : byteStart(start),
        byteLength(length),
        attribute(endAttribute),
        width(lineWidth),
        height(lineHeight),
        characterCount(characters) {}
  // A move hands the attribute's registry entry on with it (one lock).
  LineRecord(LineRecord&& other) noexcept
      : byteStart(other.byteStart),
        byteLength(other.byteLength),
        width(other.width),
        height(other.height),
        characterCount(other.characterCount) {
    attribute.TakeFrom(other.attribute);
  }
  LineRecord& operator=(LineRecord&& other) noexcept {
    if (this != &other) {
      byteStart = other.byteStart;
      byteLength = other.byteLength;
      attribute.TakeFrom(other.attribute);
      width = other.width;
      height = other.height;
      characterCount = other.characterCount;
    }
    return *this;
  }
  LineRecord(const LineRecord&) = delete;
  LineRecord& operator=(const LineRecord&) = delete;
  ~LineRecord() = default;

  std::int32_t byteStart = 0;
  std::int32_t byteLength = 0;
  AutoPtr<FontAttribute> attribute;
  float width = 0.0f;
  float height = 0.0f;
  std::int32_t characterCount = 0;
};

}  // namespace Tovi::Media
