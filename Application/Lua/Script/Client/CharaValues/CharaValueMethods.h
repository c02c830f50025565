#pragma once

// The glue of "_encodeBonusPoint", "_decodeBonusPoint" and
// "_containsDamageAttribute". They read nothing of the character, so any
// control class registers them with RegisterCharaValueMethods from its
// RegisterMethods (the character control does).

#include "Component/source/Lua/MethodDispatch.h"

namespace Application::Lua::Script::Client::CharaValues {

void EncodeBonusPointMethod(const Component::Lua::GameEngine::ExecuteParameters& p);
void DecodeBonusPointMethod(const Component::Lua::GameEngine::ExecuteParameters& p);
void ContainsDamageAttributeMethod(const Component::Lua::GameEngine::ExecuteParameters& p);

void RegisterCharaValueMethods(const Component::Lua::GameEngine::RegistrationContext& context);

}  // namespace Application::Lua::Script::Client::CharaValues
