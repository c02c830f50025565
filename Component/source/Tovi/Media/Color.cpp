#include "Component/source/Tovi/Media/Color.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Media {

namespace {

constexpr float kComponentScale = 255.0f;
constexpr int kColorTextBytes = 64;

// The hexadecimal number after '#', read as a 32-bit unsigned long would
// be (it saturates at 0xffffffff).
std::uint32_t ReadHex32(const char* text) {
  const unsigned long long wide = std::strtoull(text, nullptr, 16);
  return wide > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(wide);
}

Color FromBytes(std::uint32_t value) {
  auto component = [value](int shift) {
    return static_cast<float>((value >> shift) & 0xffu) / kComponentScale;
  };
  return {component(24), component(16), component(8), component(0)};
}

// A component x 255 as the formatter's integer (saturating, NaN as 0).
int ComponentByte(float component) {
  return TruncateToInt32(static_cast<double>(component) * kComponentScale);
}

}  // namespace

Color ParseColor(const char* text) {
  if (text[0] == '\0') {
    return kNotSetColor;
  }
  if (text[0] != '#') {
    return {};
  }
  return FromBytes(ReadHex32(text + 1));
}

void FormatColor(const Color& color, Yorb::Misc::Utf8String& out) {
  if (color.a == kNotSetComponent) {
    out.Clear();
    return;
  }
  const unsigned bytes[] = {
      static_cast<unsigned>(ComponentByte(color.a)), static_cast<unsigned>(ComponentByte(color.r)),
      static_cast<unsigned>(ComponentByte(color.g)), static_cast<unsigned>(ComponentByte(color.b))};
  char buffer[kColorTextBytes];
  if ((bytes[0] | bytes[1] | bytes[2] | bytes[3]) <= 0xffu) {
    // "#aarrggbb" in lower-case digits, written without the formatter.
    constexpr char kDigits[] = "0123456789abcdef";
    char* next = buffer;
    *next++ = '#';
    for (const unsigned byte : bytes) {
      *next++ = kDigits[byte >> 4];
      *next++ = kDigits[byte & 0xfu];
    }
    *next = '\0';
  } else {
    // A component out of range writes more digits, as the formatter does.
    FormatBounded(buffer, sizeof buffer, "#%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
  }
  out.Assign(buffer);
}

Color ParseFontColorBrush(const char* text) {
  if (text[0] != '#') {
    return {1.0f, 1.0f, 1.0f, 1.0f};
  }
  return FromBytes(ReadHex32(text + 1));
}

ColorTable& ColorTable::Get() {
  static ColorTable table;
  return table;
}

const Color* ColorTable::AcquireColor(const Color& color) {
  const std::lock_guard lock(mutex_);
  auto [it, inserted] = entries_.try_emplace(color, Entry{nullptr, 0});
  if (inserted) {
    it->second.copy = std::make_unique<Color>(color);
  }
  ++it->second.uses;
  return it->second.copy.get();
}

void ColorTable::ReleaseColor(const Color* shared) {
  if (shared == nullptr) {
    return;
  }
  const std::lock_guard lock(mutex_);
  const auto it = entries_.find(*shared);
  if (it == entries_.end() || it->second.copy.get() != shared) {
    return;
  }
  if (--it->second.uses == 0) {
    entries_.erase(it);
  }
}

void ColorTable::ClearColorTable() {
  const std::lock_guard lock(mutex_);
  entries_.clear();
}

std::uint32_t ColorTable::GetUseCount(const Color& color) const {
  const std::lock_guard lock(mutex_);
  const auto it = entries_.find(color);
  return it == entries_.end() ? 0 : it->second.uses;
}

std::size_t ColorTable::GetCount() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace Tovi::Media
