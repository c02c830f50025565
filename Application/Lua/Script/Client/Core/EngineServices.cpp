#include "Application/Lua/Script/Client/Core/EngineServices.h"

#include "Component/source/Lua/LuaGameEngineImpl.h"

namespace Application::Lua::Script::Client::EngineServices {

IndividualIndex AllocateClientIndex(LuaGameEngine engine, std::uint32_t number) {
  if (!engine.IsValid() || engine.GetImpl()->GetIndexTable() == nullptr) {
    return Component::Lua::GameEngine::kInvalidIndividualIndex;
  }
  return engine.GetImpl()->GetIndexTable()->AllocateClient(number);
}

bool IsClientIndex(LuaGameEngine engine, IndividualIndex index) {
  return engine.IsValid() && engine.GetImpl()->GetIndexTable() != nullptr &&
         engine.GetImpl()->GetIndexTable()->IsClient(index);
}

void RegisterStaticActor(LuaGameEngine engine, IndividualIndex index, const Yorb::Misc::Utf8String& name) {
  engine.AddStaticDefinition(index, name);
}

bool HasStaticInstance(LuaGameEngine engine, const Yorb::Misc::Utf8String& name) {
  return engine.IsValid() && engine.HasInstance(name);
}

void ResetClassWorkSizes(LuaGameEngine engine, const Yorb::Misc::Utf8String& className) {
  if (engine.IsValid()) engine.GetImpl()->AddClassDefinition(className);
}

Yorb::Misc::Utf8String StripNameSuffix(const Yorb::Misc::Utf8String& name) {
  const std::string text(name.GetBuffer(), name.GetByteLength());
  const std::size_t at = text.rfind('@');
  if (at == std::string::npos) return name;
  return Yorb::Misc::Utf8String(text.substr(0, at));
}

}  // namespace Application::Lua::Script::Client::EngineServices
