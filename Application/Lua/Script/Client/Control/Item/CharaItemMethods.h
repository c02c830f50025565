#pragma once

// The character's item methods ("_getItem" ... "_isItemDealing"), registered
// on the character class through its registration hook. Package and slot
// arguments are 1-based; every item they answer is a new item control, the
// "ExtendedTemporary" variants' held by the call further out.

#include "Application/Lua/Script/Client/Control/Item/ItemBase.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace Application::Lua::Script::Client::Control {

void RegisterCharaItemMethods(const Component::Lua::GameEngine::RegistrationContext& context,
                              const ItemControlServices* services);

}  // namespace Application::Lua::Script::Client::Control
