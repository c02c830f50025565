#include "yorb/Http/HttpStatusLine.h"

#include <cstring>

namespace Yorb::Http {
namespace {

// The C library's atoi on [begin, end): leading decimal digits, 0 when none;
// a number too long for 32 bits saturates instead of overflowing.
std::int32_t StatusLineNumber(const char* begin, const char* end) {
  std::int64_t value = 0;
  for (const char* p = begin; p < end && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<std::int32_t>(value);
}

// The first `wanted` at or after `from` and before `lineEnd`, or null.
const char* StatusLineFind(const char* from, const char* lineEnd, char wanted) {
  const void* hit = std::memchr(from, wanted, static_cast<std::size_t>(lineEnd - from));
  return static_cast<const char*>(hit);
}

}  // namespace

HttpStatusLine::HttpStatusLine(const char* text) {
  if (text != nullptr) Parse(text);
}

bool HttpStatusLine::Parse(const char* text) {
  if (text == nullptr) return false;
  const char* lineFeed = std::strchr(text, '\n');
  if (lineFeed != nullptr && (lineFeed == text || lineFeed[-1] != '\r')) return false;
  const char* lineEnd = lineFeed != nullptr ? lineFeed + 1 : text + std::strlen(text);

  const char* slash = StatusLineFind(text, lineEnd, '/');
  if (slash == nullptr) return false;
  protocol_.assign(text, slash);
  const char* dot = StatusLineFind(slash + 1, lineEnd, '.');
  if (dot == nullptr) return false;
  majorVersion_ = StatusLineNumber(slash + 1, dot);
  const char* space = StatusLineFind(dot + 1, lineEnd, ' ');
  if (space == nullptr) return false;
  minorVersion_ = StatusLineNumber(dot + 1, space);
  const char* codeEnd = StatusLineFind(space + 1, lineEnd, ' ');
  if (codeEnd == nullptr) return false;
  statusCode_ = StatusLineNumber(space + 1, codeEnd);
  const char* reason = codeEnd + 1;
  const char* carriageReturn = std::strchr(reason, '\r');
  if (carriageReturn != nullptr) {
    reason_.assign(reason, carriageReturn);
  } else {
    reason_.clear();
  }
  length_ = static_cast<std::int32_t>(lineEnd - text);
  return true;
}

}  // namespace Yorb::Http
