#include "Component/source/Lua/Work/EngineTimerTarget.h"

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/ControlRegistry.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ParameterType.h"

namespace Component::Lua::GameEngine::Work {

TimerTarget::Answer EngineTimerTarget::CallTimerFunction(IndividualIndex control,
                                                         const std::vector<TimerArgument>& arguments) {
  const ControlRegistry& registry = engine_->GetRegistry();
  ControlInstance* record = registry.FindGlobalByIndex(control);
  if (record == nullptr) record = registry.FindNamedByIndex(control);
  if (record == nullptr) record = registry.FindTentativeByIndex(control);
  if (record == nullptr) return Answer::Gone;
  if (record->TryReleaseTentative(*engine_) || !record->IsCallable()) return Answer::NotCallable;
  LuaThreadManager* threads = engine_->GetThreadManager();
  LuaThread* main = threads != nullptr ? threads->GetMainThread() : nullptr;
  if (main == nullptr) return Answer::NotCallable;
  ParameterTypeList types;
  ValueVector values;
  for (const TimerArgument& argument : arguments) {
    if (argument.text != nullptr) {
      types.push_back(&ParameterType::StringType());
      values.push_back(Variant::String(argument.text->GetString()));
    } else {
      types.push_back(&ParameterType::IntegerType());
      values.push_back(Variant::Integer(argument.number));
    }
  }
  FunctionCallValueList call(types, {});
  call.arguments = std::move(values);
  // Faults of the script function are reported by the call; the entry is done.
  main->CallFunction(record, engine_->GetTimerFunctionName(), call);
  return Answer::Called;
}

}  // namespace Component::Lua::GameEngine::Work
