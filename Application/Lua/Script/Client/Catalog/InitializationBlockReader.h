#pragma once

#include <cstdint>
#include <span>

#include "Application/Lua/Script/Client/Control/ScriptActorResolver.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"

namespace Application::Lua::Script::Client::Catalog {

// Reads an actor's packed initialisation data in its fixed order: the
// module path (text), the start flag and the area flag (Booleans); with the
// area flag the zone name, the area type name (texts) and the area type
// number (int); a flag and, when set, the bound actor; a flag and, when
// set, the GM rank (int, 0 counts as unset); the rest becomes the values of
// the actor's "_onInit", its actors resolved by the client's rule. A block
// whose header values are missing or of another kind is refused.
class PackedInitializationBlockReader final : public InitializationBlockReader {
 public:
  bool Read(Component::Lua::GameEngine::LuaGameEngine engine, std::span<const std::uint8_t> packed,
            ActorInitializationHeader& header,
            Component::Lua::GameEngine::FunctionKickValueList& values) override;

 private:
  Control::ScriptActorResolver resolver_;
};

}  // namespace Application::Lua::Script::Client::Catalog
