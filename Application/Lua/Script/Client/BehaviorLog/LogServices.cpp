#include "Application/Lua/Script/Client/BehaviorLog/LogServices.h"

#include <cstdio>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/ErrorHandler.h"
#include "Application/Lua/Script/Client/Name/DisplayNameHolder.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::BehaviorLog {

namespace GE = Component::Lua::GameEngine;

bool EngineLogTextServices::FindTextOwner(IndividualIndex owner, Text& sheetName) {
  GE::LuaControlBase* control = engine_.IsValid() ? engine_.FindControl(owner) : nullptr;
  if (control == nullptr) return false;
  const auto* actor = dynamic_cast<const Control::ActorBase*>(control);
  sheetName = actor != nullptr ? actor->GetTextDataName() : Text();
  return true;
}

void EngineLogTextServices::RequestName(std::int32_t nameId, std::unique_ptr<NameListener> listener) {
  resolver_.RequestName(nameId, std::move(listener));
}

void EngineLogTextServices::RequestCharacterName(GE::LuaControlBase* character,
                                                 std::unique_ptr<NameListener> listener) {
  const auto* holder = dynamic_cast<const Name::DisplayNameHolder*>(character);
  if (holder == nullptr) {
    listener->OnGetName(DisplayNameRecord{});
    return;
  }
  resolver_.RequestForCharacter(*holder, engine_.GetIndividualIndex(character), std::move(listener));
}

void EngineLogTextServices::RequestString(const DisplayNameRecord& source, const Text& sheet,
                                          IndividualIndex owner, std::int32_t row,
                                          const TextRequestArguments& arguments,
                                          std::unique_ptr<StringListener> listener) {
  adapter_.RequestString(engine_, source, sheet, owner, row, arguments, std::move(listener));
}

Text FuncDebuggerName(IndividualIndex player) {
  char name[32];
  std::snprintf(name, sizeof name, "_comdebFUNC%08X", static_cast<unsigned>(player));
  return Text(name);
}

void WriteFilteredLog(CoreWork& core, std::uint16_t category, const Text& source, const Text& text,
                      bool message) {
  GE::LuaGameEngine engine = core.GetEngine();
  GE::LuaControlBase* debugger = core.GetPlayerControl() != nullptr && engine.IsValid()
                                     ? engine.FindControl(FuncDebuggerName(core.GetPlayerIndex()))
                                     : nullptr;
  if (debugger == nullptr) {
    core.GetElementAccess().AddLog(category, source, text, message);
    return;
  }
  // The results are read as they come: a filter that answers nil drops the
  // line instead of failing the call.
  GE::FunctionCallValueList values({&GE::Parameter::Get(GE::ParameterIndex::String)},
                                   {&GE::Parameter::Get(GE::ParameterIndex::Variable)});
  values.arguments.push_back(GE::Variant::String(text));
  engine.CallFunction(debugger, Text("_onFilterLog"), values);
  if (values.results.empty() || values.results.front().GetKind() != GE::VariantKind::String) return;
  const Text& filtered = values.results.front().GetString();
  if (filtered.GetByteLength() == 0) return;
  core.GetElementAccess().AddLog(category, source, filtered, message);
}

void ErrorHandlerTimeoutReporter::ReportTextMacroTimeout(const Text& sheetName, std::int32_t rowId) {
  handler_.ReportTextMacroTimeout(sheetName, rowId);
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
