#include "Application/Lua/Script/Client/Log/ScriptLogOutput.h"

#include <cstdio>

#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Log {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

void CoreLogTarget::AddLine(std::uint16_t kind, const Utf8String& sender, const Utf8String& text,
                            bool extra) {
  core_.GetElementAccess().AddLog(kind, sender, text, extra);
}

GE::LuaControlBase* CoreLogTarget::GetPlayerControl() const {
  return core_.GetPlayerControl();
}

GE::IndividualIndex CoreLogTarget::GetPlayerIndex() const {
  return core_.GetPlayerIndex();
}

std::string ScriptLogOutput::FilterControlName(GE::IndividualIndex player) {
  char name[32];
  std::snprintf(name, sizeof name, "_comdebFUNC%08X", static_cast<unsigned>(player));
  return name;
}

void ScriptLogOutput::Write(const Utf8String& text) {
  target_.AddLine(kDebugKind, Utf8String(kDebugSender), text, false);
}

void ScriptLogOutput::FilteredWrite(GE::LuaGameEngine engine, std::uint16_t kind, const Utf8String& sender,
                                    const Utf8String& text, bool extra) {
  if (target_.GetPlayerControl() == nullptr) {
    target_.AddLine(kind, sender, text, extra);
    return;
  }
  GE::LuaControlBase* filter =
      engine.FindControl(Utf8String(FilterControlName(target_.GetPlayerIndex()).c_str()));
  if (filter == nullptr) {
    target_.AddLine(kind, sender, text, extra);
    return;
  }
  GE::FunctionCallValueList values({}, {&GE::Parameter::Get(GE::ParameterIndex::Variable)});
  Common::ValueList::PushString(values, text);
  engine.CallFunction(filter, Utf8String(kFilterFunction), values);
  if (values.results.empty() || values.results[0].GetKind() != GE::VariantKind::String) return;
  const Utf8String& filtered = values.results[0].GetString();
  if (!filtered.IsEmpty()) target_.AddLine(kind, sender, filtered, extra);
}

}  // namespace Application::Lua::Script::Client::Log
