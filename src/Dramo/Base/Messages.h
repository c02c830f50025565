#pragma once

#include <cstdint>

// The library's text output: every diagnostic goes to the installed message
// handler as three texts (prefix, message, line break), each with its level:
// 0 information, 1 warning, 2 error. Without a handler nothing happens.
// Messages are cut at 511 characters.

namespace YORB::Ulka::Engine::Dramo::Base::Misc {

// Where the physics library sends its messages.
class IMessageHandler {
 public:
  virtual ~IMessageHandler() = default;
  // The library's `Output` (text, level).
  virtual void OnMessage(const char* text, std::int32_t level) = 0;
};

inline constexpr const char* kMessagePrefix = "ZirivedORU: ";
inline constexpr const char* kErrorPrefix = "ZirivedORU: error: !";
inline constexpr int kMessageBufferSize = 512;

enum MessageLevel : std::int32_t { kLevelInformation = 0, kLevelWarning = 1, kLevelError = 2 };

// Level 0 with the plain prefix. Answers 0 (the handler's output answers nothing).
int ReportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Level 1 with the plain prefix.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Level 2 with the error prefix.
void ReportFatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same three outputs under the names the solver and cloth code use.
int PrintMessageResult(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The assertion hook: (0, 0, object, text). The default one reports the text
// at level 2 and lets the caller go on: no assertion ends the program, so a
// damaged data file cannot take the program down.
using AssertionHook = void (*)(std::int32_t, std::int32_t, const void* object, const char* text);
void SetAssertionHook(AssertionHook hook);  // null: no hook, assertions do nothing
AssertionHook GetAssertionHook();
void DefaultAssertionHook(std::int32_t, std::int32_t, const void* object, const char* text);
// Calls the hook when one is installed; the caller goes on either way.
void PhysicsAssert(const void* object, const char* text);
inline void Assert(const void* object, const char* text) {
  PhysicsAssert(object, text);
}

}  // namespace YORB::Ulka::Engine::Dramo::Base::Misc
