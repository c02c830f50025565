#pragma once

#include <cstddef>

#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Common {

class NetworkParameterPacker;

// A control that stands for an item: it packs itself as an item reference
// (its owner, package and slot numbers are its own to choose).
class PackableItemReference {
 public:
  virtual ~PackableItemReference() = default;
  virtual void PackItemReference(NetworkParameterPacker& packer) const = 0;
};

// Kept values from the start index on, appended by kind: int, float, bool,
// string, control, tentative control and nil become the list's typed
// values; tables and indexes are skipped; any other kind is the variant
// error.
void AppendVariantsToCallList(const Component::Lua::GameEngine::ValueVector& values, std::size_t start,
                              Component::Lua::GameEngine::FunctionCallValueList& list);
void AppendVariantsToKickList(const Component::Lua::GameEngine::ValueVector& values, std::size_t start,
                              Component::Lua::GameEngine::FunctionKickValueList& list);

// The same values into a packed block: a control that is an item reference
// packs itself, any other control goes as its actor index; tentative
// controls, tables and indexes are skipped; any other kind is the variant
// error.
void PackVariants(Component::Lua::GameEngine::LuaGameEngine engine,
                  const Component::Lua::GameEngine::ValueVector& values, std::size_t start,
                  NetworkParameterPacker& packer);

}  // namespace Application::Lua::Script::Common
