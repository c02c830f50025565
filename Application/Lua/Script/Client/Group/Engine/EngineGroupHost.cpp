#include "Application/Lua/Script/Client/Group/Engine/EngineGroupHost.h"

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Group/SharedWork.h"
#include "Application/Lua/Script/Client/Name/DisplayNameHolder.h"
#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Group::Engine {

namespace {

namespace GE = Component::Lua::GameEngine;

const GE::ParameterType* TypeOf(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

}  // namespace

GroupHost::ControlInfo EngineGroupHost::FindControl(IndividualIndex index) const {
  ControlInfo info;
  if (!settings_.engine.IsValid()) return info;
  auto* actor = dynamic_cast<Client::Control::ActorBase*>(settings_.engine.FindControl(index));
  if (actor == nullptr) return info;
  info.ready = actor->IsInitialized();
  if (const auto* named = dynamic_cast<const Name::DisplayNameHolder*>(actor)) {
    info.kind = ControlKind::kCharacter;
    info.name = named->GetDisplayNameRecord();
  } else {
    info.kind = ControlKind::kDirector;
  }
  return info;
}

IndividualIndex EngineGroupHost::LocalPlayerIndex() const {
  return settings_.localPlayer ? settings_.localPlayer() : kInvalidIndex;
}

bool EngineGroupHost::HasElement(IndividualIndex index) const {
  return settings_.hasElement && settings_.hasElement(index);
}

void EngineGroupHost::RequestName(std::int32_t nameId, std::unique_ptr<NameListener> listener) {
  if (settings_.names != nullptr) settings_.names->RequestName(nameId, std::move(listener));
}

bool EngineGroupHost::CreateGroupControl(
    GroupId id, const Yorb::Misc::Utf8String& className, std::unique_ptr<SharedWork> shared,
    Component::Lua::GameEngine::SyncWriterSetListenerInterface& writers) {
  if (settings_.starter == nullptr || !settings_.engine.IsValid() || className.GetByteLength() == 0)
    return false;
  return settings_.starter->Start(settings_.engine, id, className, std::move(shared), writers);
}

void EngineGroupHost::ReleaseGroupControl(GroupId id) {
  if (settings_.starter != nullptr && settings_.engine.IsValid()) {
    settings_.starter->Release(settings_.engine, id);
  }
}

void EngineGroupHost::CallGroup(GroupId id, const char* function, const CallArguments& arguments) {
  if (settings_.starter == nullptr || !settings_.engine.IsValid()) return;
  GE::ParameterTypeList types;
  std::vector<GE::Variant> values;
  for (const CallArgument& argument : arguments) {
    if (const auto* flag = std::get_if<bool>(&argument)) {
      types.push_back(TypeOf(GE::ParameterIndex::Boolean));
      values.push_back(GE::Variant::Boolean(*flag));
    } else if (const auto* number = std::get_if<std::int64_t>(&argument)) {
      types.push_back(TypeOf(GE::ParameterIndex::Integer));
      values.push_back(GE::Variant::Integer(*number));
    } else if (const auto* text = std::get_if<std::string>(&argument)) {
      types.push_back(TypeOf(GE::ParameterIndex::String));
      values.push_back(GE::Variant::String(Yorb::Misc::Utf8String(text->c_str())));
    } else if (const auto* member = std::get_if<CallControl>(&argument)) {
      GE::LuaControlBase* target = settings_.engine.FindControl(member->index);
      types.push_back(TypeOf(target != nullptr ? GE::ParameterIndex::Control : GE::ParameterIndex::Nil));
      values.push_back(target != nullptr ? GE::Variant::Control(target) : GE::Variant::Nil());
    } else {
      types.push_back(TypeOf(GE::ParameterIndex::Nil));
      values.push_back(GE::Variant::Nil());
    }
  }
  GE::FunctionCallValueList list(types, {});
  for (GE::Variant& value : values) list.arguments.push_back(std::move(value));
  settings_.starter->Call(settings_.engine, id, function, list);
}

void EngineGroupHost::ExecuteScript(const Yorb::Misc::Utf8String& path,
                                    Component::Lua::GameEngine::ExecuteScriptListenerInterface* listener) {
  if (!settings_.engine.IsValid()) {
    listener->OnLoadFailed(path);
    return;
  }
  settings_.engine.LoadScriptAsync(path, listener);
}

bool EngineGroupHost::SendWorkRequest(GroupId id, std::span<const std::uint8_t> wire) {
  return settings_.sender != nullptr && settings_.sender->SendGroupWorkSyncRequest(id, wire);
}

}  // namespace Application::Lua::Script::Client::Group::Engine
