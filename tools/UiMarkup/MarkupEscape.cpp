#include "tools/UiMarkup/MarkupEscape.h"

#include <cstddef>
#include <cstdint>

namespace Tools::UiMarkup {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes one UTF-8 sequence at `at`; answers its length and sets `point`,
// or answers 0 for a byte that starts no well-formed sequence (overlong
// forms, surrogates and values past U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
      return 0;
    }
    point = (point << 6) | (next & 0x3Fu);
  }
  return length;
}

void AppendUtf8(char32_t point, std::string& out) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

void AppendReference(char32_t point, std::string& out) {
  out += "&#";
  out += std::to_string(static_cast<std::uint32_t>(point));
  out.push_back(';');
}

void AppendEscaped(std::string_view text, bool attribute, std::string& out) {
  out.reserve(out.size() + text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t point = 0;
    std::size_t length = DecodeUtf8(text, at, point);
    if (length == 0) {
      point = kReplacementCharacter;
      length = 1;
    }
    at += length;
    switch (point) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&apos;";
        continue;
      case '\t':
      case '\n':
        if (attribute) {
          AppendReference(point, out);
        } else {
          out.push_back(static_cast<char>(point));
        }
        continue;
      case '\r':
        AppendReference(point, out);
        continue;
      default:
        break;
    }
    if (point < 0x20 || point == 0xFFFE || point == 0xFFFF) {
      AppendUtf8(kReplacementCharacter, out);
    } else if (point >= 0x7F && point <= 0x9F) {
      AppendReference(point, out);
    } else {
      AppendUtf8(point, out);
    }
  }
}

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNamePart(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A name without a colon.
bool IsLocalName(std::string_view name) {
  if (name.empty() || !IsNameStart(name.front())) {
    return false;
  }
  for (char c : name) {
    if (!IsNamePart(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void AppendEscapedText(std::string_view text, std::string& out) {
  AppendEscaped(text, false, out);
}

void AppendEscapedAttributeValue(std::string_view value, std::string& out) {
  AppendEscaped(value, true, out);
}

std::string EscapeText(std::string_view text) {
  std::string out;
  AppendEscapedText(text, out);
  return out;
}

std::string EscapeAttributeValue(std::string_view value) {
  std::string out;
  AppendEscapedAttributeValue(value, out);
  return out;
}

bool IsMarkupName(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) {
    return IsLocalName(name);
  }
  return IsLocalName(name.substr(0, colon)) && IsLocalName(name.substr(colon + 1));
}

}  // namespace Tools::UiMarkup
