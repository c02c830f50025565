#include "yorb/Misc/NumberText.h"

#include <cstdio>

namespace Yorb::Misc {

namespace {

// Splits a magnitude into digits of `radix`, most significant first, at most 8.
int SplitDigits(std::uint32_t magnitude, std::uint32_t radix, std::uint32_t digits[8]) {
  std::uint32_t reversed[8];
  int count = 0;
  while (magnitude != 0 && count < 8) {
    reversed[count++] = magnitude % radix;
    magnitude /= radix;
  }
  for (int i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
  return count;
}

}  // namespace

Utf8String FormatNumber(std::int32_t value, int base, int kind, const Utf8String& separator) {
  if (base % 10 != 0) return Utf8String::Format("0x%08X", static_cast<std::uint32_t>(value));
  const char* sign = value < 0 ? "-" : "";
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const char* sep = separator.GetBuffer();
  std::uint32_t digits[8];
  Utf8String result;
  switch (kind) {
    case kNumberThousands: {
      const int count = SplitDigits(magnitude, 1000, digits);
      if (count == 0) return Utf8String("0");
      result.AssignFormat("%s%u", sign, digits[0]);
      for (int i = 1; i < count; ++i) result.Append(Utf8String::Format("%s%03u", sep, digits[i]));
      return result;
    }
    case kNumberBinaryUnits: {
      static constexpr char kUnits[] = {0, 0, 'K', 'M', 'G', 'T', 'P', 'E', 'Z'};
      const int count = SplitDigits(magnitude, 1024, digits);
      if (count == 0) return Utf8String("0");
      if (count == 1) return Utf8String::Format("%s%u", sign, digits[0]);
      return Utf8String::Format("%s%u.%u%c", sign, digits[0], (digits[1] + 51) / 102, kUnits[count]);
    }
    case kNumberTwoDigits:
      return Utf8String::Format("%02d", value % 100);
    case kNumberClock: {
      const int count = SplitDigits(magnitude, 60, digits);
      if (count == 0) return Utf8String::Format("0%s00", sep);
      result.AssignFormat("%s%u", sign, digits[0]);
      for (int i = 1; i < count; ++i) result.Append(Utf8String::Format("%s%02u", sep, digits[i]));
      return result;
    }
    case kNumberFixedPoint:
      // A base of 0 would divide by zero; it prints the plain number.
      if (base == 0) return Utf8String::Format("%d", value);
      return Utf8String::Format("%d%s%d", value / base, sep, value % base);
    default:
      return Utf8String::Format("%d", value);
  }
}

namespace {

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

}  // namespace

std::int32_t StringToInt(const Utf8String& text, int base) {
  const std::u16string wide = text.ToWideString();
  if (base == 0) {
    if (!wide.empty() && wide[0] == u'0') {
      const char16_t second = wide.size() > 1 ? wide[1] : 0;
      if (second == u'x' || second == u'X') {
        base = 16;
      } else if (second == u'b' || second == u'B') {
        base = 2;
      } else {
        base = 8;
      }
    } else {
      base = 10;
    }
  }
  if (base < 2 || base > 36) base = 10;
  std::uint32_t value = 0;
  std::uint32_t place = 1;
  for (std::size_t i = wide.size(); i-- > 0;) {
    const int digit = DigitValue(wide[i]);
    if (digit >= base) {
      if (wide[i] == u'-') value = 0u - value;
      break;
    }
    value += static_cast<std::uint32_t>(digit) * place;
    place *= static_cast<std::uint32_t>(base);
  }
  return static_cast<std::int32_t>(value);
}

bool IsNumericText(const Utf8String& text, bool mixedResult) {
  if (text.IsEmpty()) return false;
  const std::u16string wide = text.ToWideString();
  bool decimal = false;
  bool hexLooking = false;
  for (std::size_t i = wide.size(); i-- > 0;) {
    const char16_t c = wide[i];
    if (c >= u'0' && c <= u'9') {
      decimal = true;
    } else if ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'-' || c == u'x' || c == u'X') {
      hexLooking = true;  // 'b' and 'B' are among the hexadecimal digits
    } else {
      return (decimal || hexLooking) ? mixedResult : false;
    }
  }
  if (hexLooking) {
    return wide.size() >= 2 && wide[0] == u'0' &&
           (wide[1] == u'x' || wide[1] == u'X' || wide[1] == u'b' || wide[1] == u'B');
  }
  return decimal;
}

bool IsNumberString(const Utf8String& text, int base) {
  (void)base;
  return IsNumericText(text, false);
}

Utf8String HexDump(const void* bytes, std::uint32_t length) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  Utf8String out;
  if (b == nullptr) return out;
  static constexpr char kSeparators[4] = {' ', '-', ' ', '|'};
  for (std::uint32_t row = 0; row < length; row += 16) {
    const std::uint32_t count = length - row < 16 ? length - row : 16;
    for (std::uint32_t group = 0; group < 4; ++group) {
      if (group != 0) out.AppendByte(group * 4 < count ? kSeparators[group - 1] : ' ');
      for (std::uint32_t i = group * 4; i < group * 4 + 4; ++i) {
        if (i < count) {
          out.Append(Utf8String::Format("%02X", b[row + i]));
        } else {
          out.AppendCString("  ");
        }
      }
    }
    out.AppendCString(" | ");
    for (std::uint32_t i = 0; i < count; ++i) {
      const unsigned char c = b[row + i];
      out.AppendByte(c >= 0x20 && c <= 0x7F ? static_cast<char>(c) : '.');
    }
    out.AppendByte('\n');
  }
  return out;
}

