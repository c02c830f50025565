#pragma once

// The logger's services over the client: names and texts through the
// display-name resolver and the text-module adapter, the filtered log
// output into the element container's log, and the time-out report through
// the client error handler.

#include <cstdint>

#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogger.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client {
class CoreWork;
class ErrorHandler;
}  // namespace Application::Lua::Script::Client

namespace Application::Lua::Script::Client::BehaviorLog {

class EngineLogTextServices : public LogTextServices {
 public:
  EngineLogTextServices(Component::Lua::GameEngine::LuaGameEngine engine, Name::DisplayNameResolver& resolver,
                        Name::TextModuleAdapter& adapter)
      : engine_(engine), resolver_(resolver), adapter_(adapter) {}
  // The owner's sheet is the name its text data was loaded under.
  bool FindTextOwner(IndividualIndex owner, Text& sheetName) override;
  void RequestName(std::int32_t nameId, std::unique_ptr<NameListener> listener) override;
  // A control without a display name gives the empty resolved name at once.
  void RequestCharacterName(Component::Lua::GameEngine::LuaControlBase* character,
                            std::unique_ptr<NameListener> listener) override;
  void RequestString(const DisplayNameRecord& source, const Text& sheet, IndividualIndex owner,
                     std::int32_t row, const TextRequestArguments& arguments,
                     std::unique_ptr<StringListener> listener) override;

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  Name::DisplayNameResolver& resolver_;
  Name::TextModuleAdapter& adapter_;
};

// The instance name of the player's FUNC command debugger: "_comdebFUNC"
// and the player's index as eight upper-case hexadecimal digits.
Text FuncDebuggerName(IndividualIndex player);

// Writes a line to the element container's log. With a local player whose
// FUNC command debugger exists, that debugger's "_onFilterLog"(text) decides:
// a non-empty string as its first result replaces the text, anything else
// drops the line.
void WriteFilteredLog(CoreWork& core, std::uint16_t category, const Text& source, const Text& text,
                      bool message);

class FilteredLogOutput : public LogOutput {
 public:
  explicit FilteredLogOutput(CoreWork& core) : core_(core) {}
  void Write(std::uint16_t category, const Text& source, const Text& text, bool message) override {
    WriteFilteredLog(core_, category, source, text, message);
  }

 private:
  CoreWork& core_;
};

class ErrorHandlerTimeoutReporter : public LogTimeoutReporter {
 public:
  explicit ErrorHandlerTimeoutReporter(ErrorHandler& handler) : handler_(handler) {}
  void ReportTextMacroTimeout(const Text& sheetName, std::int32_t rowId) override;

 private:
  ErrorHandler& handler_;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
