#pragma once

#include "Component/source/Lua/ErrorHandler.h"

namespace Application::Lua::Script::Common {

// The shared base of the script layer's error handlers; it adds nothing but
// its place in the chain, so clients override only the engine's hooks.
class ErrorHandler : public Component::Lua::GameEngine::ErrorHandler {
 public:
  ErrorHandler() = default;
  ~ErrorHandler() override = default;
};

}  // namespace Application::Lua::Script::Common
