#pragma once

namespace Component::Lua::GameEngine {

// The empty root of the engine's own classes.
class LgeBase {};

}  // namespace Component::Lua::GameEngine
