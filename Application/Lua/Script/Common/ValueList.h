#pragma once

#include <cstdint>
#include <utility>

#include "Component/source/Lua/AutoReleaseTentative.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"
#include "yorb/Misc/Utf8String.h"

// The typed pushes of script call value lists: each appends the value's
// parameter type (the engine's list of built-in types) and the value. The
// first push into an empty list reserves room for the usual number of values.
// A FunctionKickValueList takes the same pushes (it is a call list).
namespace Application::Lua::Script::Common::ValueList {

void PushString(Component::Lua::GameEngine::FunctionCallValueList& list, const Yorb::Misc::Utf8String& value);
void PushString(Component::Lua::GameEngine::FunctionCallValueList& list, const char* bytes,
                std::uint32_t length);
void PushControl(Component::Lua::GameEngine::FunctionCallValueList& list,
                 Component::Lua::GameEngine::LuaControlBase* control);
// Takes the guarded tentative control over: the list's Variant holds it.
void PushTentative(Component::Lua::GameEngine::FunctionCallValueList& list,
                   Component::Lua::GameEngine::AutoReleaseTentative& tentative);
void PushNil(Component::Lua::GameEngine::FunctionCallValueList& list);
// Any value under the given built-in type (a kept value shared, not moved).
void PushTyped(Component::Lua::GameEngine::FunctionCallValueList& list,
               Component::Lua::GameEngine::ParameterIndex type,
               const Component::Lua::GameEngine::Variant& value);
void PushTyped(Component::Lua::GameEngine::FunctionCallValueList& list,
               Component::Lua::GameEngine::ParameterIndex type, Component::Lua::GameEngine::Variant&& value);

// The plain kinds (numbers, Booleans), made in the header: most callbacks
// carry only these, and they need no call.
inline void PushPlain(Component::Lua::GameEngine::FunctionCallValueList& list,
                      const Component::Lua::GameEngine::ParameterType& type,
                      Component::Lua::GameEngine::Variant&& value) {
  if (list.arguments.empty()) {
    list.arguments.reserve(Component::Lua::GameEngine::FunctionCallValueList::kKickReserved);
    list.argumentTypes.reserve(Component::Lua::GameEngine::FunctionCallValueList::kKickReserved);
  }
  list.argumentTypes.push_back(&type);
  list.arguments.push_back(std::move(value));
}
inline void PushInteger(Component::Lua::GameEngine::FunctionCallValueList& list, std::int32_t value) {
  PushPlain(list, Component::Lua::GameEngine::ParameterType::IntegerType(),
            Component::Lua::GameEngine::Variant::Integer(value));
}
inline void PushFloat(Component::Lua::GameEngine::FunctionCallValueList& list, float value) {
  PushPlain(list, Component::Lua::GameEngine::ParameterType::FloatType(),
            Component::Lua::GameEngine::Variant::Float(value));
}
inline void PushBoolean(Component::Lua::GameEngine::FunctionCallValueList& list, bool value) {
  PushPlain(list, Component::Lua::GameEngine::ParameterType::BooleanType(),
            Component::Lua::GameEngine::Variant::Boolean(value));
}

// The same values appended to a bound method's results.
void PushInteger(Component::Lua::GameEngine::ReturnValueList& list, std::int32_t value);
void PushFloat(Component::Lua::GameEngine::ReturnValueList& list, float value);
void PushBoolean(Component::Lua::GameEngine::ReturnValueList& list, bool value);
void PushString(Component::Lua::GameEngine::ReturnValueList& list, const Yorb::Misc::Utf8String& value);
void PushString(Component::Lua::GameEngine::ReturnValueList& list, const char* bytes, std::uint32_t length);
void PushControl(Component::Lua::GameEngine::ReturnValueList& list,
                 Component::Lua::GameEngine::LuaControlBase* control);
void PushNil(Component::Lua::GameEngine::ReturnValueList& list);
// The tentative control moves into the result (kind 5).
void AppendTentative(Component::Lua::GameEngine::ReturnValueList& list,
                     Component::Lua::GameEngine::AutoReleaseTentative& tentative);
// The general value appender: strings, controls, tentative controls and nil
// are appended, the two further engine kinds (tables, indexes) are skipped;
// any other kind, plain numbers and Booleans included, is a variant error.
void AppendVariant(Component::Lua::GameEngine::ReturnValueList& list,
                   const Component::Lua::GameEngine::Variant& value);

// Raises the variant error: a kept value of a kind no list takes.
[[noreturn]] void ThrowVariantError();

}  // namespace Application::Lua::Script::Common::ValueList