Utf8String HexDump(const Utf8String& bytes) {
  return HexDump(bytes.GetBuffer(), bytes.GetByteLength());
}

Utf8String ByteArrayText(const void* bytes, std::uint32_t length) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  Utf8String out;
  for (std::uint32_t i = 0; b != nullptr && i < length; ++i) {
    out.Append(Utf8String::Format("0x%02X,", b[i]));
    if (i % 16 == 7) out.AppendByte(' ');
    if (i % 16 == 15) out.AppendByte('\n');
  }
  out.AppendByte('\n');
  return out;
}

Utf8String ByteArrayText(const Utf8String& bytes) {
  return ByteArrayText(bytes.GetBuffer(), bytes.GetByteLength());
}

namespace {

constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-' || c == '+') return 62;
  if (c == '_' || c == '/') return 63;
  return -1;
}

template <class Out>
void DecodeInto(const char* text, std::uint32_t length, Out& out) {
  if (text == nullptr) return;
  std::uint32_t group = 0;
  int filled = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    const int v = Base64Value(text[i]);
    if (v < 0) break;  // "=" or any other character ends the text
    group = (group << 6) | static_cast<std::uint32_t>(v);
    if (++filled == 4) {
      out.push_back(static_cast<typename Out::value_type>(group >> 16));
      out.push_back(static_cast<typename Out::value_type>(group >> 8));
      out.push_back(static_cast<typename Out::value_type>(group));
      group = 0;
      filled = 0;
    }
  }
  if (filled != 0) {
    group <<= 6 * (4 - filled);
    for (int k = 0; k < filled - 1; ++k)
      out.push_back(static_cast<typename Out::value_type>(group >> (16 - 8 * k)));
  }
}

}  // namespace

void Base64UrlEncodeTo(const void* bytes, std::uint32_t length, char* out) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  if (b == nullptr || out == nullptr) return;
  std::uint32_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const std::uint32_t v = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
    out[0] = kBase64Url[v >> 18];
    out[1] = kBase64Url[(v >> 12) & 63];
    out[2] = kBase64Url[(v >> 6) & 63];
    out[3] = kBase64Url[v & 63];
    out += 4;
  }
  if (length - i == 1) {
    const std::uint32_t v = b[i] << 16;
    out[0] = kBase64Url[v >> 18];
    out[1] = kBase64Url[(v >> 12) & 63];
    out[2] = '=';
    out[3] = '=';
  } else if (length - i == 2) {
    const std::uint32_t v = (b[i] << 16) | (b[i + 1] << 8);
    out[0] = kBase64Url[v >> 18];
    out[1] = kBase64Url[(v >> 12) & 63];
    out[2] = kBase64Url[(v >> 6) & 63];
    out[3] = '=';
  }
}

std::string Base64UrlEncode(const void* bytes, std::uint32_t length) {
  std::string out;
  if (bytes == nullptr) return out;
  out.resize(Base64UrlEncodedLength(length));
  Base64UrlEncodeTo(bytes, length, out.data());
  return out;
}

std::string Base64UrlEncode(const std::vector<std::uint8_t>& bytes) {
  return Base64UrlEncode(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
std::string Base64UrlEncode(const std::string& bytes) {
  return Base64UrlEncode(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
std::string Base64UrlEncode(const Utf8String& bytes) {
  return Base64UrlEncode(bytes.GetBuffer(), bytes.GetByteLength());
}

std::string Base64Decode(const char* text, std::uint32_t length) {
  std::string out;
  DecodeInto(text, length, out);
  return out;
}
std::string Base64Decode(const std::string& text) {
  return Base64Decode(text.data(), static_cast<std::uint32_t>(text.size()));
}
std::string Base64Decode(const Utf8String& text) {
  return Base64Decode(text.GetBuffer(), text.GetByteLength());
}
std::string Base64Decode(const std::vector<char>& text) {
  return Base64Decode(text.data(), static_cast<std::uint32_t>(text.size()));
}

std::vector<std::uint8_t> Base64DecodeBytes(const char* text, std::uint32_t length) {
  std::vector<std::uint8_t> out;
  DecodeInto(text, length, out);
  return out;
}
std::vector<std::uint8_t> Base64DecodeBytes(const std::string& text) {
  return Base64DecodeBytes(text.data(), static_cast<std::uint32_t>(text.size()));
}
std::vector<std::uint8_t> Base64DecodeBytes(const Utf8String& text) {
  return Base64DecodeBytes(text.GetBuffer(), text.GetByteLength());
}
std::vector<std::uint8_t> Base64DecodeBytes(const std::vector<char>& text) {
  return Base64DecodeBytes(text.data(), static_cast<std::uint32_t>(text.size()));
}

bool IsBase64Char(char c) {
  return Base64Value(c) >= 0;
}

}  // namespace Yorb::Misc
