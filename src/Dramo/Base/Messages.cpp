#include "src/Dramo/Base/Messages.h"

#include <cstdarg>
#include <cstdio>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/PhysicsGlobals.h"

namespace YORB::Ulka::Engine::Dramo::Base::Misc {
namespace {

AssertionHook g_assertionHook = &DefaultAssertionHook;

void Output(const char* prefix, std::int32_t level, const char* format, va_list arguments) {
  IMessageHandler* handler = GetMessageHandler();
  if (handler == nullptr) return;
  // A build measured on this thread says nothing: the build into the
  // measured block that follows repeats every message.
  if (const Memory::PlacementBlock* block = Memory::CurrentPlacementBlock();
      block != nullptr && !block->Serving())
    return;
  char text[kMessageBufferSize];
  const int written = std::vsnprintf(text, sizeof(text), format, arguments);
  if (written < 0) text[0] = '\0';
  handler->OnMessage(prefix, level);
  handler->OnMessage(text, level);
  handler->OnMessage("\n", level);
}

}  // namespace

int ReportMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Output(kMessagePrefix, kLevelInformation, format, arguments);
  va_end(arguments);
  return 0;
}

void ReportError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Output(kMessagePrefix, kLevelWarning, format, arguments);
  va_end(arguments);
}

void ReportFatalError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Output(kErrorPrefix, kLevelError, format, arguments);
  va_end(arguments);
}

int PrintMessageResult(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Output(kMessagePrefix, kLevelInformation, format, arguments);
  va_end(arguments);
  return 0;
}

void PrintMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Output(kMessagePrefix, kLevelWarning, format, arguments);
  va_end(arguments);
}

void PrintError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Output(kErrorPrefix, kLevelError, format, arguments);
  va_end(arguments);
}

void SetAssertionHook(AssertionHook hook) {
  g_assertionHook = hook;
}

AssertionHook GetAssertionHook() {
  return g_assertionHook;
}

void DefaultAssertionHook(std::int32_t, std::int32_t, const void*, const char* text) {
  if (IMessageHandler* handler = GetMessageHandler()) handler->OnMessage(text ? text : "", kLevelError);
}

void PhysicsAssert(const void* object, const char* text) {
  if (AssertionHook hook = g_assertionHook) hook(0, 0, object, text);
}

}  // namespace YORB::Ulka::Engine::Dramo::Base::Misc
