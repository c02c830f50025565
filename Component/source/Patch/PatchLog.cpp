#include "Component/source/Patch/PatchLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Kernel/Debug.h"

namespace Component::Patch {

void PatchLog::Print(const char* format, ...) {
  if (!format || std::strlen(format) >= kBufferSize) return;
  char text[kBufferSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  if (sink_) {
    sink_(text);
    return;
  }
  std::fputs(text, stdout);
  Platform::OutputDebugStringA(text);
}

}  // namespace Component::Patch
