// The server's event conditions, orders and answers (routed events 302, 363,
// 364, 367, 368, 373, 310, 303, 304 and 305) of any size, read with the
// receivers' length checks and applied, as the actor implementation applies
// them, to an NPC's and the local player's controls on a real script engine
// between engine updates; plus the player's own talks, pushes and actor
// removals. Input: records of a selector byte, a length byte and that many
// payload bytes (cut at the input's end). Nothing may fault; the player's
// executor keeps at most eight non-blocking events.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"
#include "Application/Lua/Script/Client/Control/Player/MyPlayer.h"
#include "Application/Lua/Script/Client/Receiver/RoutedEventPayloads.h"
#include "Application/Lua/Script/Client/Receiver/ServerCommandRules.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "tests/support/EventPlayerDouble.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace Control = Application::Lua::Script::Client::Control;
namespace Receiver = Application::Lua::Script::Client::Receiver;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kPlayerIndex = 0xA0100001u;
constexpr GE::IndividualIndex kNpcIndex = 0xA0200001u;
constexpr std::size_t kConditionLimit = 64;

class StillClock : public GE::EngineClock {
 public:
  std::uint32_t Milliseconds() override { return 1; }
  std::uint64_t Microseconds() override { return 0; }
  std::int64_t Seconds() override { return 0; }
};

Application::Lua::Script::Client::Actor::EventBlock BlockOf(const std::array<std::uint8_t, 64>& block) {
  Application::Lua::Script::Client::Actor::EventBlock out{};
  std::copy(block.begin(), block.end(), out.begin());
  return out;
}

struct Session {
  GE::LuaGameEngine engine;
  Control::MyPlayer* player = nullptr;
  Control::NpcBase* npc = nullptr;
  std::size_t conditions = 0;
};

void Apply(Session& s, std::uint8_t selector, Receiver::PayloadBytes payload) {
  Application::Lua::Script::Client::Actor::NpcActorRole& npc = *s.npc;
  Application::Lua::Script::Client::Actor::PlayerActorRole& player = *s.player;
  const bool room = s.conditions < kConditionLimit;
  switch (selector % 12) {
    case 0:
    case 1: {
      const std::uint32_t type =
          selector % 12 == 0 ? Receiver::kSetTalkEventCondition : Receiver::kSetNoticeEventCondition;
      const auto condition = Receiver::ReadEventCondition(type, payload);
      if (!condition || !room) return;
      ++s.conditions;
      if (type == Receiver::kSetTalkEventCondition)
        npc.AddTalkEvent(condition->name, condition->priority, condition->blockKind);
      else
        npc.AddNoticeEvent(condition->name, condition->priority, condition->blockKind);
      return;
    }
    case 2: {
      const auto emote = Receiver::ReadEmoteCondition(payload);
      if (!emote || !room) return;
      ++s.conditions;
      npc.AddEmoteEvent(emote->name, emote->priority, emote->blockKind, emote->emoteNumber);
      return;
    }
    case 3: {
      const auto circle = Receiver::ReadPushCircle(payload);
      if (!circle || !room) return;
      ++s.conditions;
      npc.AddPushCircle(circle->name, circle->priority, circle->blockKind, circle->flags.fireOnLeave != 0,
                        circle->a, circle->b);
      return;
    }
    case 4: {
      const auto box = Receiver::ReadPushTriggerBox(payload);
      if (!box || !room) return;
      ++s.conditions;
      npc.AddPushTriggerBox(box->name, box->priority, box->blockKind, box->flags.fireOnLeave != 0,
                            box->triggerKey, box->mapObjectId, box->mapObjectSubId);
      return;
    }
    case 5: {
      const auto status = Receiver::ViewEventStatus(payload);
      if (status) npc.SetEventStatus(status->name, status->kind, status->status);
      return;
    }
    case 6: {
      const auto order = Receiver::ReadKickClientOrder(payload);
      if (order)
        player.KickClientOrderEvent(s.engine, kNpcIndex, order->eventName, order->eventKind, order->second,
                                    BlockOf(order->block));
      return;
    }
    case 7: {
      const auto order = Receiver::ReadStartServerOrder(payload);
      if (order)
        player.StartServerOrderEventFunction(s.engine, order->functionName, order->eventName, order->target,
                                             order->eventKind, BlockOf(order->block));
      return;
    }
    case 8: {
      const auto answer = Receiver::ReadEndClientOrder(payload);
      if (answer)
        player.OnEventEndAnswer(s.engine, Receiver::HandlerOfEndReason(answer->endReason, answer->eventKind),
                                answer->eventKind, answer->eventName);
      return;
    }
    case 9:
      // The player's own side: talks, pushes crossing areas and boxes, a removal.
      if (payload.size() < 2) return;
      switch (payload[0] % 4) {
        case 0:
          s.engine.RunChunk("me:_executeTalk(npc)", 20, Utf8String("fuzz.lua"));
          return;
        case 1:
          player.OnPushTriggerEnter(s.engine, kNpcIndex, payload[1]);
          return;
        case 2:
          player.OnPushTriggerLeave(s.engine, kNpcIndex, payload[1]);
          return;
        default:
          player.OnActorRemoved(s.engine,
                                payload[1] % 2 ? static_cast<GE::LuaControlBase*>(s.npc) : s.player);
          return;
      }
    case 10:
      if (!payload.empty()) npc.OnBgSchedulerFinished(s.engine, payload[0]);
      return;
    default:
      s.engine.Update();
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StillClock clock;
  Session s;
  s.engine.Create(false);
  s.engine.SetClock(&clock);
  s.engine.Load(Utf8String("scripts"));
  TestSupport::NullPacketSink sink;
  Control::MyPlayerServices services;
  services.packets = &sink;
  s.engine.DefineClass(new Control::MyPlayer(nullptr, &services), Utf8String("MyPlayer"), Utf8String());
  s.engine.DefineClass(new Control::NpcBase, Utf8String("NpcBaseClass"), Utf8String());
  s.player = dynamic_cast<Control::MyPlayer*>(
      s.engine.CreateInstance(Utf8String("me"), Utf8String("MyPlayer"), kPlayerIndex));
  s.npc = dynamic_cast<Control::NpcBase*>(
      s.engine.CreateInstance(Utf8String("npc"), Utf8String("NpcBaseClass"), kNpcIndex));
  if (s.player == nullptr || s.npc == nullptr) std::abort();
  for (Control::ActorBase* actor :
       {static_cast<Control::ActorBase*>(s.player), static_cast<Control::ActorBase*>(s.npc)}) {
    s.engine.SetControlActive(actor, true);
    actor->SetInitialized(true);
  }
  const char text[] =
      "function npc:_onTalkEvent(p, name) p:_cancelTalk(name, nil) end "
      "function npc:_onTalkRequest(p, name) end "
      "function npc:_onPushEvent(p, name) end "
      "function npc:fn(a, b) return a, b end "
      "function npc:_onEventCancel() end";
  s.engine.RunChunk(text, sizeof text - 1, Utf8String("fuzz.lua"));
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::uint8_t selector = data[at];
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    Apply(s, selector, Receiver::PayloadBytes(data + at + 2, length));
    at += 2 + length;
  }
  s.engine.Update();
  if (s.player->GetPlayerManager() == nullptr || s.player->GetPlayerManager()->GetNonBlockCount() > 8)
    std::abort();
  s.engine.Destroy();
  return 0;
}
