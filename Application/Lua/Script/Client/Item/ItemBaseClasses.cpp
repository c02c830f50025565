#include "Application/Lua/Script/Client/Item/ItemBaseClasses.h"

namespace Application::Lua::Script::Client::Item {

void LoadItemBaseClasses(ItemScriptHost& host,
                         Component::Lua::GameEngine::ExecuteScriptListenerInterface* listener) {
  for (const char* path : kItemBaseClassPaths) host.ExecuteScript(path, listener);
}

}  // namespace Application::Lua::Script::Client::Item
