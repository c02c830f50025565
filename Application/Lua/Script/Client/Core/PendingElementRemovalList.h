#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client {

class ElementAccess;

// Widget elements whose deletion waits until their form has loaded; each id
// at most once, kept in arrival order. Dropping the list leaves the elements.
class PendingElementRemovalList {
 public:
  // Whether the form of a widget element has loaded.
  class FormLoadedQuery {
   public:
    virtual ~FormLoadedQuery() = default;
    virtual bool IsFormLoaded(std::uint32_t elementId) const = 0;
  };

  void Add(std::uint32_t elementId);
  // Deletes every element whose form is loaded now; the others stay in order.
  void Update(Component::Lua::GameEngine::LuaGameEngine engine, const FormLoadedQuery& forms,
              ElementAccess& elements);

  const std::vector<std::uint32_t>& GetIds() const { return ids_; }

 private:
  std::vector<std::uint32_t> ids_;
};

}  // namespace Application::Lua::Script::Client
