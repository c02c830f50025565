#include "Application/Lua/Script/Client/Core/ErrorHandler.h"

#include <string>

#include "Application/Lua/Script/Client/Core/CommandGroupLocks.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client {

ErrorHandler::ErrorHandler(Component::Lua::GameEngine::LuaGameEngine engine) : engine_(engine) {}

void ErrorHandler::Fail(std::uint32_t kind, const Text& text) {
  errorList_.push_front(kind);
  Report(text);
}

void ErrorHandler::Report(const Text& text) {
  // Only the first error of a client's life is shown.
  if (errorList_.size() > 1) return;
  if (engine_.IsValid()) {
    if (auto* desktop = engine_.FindControl(kDesktopWidget)) engine_.ReleaseControl(desktop);
  }
  CoreWork* core = CoreWork::From(engine_);
  if (core == nullptr) return;
  // Every lock goes, then each group is locked once: the player's command
  // groups stay locked for the rest of the client's life.
  if (CommandGroupLocks* locks = core->GetCommandGroupLocks()) {
    locks->ReleaseAllCommandGroups();
    locks->LockAllCommandGroups();
  }
  const std::string message(text.GetBuffer(), text.GetByteLength());
  if (message.rfind(kServerErrorPrefix, 0) == 0) {
    Text line(text);
    ReplaceFirst(line, Text(kStackTraceLabel), Text());
    core->GetElementAccess().PrintLog(line);
    return;
  }
  core->GetElementAccess().ShowScriptErrorDialog(errorList_);
}

void ErrorHandler::OnWarning(const Text& text) {
  CoreWork* core = CoreWork::From(engine_);
  if (core == nullptr) return;
  ElementAccess& elements = core->GetElementAccess();
  elements.PrintLog(Text(kWarningBegin));
  elements.PrintLog(text);
  elements.PrintLog(Text(kWarningEnd));
}

void ErrorHandler::RaiseError(const Text& text) {
  ReportScriptError(text);
}

void ErrorHandler::ReportTextMacroTimeout(const Text& sheetName, std::int32_t textId) {
  errorList_.push_front(static_cast<std::uint32_t>(textId));
  const std::string message =
      "text macro expand (sheet:" + std::string(sheetName.GetBuffer(), sheetName.GetByteLength()) +
      ", textId:" + std::to_string(textId) + ") time over.";
  Component::Lua::GameEngine::ErrorHandler* installed =
      engine_.IsValid() ? engine_.GetErrorHandler() : nullptr;
  (installed != nullptr ? installed : this)->ReportScriptError(Text(message));
}

bool ReplaceFirst(Yorb::Misc::Utf8String& text, const Yorb::Misc::Utf8String& what,
                  const Yorb::Misc::Utf8String& with) {
  return Component::Lua::GameEngine::ReplaceFirstOccurrence(text, what, with.GetBuffer());
}

}  // namespace Application::Lua::Script::Client
