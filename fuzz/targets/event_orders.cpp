// The server's event orders of any size into the bound actor implementation
// of the local player, whose player manager is a double that checks what
// reaches it: a start order's names stay within their 32-byte fields, an end
// order's name within the record, and only the player's own orders arrive.
// The first byte picks the order (even: start, odd: end) and whether the
// record is addressed to the player (bit 1); the rest is the record.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace Client = Application::Lua::Script::Client;
using Yorb::Misc::Utf8String;

constexpr std::uint32_t kPlayer = 0xA0100001u;
constexpr std::size_t kNameField = 32;
constexpr std::size_t kEndNameOffset = 9;

std::size_t g_recordSize = 0;

void Require(bool condition) {
  if (!condition) std::abort();
}

// The player's control with a player manager that only checks.
class PlayerDouble final : public Client::Control::ActorBase, public Client::Actor::PlayerActorRole {
 public:
  GE::LuaObject* CreateInstance() override { return new PlayerDouble; }
  void OnTouchEnter(Engine, std::uint8_t) override {}
  void OnTouchLeave(Engine, std::uint8_t) override {}
  void OnPushAreaEnter(Engine, IndividualIndex, const Text&) override {}
  void OnPushAreaLeave(Engine, IndividualIndex, const Text&) override {}
  void OnPushTriggerEnter(Engine, IndividualIndex, std::int32_t) override {}
  void OnPushTriggerLeave(Engine, IndividualIndex, std::int32_t) override {}
  void OnActorRemoved(Engine, Client::Actor::ScriptControl*) override {}
  bool IsCurrentEventOwnerReady(Engine) override { return true; }
  void KickClientOrderEvent(Engine, IndividualIndex, const Text&, std::uint8_t, IndividualIndex,
                            const Client::Actor::EventBlock&) override {}
  void StartServerOrderEventFunction(Engine, const Text& function, const Text& eventName, IndividualIndex,
                                     std::uint8_t, const Client::Actor::EventBlock&) override {
    Require(function.GetByteLength() < kNameField);
    Require(eventName.GetByteLength() < kNameField);
    Require(std::strlen(function.GetBuffer()) == static_cast<std::size_t>(function.GetByteLength()));
  }
  void OnEventEndAnswer(Engine, Client::Receiver::EndReasonHandler, std::uint8_t, const Text& name) override {
    Require(g_recordSize >= kEndNameOffset);
    Require(static_cast<std::size_t>(name.GetByteLength()) <= g_recordSize - kEndNameOffset);
  }
  bool TakeAfterWarpLock() override { return false; }
};

struct World {
  World() {
    engine.Create(false);
    engine.Load(Utf8String("scripts"));
    engine.DefineClass(new PlayerDouble, Utf8String("PlayerDouble"), Utf8String());
    player = engine.CreateInstance(Utf8String("me"), Utf8String("PlayerDouble"), kPlayer);
    engine.SetControlActive(player, true);
    services.commandQueue = &queue;
    services.playerControl = [this] { return player; };
  }
  ~World() { engine.Destroy(); }
  GE::LuaGameEngine engine;
  Client::CommandQueue queue;
  Client::Actor::ActorServices services;
  GE::LuaControlBase* player = nullptr;
};

World& TheWorld() {
  static World world;
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1u << 12) return 0;
  World& world = TheWorld();
  std::vector<std::uint8_t> record(data + 1, data + size);
  if ((data[0] & 2) != 0 && record.size() >= 4) {
    for (std::size_t i = 0; i < 4; ++i) record[i] = static_cast<std::uint8_t>(kPlayer >> (8 * i));
  }
  g_recordSize = record.size();
  Client::Actor::LuaActorImpl bound(world.engine, world.player, &world.services);
  if ((data[0] & 1) == 0)
    bound.ReceiveStartServerOrderEventFunction(record);
  else
    bound.ReceiveEndClientOrderEvent(record);
  // What waits on the queue is applied, as the client's update would.
  for (int i = 0; i < 8 && !world.queue.empty(); ++i) {
    if (world.queue.front()->CheckReady(world.engine) ==
        Client::Command::CommandUpdaterBase::Readiness::kReady)
      world.queue.front()->Update(world.engine);
    world.queue.pop_front();
  }
  world.queue.clear();
  return 0;
}
