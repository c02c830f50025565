// Server commands of any size and kind into the pending and the bound actor
// implementations: the first byte picks the operation, the rest is its
// payload. The bound one serves a character whose script records its
// callbacks; the pending one keeps what it gets until it is destroyed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace Client = Application::Lua::Script::Client;
using Yorb::Misc::Utf8String;

struct World {
  World() {
    engine.Create(false);
    engine.Load(Utf8String("scripts"));
    engine.DefineClass(new Client::Control::ActorBase, Utf8String("ActorBaseClass"), Utf8String());
    engine.DefineClass(new Client::Chara::CharaBase, Utf8String("CharaBaseClass"),
                       Utf8String("ActorBaseClass"));
    const std::string script =
        "n = 0 for _, f in ipairs({'_onUpdateDisplayName', '_onReceiveDataPacket', '_onReceiveTimingPacket', "
        "'_onChangeActorExtraStat', '_onChangeNetStatUser', '_onChangeNetStatSystem', "
        "'_onChangeSubStatMode', "
        "'_onChangeAccessibleInServer', '_onChangeActorMainStat'}) do "
        "CharaBaseClass[f] = function(self, ...) n = n + select('#', ...) end end";
    engine.RunChunk(script.data(), script.size(), Utf8String("fuzz.lua"));
    control = engine.CreateInstance(Utf8String("c"), Utf8String("CharaBaseClass"), 0xA0100001u);
    engine.SetControlActive(control, true);
    services.commandQueue = &queue;
    services.serverMilliseconds = [] { return std::uint64_t{1'000'000}; };
  }
  ~World() { engine.Destroy(); }
  GE::LuaGameEngine engine;
  Client::CommandQueue queue;
  Client::Actor::ActorServices services;
  GE::LuaControlBase* control = nullptr;
};

World& TheWorld() {
  static World world;
  return world;
}

void Feed(Client::LuaActorImplInterface& impl, std::uint8_t op, std::span<const std::uint8_t> payload) {
  const auto word = [&payload] {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < payload.size() && i < 4; ++i)
      v |= static_cast<std::uint32_t>(payload[i]) << (8 * i);
    return v;
  };
  switch (op % 22) {
    case 0:
      impl.ReceiveSetEventStatus(payload);
      break;
    case 1:
      impl.ReceiveEventConditionRecord(payload);
      break;
    case 2:
      impl.ReceiveSetTalkEventCondition(payload);
      break;
    case 3:
      impl.ReceiveSetNoticeEventCondition(payload);
      break;
    case 4:
      impl.ReceiveSetEmoteEventCondition(payload);
      break;
    case 5:
      impl.ReceiveSetPushEventConditionWithCircle(payload);
      break;
    case 6:
      impl.ReceiveSetPushEventConditionWithFan(payload);
      break;
    case 7:
      impl.ReceiveSetPushEventConditionWithTriggerBox(payload);
      break;
    case 8:
      impl.ReceiveKickClientOrderEvent(payload);
      break;
    case 9:
      impl.ReceiveStartServerOrderEventFunction(payload);
      break;
    case 10:
      impl.ReceiveEndClientOrderEvent(payload);
      break;
    case 11:
      impl.ReceiveUserData(payload);
      break;
    case 12:
      impl.ReceiveSyncMemory(payload);
      break;
    case 13:
      impl.ReceiveSetTargetTime(payload);
      break;
    case 14:
      impl.ReceiveSetDisplayName(payload);
      break;
    case 15:
      impl.ReceiveSendLog(payload);
      break;
    case 16:
      impl.ReceiveChangeActorExtraStat(word());
      break;
    case 17:
      impl.ReceiveChangeActorSubStatModeBorder(static_cast<std::uint8_t>(word()));
      break;
    case 18:
      impl.ReceiveChangeActorSubStatMode(static_cast<std::int32_t>(word() & 0xFF),
                                         static_cast<std::int32_t>(word() >> 8));
      break;
    case 19:
      impl.ReceiveChangeActorSubStatStatus({word() & 0xFF, word() >> 8});
      break;
    case 20:
      impl.ReceiveChangeShadowActorFlag((word() & 1) != 0);
      break;
    default:
      impl.ExecuteDebugCommand(
          Utf8String(reinterpret_cast<const char*>(payload.data()), static_cast<int>(payload.size())));
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1u << 12) return 0;
  World& world = TheWorld();
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  Client::Actor::LuaActorImpl bound(world.engine, world.control, &world.services);
  Feed(bound, data[0], payload);
  {
    Client::NullActorImpl pending(world.engine);
    Feed(pending, data[0], payload);
  }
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
