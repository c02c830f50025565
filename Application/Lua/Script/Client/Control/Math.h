#pragma once

#include <cstdint>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Client::Control {

// The control behind the script class "Math" (the process-wide instance
// "math"): pseudo-random integers and floats in a range, from the control's
// own generator state or from a seed the script carries itself, so that a
// script can reproduce a sequence.
class Math final : public ActorBase, public Component::Lua::GameEngine::LuaGlobalTentativeControlBase {
 public:
  // Seeded with the calendar time's whole seconds (low 32 bits).
  Math();
  explicit Math(std::uint32_t seed) : seed_(seed) {}

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new Math(); }

  std::uint32_t GetSeed() const { return seed_; }

  // Glue of the script methods.
  void RandomInteger(const Parameters& p);
  void RandomFloat(const Parameters& p);
  void RandomIntegerWithSeed(const Parameters& p);
  void RandomFloatWithSeed(const Parameters& p);

 private:
  std::uint32_t seed_;
};

}  // namespace Application::Lua::Script::Client::Control
