#include "platform/Kernel/TextConversion.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Kernel/ErrorMap.h"

namespace Platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char16_t kShiftJisDefault = 0x30FB;  // KATAKANA MIDDLE DOT, code page 932's default

bool IsUtf8(std::uint32_t codePage) {
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == 2 || codePage == CP_THREAD_ACP ||
         codePage == CP_UTF8;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes UTF-8; every maximal ill-formed subsequence (overlong forms,
// surrogates, values above U+10FFFF, cut sequences) becomes one U+FFFD.
// Answers false at the first bad sequence when `strict`.
bool DecodeUtf8(const unsigned char* s, std::size_t n, bool strict, std::u16string& out) {
  std::size_t i = 0;
  while (i < n) {
    unsigned char b0 = s[i];
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    }
    char32_t c = length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    std::size_t used = 1;
    bool valid = length != 0;
    while (valid && static_cast<int>(used) < length) {
      if (i + used >= n) {
        valid = false;
        break;
      }
      unsigned char b = s[i + used];
      unsigned char lo = used == 1 ? low : 0x80;
      unsigned char hi = used == 1 ? high : 0xBF;
      if (b < lo || b > hi) {
        valid = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
      ++used;
    }
    if (!valid) {
      if (strict) return false;
      out.push_back(static_cast<char16_t>(kReplacement));
      i += used;
      continue;
    }
    AppendUtf16(out, c);
    i += used;
  }
  return true;
}

// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD, or fails when
// `strict`. Sets *replaced when something was replaced.
bool EncodeUtf8(const char16_t* s, std::size_t n, bool strict, std::string& out, bool* replaced) {
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (strict) return false;
      c = kReplacement;
      *replaced = true;
    }
    AppendUtf8(out, c);
  }
  return true;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (IsOpen()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts everything; on a unit it cannot convert, calls onBad(out) and
  // skips `badStep` input bytes; false when onBad refuses.
  template <class OnBad>
  bool Run(const char* in, std::size_t inSize, std::size_t badStep, std::string& out, OnBad onBad) {
    char buffer[1024];
    char* input = const_cast<char*>(in);
    std::size_t left = inSize;
    while (left > 0) {
      char* output = buffer;
      std::size_t room = sizeof(buffer);
      std::size_t result = iconv(cd_, &input, &left, &output, &room);
      out.append(buffer, static_cast<std::size_t>(output - buffer));
      if (result != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      if (!onBad(out)) return false;
      std::size_t step = std::min(badStep, left);
      input += step;
      left -= step;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
  }

 private:
  iconv_t cd_;
};

std::string IconvName(std::uint32_t codePage) {
  return "CP" + std::to_string(codePage);
}

// Code page bytes -> UTF-16. 0 = done, else the Win32 error.
std::uint32_t CodePageToWide(std::uint32_t codePage, bool strict, const char* s, std::size_t n,
                             std::u16string& out) {
  Converter converter("UTF-16LE", IconvName(codePage).c_str());
  if (!converter.IsOpen()) return ERROR_INVALID_PARAMETER;
  std::string bytes;
  const char16_t fallback = codePage == CP_SHIFT_JIS ? kShiftJisDefault : u'?';
  bool ok = converter.Run(s, n, 1, bytes, [&](std::string& o) {
    if (strict) return false;
    o.push_back(static_cast<char>(fallback & 0xFF));
    o.push_back(static_cast<char>(fallback >> 8));
    return true;
  });
  if (!ok) return ERROR_NO_UNICODE_TRANSLATION;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return 0;
}

// UTF-16 -> code page bytes, unmappable characters (and lone surrogates)
// becoming the default character.
std::uint32_t WideToCodePage(std::uint32_t codePage, bool strict, const char16_t* s, std::size_t n,
                             const char* defaultChar, std::string& out, bool* usedDefault) {
  Converter converter(IconvName(codePage).c_str(), "UTF-32LE");
  if (!converter.IsOpen()) return ERROR_INVALID_PARAMETER;
  std::string units;  // UTF-32LE; lone surrogates kept as a marker iconv rejects
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFFFFFF;
    }
    for (int shift = 0; shift < 32; shift += 8) units.push_back(static_cast<char>((c >> shift) & 0xFF));
  }
  const std::string fallback = defaultChar != nullptr && *defaultChar != '\0' ? defaultChar : "?";
  bool ok = converter.Run(units.data(), units.size(), 4, out, [&](std::string& o) {
    if (strict) return false;
    o += fallback;
    *usedDefault = true;
    return true;
  });
  return ok ? 0 : ERROR_NO_UNICODE_TRANSLATION;
}

template <class Unit>
int CopyOut(const std::basic_string<Unit>& converted, Unit* destination, int destinationSize) {
  if (destinationSize == 0) return static_cast<int>(converted.size());
  if (converted.size() > static_cast<std::size_t>(destinationSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(destination, converted.data(), converted.size() * sizeof(Unit));
  return static_cast<int>(converted.size());
}

}  // namespace

int MultiByteToWideChar(std::uint32_t codePage, std::uint32_t flags, const char* source, int sourceLength,
                        char16_t* destination, int destinationSize) {
  if (source == nullptr || sourceLength == 0 || sourceLength < -1 || destinationSize < 0 ||
      (destinationSize > 0 && destination == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t length = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceLength);
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  std::u16string converted;
  if (IsUtf8(codePage)) {
    if (!DecodeUtf8(reinterpret_cast<const unsigned char*>(source), length, strict, converted)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else if (std::uint32_t error = CodePageToWide(codePage, strict, source, length, converted)) {
    SetLastError(error);
    return 0;
  }
  return CopyOut(converted, destination, destinationSize);
}

int WideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* source, int sourceLength,
                        char* destination, int destinationSize, const char* defaultChar,
                        bool* usedDefaultChar) {
  if (source == nullptr || sourceLength == 0 || sourceLength < -1 || destinationSize < 0 ||
      (destinationSize > 0 && destination == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t length = sourceLength == -1 ? std::char_traits<char16_t>::length(source) + 1
                                          : static_cast<std::size_t>(sourceLength);
  const bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
  bool usedDefault = false;
  std::string converted;
  if (IsUtf8(codePage)) {
    // UTF-8 has no default character; a given one is ignored rather than refused,
    // because code written for a real ANSI code page passes one with CP_ACP.
    if (!EncodeUtf8(source, length, strict, converted, &usedDefault)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else if (std::uint32_t error =
                 WideToCodePage(codePage, strict, source, length, defaultChar, converted, &usedDefault)) {
    SetLastError(error);
    return 0;
  }
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault;
  return CopyOut(converted, destination, destinationSize);
}

std::uint32_t GetACP() {
  return CP_UTF8;
}

bool IsDBCSLeadByteEx(std::uint32_t codePage, std::uint8_t byte) {
  if (codePage == CP_SHIFT_JIS) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return false;
}

bool IsDBCSLeadByte(std::uint8_t byte) {
  return IsDBCSLeadByteEx(CP_ACP, byte);
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), false, out);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  bool replaced = false;
  EncodeUtf8(text.data(), text.size(), false, out, &replaced);
  return out;
}

std::u16string CodePageToUtf16(std::uint32_t codePage, std::string_view text) {
  if (IsUtf8(codePage)) return Utf8ToUtf16(text);
  std::u16string out;
  if (CodePageToWide(codePage, false, text.data(), text.size(), out) != 0) return {};
  return out;
}

std::string Utf16ToCodePage(std::uint32_t codePage, std::u16string_view text) {
  if (IsUtf8(codePage)) return Utf16ToUtf8(text);
  std::string out;
  bool used = false;
  if (WideToCodePage(codePage, false, text.data(), text.size(), nullptr, out, &used) != 0) return {};
  return out;
}

}  // namespace Platform
