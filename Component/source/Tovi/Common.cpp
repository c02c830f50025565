#include "Component/source/Tovi/Common.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Kernel/Debug.h"

namespace Tovi {

namespace {

constexpr int kReportBufferBytes = 8192;

unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace

int FormatBounded(char* buffer, int size, const char* format, ...) {
  if (buffer == nullptr || size <= 0) {
    return -1;
  }
  buffer[size - 1] = '\0';
  va_list args;
  va_start(args, format);
  const int count = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, args);
  va_end(args);
  return count;
}

const char* FindNoCase(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || pattern[0] == '\0') {
    return nullptr;
  }
  for (const char* start = text; *start != '\0'; ++start) {
    const char* t = start;
    const char* p = pattern;
    while (*p != '\0' && *t != '\0' &&
           std::tolower(static_cast<unsigned char>(*t)) == std::tolower(static_cast<unsigned char>(*p))) {
      ++t;
      ++p;
    }
    if (*p == '\0') {
      return start;
    }
  }
  return nullptr;
}

bool CaseInsensitiveLess(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a.GetBuffer());
  const auto* y = reinterpret_cast<const unsigned char*>(b.GetBuffer());
  const std::uint32_t lengthA = a.GetByteLength();
  const std::uint32_t lengthB = b.GetByteLength();
  const std::uint32_t common = lengthA < lengthB ? lengthA : lengthB;
  for (std::uint32_t i = 0; i < common; ++i) {
    const unsigned char fx = FoldAscii(x[i]);
    const unsigned char fy = FoldAscii(y[i]);
    if (fx != fy) {
      return fx < fy;
    }
  }
  return lengthA < lengthB;
}

bool EqualsNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (FoldAscii(static_cast<unsigned char>(*a)) != FoldAscii(static_cast<unsigned char>(*b))) {
      return false;
    }
    if (*a == '\0') {
      return true;
    }
  }
}

namespace {

// The caller's message, cut to the report buffer (always terminated).
__attribute__((format(printf, 2, 0))) void FormatMessageText(char (&message)[kReportBufferBytes],
                                                             const char* format, va_list args) {
  message[0] = '\0';
  std::vsnprintf(message, sizeof message, format, args);
}

}  // namespace

void ReportDebug(const char* file, int line, const char* scope, const char* function, const char* format,
                 ...) {
  char message[kReportBufferBytes];
  va_list args;
  va_start(args, format);
  FormatMessageText(message, format, args);
  va_end(args);
  char text[kReportBufferBytes + 512];
  FormatBounded(text, sizeof text, "%s(%d):%s:%s():%s", file, line, scope, function, message);
  Platform::OutputDebugStringA(text);
}

void DebugPrint(const char* file, int line, const char* function, const char* format, ...) {
  char prefix[kDebugPrintPartBytes];
  if (function != nullptr) {
    FormatBounded(prefix, sizeof prefix, "%s(%d):%s():", file, line, function);
  } else {
    FormatBounded(prefix, sizeof prefix, "%s(%d):", file, line);
  }
  char message[kDebugPrintPartBytes];
  message[0] = '\0';
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  char text[2 * kDebugPrintPartBytes];
  FormatBounded(text, sizeof text, "%s%s", prefix, message);
  Platform::OutputDebugStringA(text);
}

void ReportMessage(const char* file, int line, const char* function, const char* caption, const char* format,
                   ...) {
  char message[kReportBufferBytes];
  va_list args;
  va_start(args, format);
  FormatMessageText(message, format, args);
  va_end(args);
  char text[kReportBufferBytes + 512];
  FormatBounded(text, sizeof text, "file: %s\nline: %d\nfunc: %s\n%s%s", file, line, function, caption,
                message);
  constexpr std::uint32_t kOkButton = 0;
  Platform::MessageBoxA(nullptr, text, caption, kOkButton);
}

}  // namespace Tovi
