#include "src/Lay/Interfaces/DebugLines.h"

#include <cstdio>

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

std::string PointerText(const void* pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", pointer);
  return text;
}

void AppendLine(DebugLines& lines, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  lines.emplace_back(text);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
