#pragma once

#include <exception>

#include "Component/source/Lua/LgeBase.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

// Faults travel inside the engine as these exceptions, from where they are
// found to the nearest engine frame that runs script code, which turns them
// into error-handler reports. None crosses a Lua frame or leaves the engine.
class Exception : public std::exception, public LgeBase {
 public:
  explicit Exception(const Yorb::Misc::Utf8String& message) : message_(message) {}
  Exception(const Exception&) = default;
  ~Exception() override = default;
  const char* what() const noexcept override { return message_.GetBuffer(); }
  const Yorb::Misc::Utf8String& GetMessage() const { return message_; }

 private:
  Yorb::Misc::Utf8String message_;
};

// A Lua call or resume ended with a run-time error.
class RuntimeErrorException : public Exception {
 public:
  using Exception::Exception;
};

// A Lua call, resume, load or state creation ran out of memory.
class MemoryErrorException : public Exception {
 public:
  using Exception::Exception;
};

// A chunk failed to compile, or was refused before compiling.
class SyntaxErrorException : public Exception {
 public:
  using Exception::Exception;
};

// The Lua error handler itself failed.
class ErrorHandlingErrorException : public Exception {
 public:
  using Exception::Exception;
};

// A script file cannot be opened or read.
class FileErrorException : public Exception {
 public:
  using Exception::Exception;
};

// A bound call read an argument as a kind it does not hold. The message is
// the expected type's display name; the argument number counts from 1.
class ValueListGetValueException : public Exception {
 public:
  ValueListGetValueException(const Yorb::Misc::Utf8String& typeName, int argumentNumber)
      : Exception(typeName), argumentNumber_(argumentNumber) {}
  int GetArgumentNumber() const { return argumentNumber_; }

 private:
  int argumentNumber_;
};

// Throws the exception above for the argument at a 0-based index.
[[noreturn]] void ThrowValueListGetValueException(const Yorb::Misc::Utf8String& typeName, int index);

namespace Functor {
// A bound method's holder refused an object not of the method's class.
class ExecuteException {};
}  // namespace Functor

namespace Work {
// A work-variable access failed; carries only its text.
class Exception : public GameEngine::Exception {
 public:
  using GameEngine::Exception::Exception;
};
}  // namespace Work

}  // namespace Component::Lua::GameEngine
