#include "Component/source/Torrent/UrlEncoding.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Component::Torrent {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsUnreserved(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct ReasonPhrase {
  int code;
  const char* text;
};

constexpr ReasonPhrase kReasonPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {306, "(Unused)"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Requested Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {-1, nullptr},
};

}  // namespace

bool UrlEncode(const void* bytes, std::size_t count, std::string& text) {
  text.clear();
  if (bytes == nullptr) return false;
  const auto* in = static_cast<const std::uint8_t*>(bytes);
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) length += IsUnreserved(in[i]) ? 1 : 3;
  text.reserve(length);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t c = in[i];
    if (IsUnreserved(c)) {
      text += static_cast<char>(c);
    } else {
      text += '%';
      text += kHexDigits[c >> 4];
      text += kHexDigits[c & 0x0F];
    }
  }
  return true;
}

bool UrlEncode(const void* bytes, std::size_t count, Yorb::Misc::Utf8String& text) {
  std::string encoded;
  const bool ok = UrlEncode(bytes, count, encoded);
  text = encoded;
  return ok;
}

bool UrlDecode(const char* text, std::string& bytes) {
  bytes.clear();
  if (text == nullptr) return false;
  std::string decoded;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != '%') {
      decoded += *c;
      continue;
    }
    const int high = HexValue(c[1]);
    const int low = high < 0 ? -1 : HexValue(c[2]);
    if (low < 0) return false;
    decoded += static_cast<char>(high << 4 | low);
    c += 2;
  }
  bytes = std::move(decoded);
  return true;
}

bool UrlDecode(const char* text, Yorb::Misc::Utf8String& bytes) {
  std::string decoded;
  bytes.Clear();
  if (!UrlDecode(text, decoded)) return false;
  bytes.AssignBytes(decoded.data(), static_cast<std::uint32_t>(::strnlen(decoded.data(), decoded.size())));
  return true;
}

const char* GetStatusReasonPhrase(int statusCode) {
  for (const ReasonPhrase* entry = kReasonPhrases; entry->code != -1; ++entry)
    if (entry->code == statusCode) return entry->text;
  return nullptr;
}

}  // namespace Component::Torrent
