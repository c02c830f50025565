#pragma once

// The script base classes of every item class, loaded at script start-up
// before any item class script can derive from them.

#include <array>

#include "Application/Lua/Script/Client/Item/ItemServices.h"

namespace Application::Lua::Script::Client::Item {

inline constexpr std::array<const char*, 4> kItemBaseClassPaths = {
    "/Item/ItemBaseClass", "/Item/Normal/NormalItemBaseClass", "/Item/Important/ImportantItemBaseClass",
    "/Item/Money/MoneyItemBaseClass"};

// Queues the four base class scripts in order; the listener (may be null)
// hears how each ended.
void LoadItemBaseClasses(ItemScriptHost& host,
                         Component::Lua::GameEngine::ExecuteScriptListenerInterface* listener);

}  // namespace Application::Lua::Script::Client::Item
