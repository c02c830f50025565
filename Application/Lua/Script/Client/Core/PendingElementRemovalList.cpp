#include "Application/Lua/Script/Client/Core/PendingElementRemovalList.h"

#include <algorithm>

#include "Application/Lua/Script/Client/Core/ElementAccess.h"

namespace Application::Lua::Script::Client {

void PendingElementRemovalList::Add(std::uint32_t elementId) {
  if (std::find(ids_.begin(), ids_.end(), elementId) == ids_.end()) ids_.push_back(elementId);
}

void PendingElementRemovalList::Update(Component::Lua::GameEngine::LuaGameEngine,
                                       const FormLoadedQuery& forms, ElementAccess& elements) {
  if (ids_.empty()) return;
  // Taken out first: a deletion may reach back into the list.
  std::vector<std::uint32_t> loaded;
  std::erase_if(ids_, [&](std::uint32_t id) {
    if (!forms.IsFormLoaded(id)) return false;
    loaded.push_back(id);
    return true;
  });
  for (std::uint32_t id : loaded) elements.DeleteElement(id);
}

}  // namespace Application::Lua::Script::Client
