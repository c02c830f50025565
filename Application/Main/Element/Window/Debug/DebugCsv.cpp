#include "Application/Main/Element/Window/Debug/DebugCsv.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Application::Main::Element::Window::Debug {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kComma = ',';

bool IsLineEnd(char c) {
  return c == kCarriageReturn || c == kLineFeed;
}

}  // namespace

bool DebugCsv::NextLine() {
  if (position_ >= length_) {
    return false;
  }
  std::size_t at = position_;
  while (at < length_ && !IsLineEnd(text_[at])) {
    ++at;
  }
  if (at >= length_) {
    position_ = length_;
    return false;
  }
  const char first = text_[at];
  ++at;
  if (at < length_) {
    const char second = text_[at];
    if (IsLineEnd(second) && second != first) {
      ++at;
    }
  }
  position_ = at;
  return true;
}

std::size_t DebugCsv::ReadField(char* buffer, std::size_t capacity) {
  std::size_t copied = 0;
  while (position_ < length_) {
    const char c = text_[position_];
    if (IsLineEnd(c)) {
      break;
    }
    ++position_;
    if (c == kComma) {
      break;
    }
    if (copied < capacity) {
      buffer[copied] = c;
      ++copied;
    }
  }
  return copied;
}

std::size_t DebugCsv::ReadBufferedField(char (&buffer)[kFieldBufferSize]) {
  // One byte stays zero, so the converters always find a terminator.
  const std::size_t length = ReadField(buffer, kFieldBufferSize - 1);
  buffer[length] = '\0';
  return length;
}

float DebugCsv::ReadFloat(float fallback) {
  char buffer[kFieldBufferSize];
  if (ReadBufferedField(buffer) == 0) {
    return fallback;
  }
  return std::strtof(buffer, nullptr);
}

int DebugCsv::ReadInt(int fallback) {
  char buffer[kFieldBufferSize];
  if (ReadBufferedField(buffer) == 0) {
    return fallback;
  }
  const long value = std::strtol(buffer, nullptr, 10);
  // Out-of-range numbers saturate instead of wrapping.
  if (value > INT_MAX) {
    return INT_MAX;
  }
  if (value < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

void DebugCsv::ReadText(Yorb::Misc::Utf8String* destination, const char* fallback) {
  char buffer[kFieldBufferSize];
  const std::size_t length = ReadBufferedField(buffer);
  if (destination == nullptr) {
    return;
  }
  if (length != 0) {
    destination->AssignBytes(buffer, static_cast<std::uint32_t>(length));
  } else if (fallback != nullptr) {
    destination->AssignCString(fallback);
  }
}

}  // namespace Application::Main::Element::Window::Debug
