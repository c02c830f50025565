#include "Application/Lua/Script/Client/Control/Item/EngineItemHost.h"

#include "Application/Lua/Script/Client/Control/Item/ItemBase.h"
#include "Application/Lua/Script/Client/Item/Item.h"
#include "Application/Lua/Script/Client/Item/ItemPackage.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

namespace {

const GE::ParameterType* TypeOf(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

}  // namespace

void EngineItemHost::CallItem(const Item::Item& item, std::string_view function) {
  if (!engine_.IsValid()) return;
  // Released when the call is over (the guard's end).
  const GE::AutoReleaseTentative temporary = CreateTemporaryItemControl(engine_, item);
  auto* control = dynamic_cast<GE::LuaControlBase*>(temporary.Get());
  if (control == nullptr) return;
  GE::FunctionCallValueList none({}, {});
  engine_.CallFunction(control, Utf8String(std::string(function).c_str()), none);
}

void EngineItemHost::CallTradingItem(Item::IndividualIndex index, std::int64_t slotNumber) {
  GE::LuaControlBase* control = engine_.IsValid() ? engine_.FindControl(index) : nullptr;
  if (control == nullptr) return;
  GE::FunctionCallValueList list({TypeOf(GE::ParameterIndex::Integer)}, {});
  list.arguments.push_back(GE::Variant::Integer(slotNumber));
  engine_.CallFunction(control, Utf8String("_onUpdateTradingItem"), list);
}

void EngineItemHost::CallPackageUpdate(Item::IndividualIndex index, std::int64_t packageNumber,
                                       const std::vector<std::int64_t>& slotNumbers) {
  GE::LuaControlBase* control = engine_.IsValid() ? engine_.FindControl(index) : nullptr;
  if (control == nullptr) return;
  // The slot numbers go as one integer array: its count, then the numbers.
  GE::FunctionCallValueList list(
      {TypeOf(GE::ParameterIndex::Integer), TypeOf(GE::ParameterIndex::IntegerArray)}, {});
  list.arguments.push_back(GE::Variant::Integer(packageNumber));
  list.arguments.push_back(GE::Variant::Integer(static_cast<std::int64_t>(slotNumbers.size())));
  for (const std::int64_t slot : slotNumbers) list.arguments.push_back(GE::Variant::Integer(slot));
  engine_.CallFunction(control, Utf8String("_onUpdateItemPackage"), list);
}

bool EngineItemHost::HasControl(Item::IndividualIndex index) const {
  return engine_.IsValid() && engine_.FindControl(index) != nullptr;
}

void EngineItemHost::ExecuteScript(const std::string& path, GE::ExecuteScriptListenerInterface* listener) {
  if (listener == nullptr) return;
  if (loader_) {
    loader_(path, listener);
  } else if (!engine_.IsValid()) {
    listener->OnLoadFailed(Utf8String(path.c_str()));
  } else {
    engine_.LoadScriptAsync(Utf8String(path.c_str()), listener);
  }
}

void EngineItemHost::Report(std::string_view text) {
  if (engine_.IsValid()) engine_.ReportScriptError(Utf8String(std::string(text).c_str()));
}

}  // namespace Application::Lua::Script::Client::Control
