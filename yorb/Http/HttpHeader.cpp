#include "yorb/Http/HttpHeader.h"

#include <cstring>

namespace Yorb::Http {
namespace {

constexpr const char* kHeaderKnownNames[HttpHeader::kKnownCount] = {"Accept",
                                                                    "Accept-Charset",
                                                                    "Accept-Encoding",
                                                                    "Accept-Language",
                                                                    "Authorization",
                                                                    "Expect",
                                                                    "From",
                                                                    "Host",
                                                                    "If-Modified-Since",
                                                                    "If-Match",
                                                                    "If-None-Match",
                                                                    "If-Range",
                                                                    "If-Unmodified-Since",
                                                                    "Max-Forwards",
                                                                    "Proxy-Authorization",
                                                                    "Range",
                                                                    "Referer",
                                                                    "TE",
                                                                    "User-Agent",
                                                                    "Allow",
                                                                    "Content-Encoding",
                                                                    "Content-Language",
                                                                    "Content-Length",
                                                                    "Content-Location",
                                                                    "Content-MD5",
                                                                    "Content-Range",
                                                                    "Content-Type",
                                                                    "Expires",
                                                                    "Last-Modified",
                                                                    "Accept-Ranges",
                                                                    "Age",
                                                                    "ETag",
                                                                    "Location",
                                                                    "Proxy-Authenticate",
                                                                    "Retry-After",
                                                                    "Server",
                                                                    "Vary",
                                                                    "WWW-Authenticate",
                                                                    "Cache-Control",
                                                                    "Connection",
                                                                    "Date",
                                                                    "Pragma",
                                                                    "Trailer",
                                                                    "Transfer-Encoding",
                                                                    "Upgrade",
                                                                    "Via",
                                                                    "Warning"};

unsigned char HeaderLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

bool HttpHeader::NameLess::operator()(const std::string& a, const std::string& b) const {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = HeaderLower(static_cast<unsigned char>(a[i]));
    const unsigned char y = HeaderLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

HttpHeader::HttpHeader(const char* text) {
  if (text != nullptr) Parse(text);
}

bool HttpHeader::Parse(const char* text) {
  fields_.clear();
  length_ = 0;
  if (text == nullptr) return false;
  const char* blockEnd = std::strstr(text, "\r\n\r\n");
  if (blockEnd == nullptr) return false;
  const char* position = text;
  while (position < blockEnd) {
    const char* colon =
        static_cast<const char*>(std::memchr(position, ':', static_cast<std::size_t>(blockEnd - position)));
    if (colon == nullptr) return false;
    std::string name(position, colon);
    const char* value = colon + 1;
    while (value < blockEnd && IsBlank(*value)) ++value;
    std::string fieldValue;
    const char* next = blockEnd;
    if (value < blockEnd) {
      const char* carriageReturn = std::strchr(value, '\r');  // at blockEnd at the latest
      fieldValue.assign(value, carriageReturn);
      next = carriageReturn + 2;
    }
    fields_.emplace(std::move(name), std::move(fieldValue));
    position = next;
  }
  length_ = static_cast<std::int32_t>(blockEnd - text + 4);
  return true;
}

bool HttpHeader::Find(const char* name, std::string& value) const {
  if (name == nullptr) return false;
  const auto it = fields_.find(name);
  if (it == fields_.end()) return false;
  value = it->second;
  return true;
}

bool HttpHeader::FindKnown(std::uint32_t index, std::string& value) const {
  if (index >= kKnownCount) return false;
  return Find(kHeaderKnownNames[index], value);
}

const char* HttpHeader::GetKnownName(std::uint32_t index) {
  return index < kKnownCount ? kHeaderKnownNames[index] : nullptr;
}

void HttpHeader::AddLine(const char* line) {
  if (line == nullptr) return;
  const char* colon = std::strchr(line, ':');
  if (colon == nullptr || colon == line) return;
  const char* value = colon + 1;
  while (IsBlank(*value)) ++value;
  fields_.emplace(std::string(line, colon), std::string(value));
}

void HttpHeader::Clear() {
  fields_.clear();
  length_ = 0;
}

}  // namespace Yorb::Http
