#pragma once

// A local player as the player's event executor sees it, for the tests,
// fuzz targets and benchmarks that drive the executor without the player's
// control: a given control and index, packets to a given sink, every actor
// initialised and resolved by its control, and the ends of events recorded.

#include <cstdint>
#include <vector>

#include "Application/Lua/Script/Client/Event/EventPlayer.h"
#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace TestSupport {

// Zone packets that go nowhere.
class NullPacketSink : public Application::Lua::Script::Client::Packet::ScriptPacketSink {
 public:
  bool SendZonePacket(const Application::Network::MessageRecord&) override { return true; }
};

class EveryActorResolver : public Application::Lua::Script::Common::ActorResolver {
 public:
  Component::Lua::GameEngine::LuaControlBase* ResolveActor(
      Component::Lua::GameEngine::LuaGameEngine engine,
      Component::Lua::GameEngine::IndividualIndex index) const override {
    return engine.FindControl(index);
  }
};

class EventPlayerDouble : public Application::Lua::Script::Client::Event::EventPlayer {
 public:
  Component::Lua::GameEngine::LuaControlBase* GetPlayerControl() override { return control; }
  Component::Lua::GameEngine::IndividualIndex GetPlayerIndex() const override { return index; }
  Application::Lua::Script::Client::Packet::ScriptPacketSender GetPacketSender() const override {
    return Application::Lua::Script::Client::Packet::ScriptPacketSender(sink != nullptr ? sink : &nullSink,
                                                                        index, 0);
  }
  void ReleaseCutScenes(Component::Lua::GameEngine::LuaGameEngine, std::uint16_t thread) override {
    released.push_back(thread);
  }
  void ClearPendingBlackout(Component::Lua::GameEngine::LuaGameEngine, bool blackOut) override {
    blackouts.push_back(blackOut);
  }
  bool IsControlInitialized(Component::Lua::GameEngine::LuaControlBase*) const override { return true; }
  const Application::Lua::Script::Common::ActorResolver& GetActorResolver() const override {
    return resolver;
  }

  Component::Lua::GameEngine::LuaControlBase* control = nullptr;
  Component::Lua::GameEngine::IndividualIndex index = 0;
  Application::Lua::Script::Client::Packet::ScriptPacketSink* sink = nullptr;
  mutable NullPacketSink nullSink;
  EveryActorResolver resolver;
  std::vector<std::uint16_t> released;
  std::vector<bool> blackouts;
};

}  // namespace TestSupport
