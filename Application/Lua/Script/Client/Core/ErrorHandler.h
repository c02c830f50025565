#pragma once

#include <cstdint>
#include <deque>

#include "Application/Lua/Script/Common/ErrorHandler.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client {

// What the client does when a script fails: the first error of a client's
// life releases the desktop widget, leaves the player's command groups
// locked and shows the error (a server script error goes to the log, any
// other opens the script-error dialog). Warnings print between two banners.
class ErrorHandler : public Common::ErrorHandler {
 public:
  using Text = Yorb::Misc::Utf8String;

  static constexpr std::uint32_t kDesktopWidget = 0xC0000024u;
  static constexpr const char* kServerErrorPrefix = "***** Server Script ERROR";
  static constexpr const char* kStackTraceLabel = "stack trace:";
  static constexpr const char* kWarningBegin =
      "***** \u2193\u2193\u2193warning warning warning\u2193\u2193\u2193 *****";
  static constexpr const char* kWarningEnd =
      "***** \u2191\u2191\u2191warning warning warning\u2191\u2191\u2191 *****";

  explicit ErrorHandler(Component::Lua::GameEngine::LuaGameEngine engine);

  void OnPanic(const Text& text) override { Fail(0, text); }
  void OnMemoryError(const Text& text) override { Fail(1, text); }
  void OnSyntaxError(const Text& text) override { Fail(2, text); }
  void OnFileNotFound(const Text& text) override { Fail(3, text); }
  void OnRuntimeError(const Text& text) override { Fail(4, text); }
  void OnErrorHandlingError(const Text& text) override { Fail(5, text); }
  void OnWarning(const Text& text) override;

  // Hands the text to the engine's error reporting.
  void RaiseError(const Text& text);
  void ReportTextMacroTimeout(const Text& sheetName, std::int32_t textId);

  const std::deque<std::uint32_t>& GetErrorList() const { return errorList_; }

 private:
  void Fail(std::uint32_t kind, const Text& text);
  void Report(const Text& text);

  Component::Lua::GameEngine::LuaGameEngine engine_;
  std::deque<std::uint32_t> errorList_;
};

// Replaces the first occurrence of `what` in `text`; whether there was one.
bool ReplaceFirst(Yorb::Misc::Utf8String& text, const Yorb::Misc::Utf8String& what,
                  const Yorb::Misc::Utf8String& with);

}  // namespace Application::Lua::Script::Client
