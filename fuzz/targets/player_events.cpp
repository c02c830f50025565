// The server's event conditions, orders and answers (routed events 302, 363,
// 303, 304 and 305) of any size, read with the receivers' length checks and
// applied to the local player's event executor on a real script engine,
// between engine updates. Input: records of a selector byte, a length byte
// and that many payload bytes (cut at the input's end). Nothing may fault;
// the executor keeps at most one running and one queued blocking event.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Event/EventPlayer.h"
#include "Application/Lua/Script/Client/Event/PlayerManager.h"
#include "Application/Lua/Script/Client/Receiver/RoutedEventPayloads.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "tests/support/EventPlayerDouble.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace Event = Application::Lua::Script::Client::Event;
namespace Receiver = Application::Lua::Script::Client::Receiver;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kPlayerIndex = 0xA0100001u;
constexpr GE::IndividualIndex kNpcIndex = 0xA0200001u;
constexpr std::size_t kDefinitionLimit = 16;

class StillClock : public GE::EngineClock {
 public:
  std::uint32_t Milliseconds() override { return 1; }
  std::uint64_t Microseconds() override { return 0; }
  std::int64_t Seconds() override { return 0; }
};

Event::PlayerManager* g_manager = nullptr;

class Actor : public GE::LuaControlBase {
 public:
  void RegisterMethods(const GE::RegistrationContext& context) override {
    GE::AddMethod<Actor>(context, "askServer", &Actor::AskServer, {}, {});
  }
  GE::LuaObject* CreateInstance() override { return new Actor; }
  void OnRegistered(GE::LuaGameEngine, const GE::IndividualIndex&) override {}
  void AskServer(const GE::ExecuteParameters& p) {
    if (g_manager == nullptr) return;
    Event::ClientOrderEventWaitingResumeChecker* checker = g_manager->TakeWaitChecker();
    if (checker == nullptr) return;
    g_manager->SetWaitChecker(checker);
    GE::CurrentThread(p.thread).Wait(checker);
  }
};

// The definitions the conditions set up, found by name and kind.
std::shared_ptr<const Event::Base> Find(const std::vector<std::shared_ptr<const Event::Base>>& definitions,
                                        const Utf8String& name, std::uint8_t kind) {
  for (const auto& definition : definitions)
    if (definition->IsKind(kind) && definition->name == name) return definition;
  return nullptr;
}

void Apply(GE::LuaGameEngine engine, Event::PlayerManager& manager,
           std::vector<std::shared_ptr<const Event::Base>>& definitions, std::uint8_t selector,
           Receiver::PayloadBytes payload) {
  switch (selector % 8) {
    case 0:
    case 1: {
      const std::uint32_t type =
          selector % 8 == 0 ? Receiver::kSetTalkEventCondition : Receiver::kSetNoticeEventCondition;
      const auto condition = Receiver::ReadEventCondition(type, payload);
      if (!condition || definitions.size() >= kDefinitionLimit) return;
      const bool blocking = condition->blockKind == Event::kBlockingKind;
      if (type == Receiver::kSetTalkEventCondition)
        definitions.push_back(blocking
                                  ? std::shared_ptr<const Event::Base>(std::make_shared<Event::TalkBlock>(
                                        condition->name, condition->priority))
                                  : std::make_shared<Event::TalkNonBlock>(condition->name));
      else
        definitions.push_back(blocking
                                  ? std::shared_ptr<const Event::Base>(std::make_shared<Event::NoticeBlock>(
                                        condition->name, condition->priority))
                                  : std::make_shared<Event::NoticeNonBlock>(condition->name));
      return;
    }
    case 2: {
      const auto order = Receiver::ReadKickClientOrder(payload);
      if (!order) return;
      const auto definition = Find(definitions, order->eventName, order->eventKind);
      if (definition == nullptr) return;
      const Application::Lua::Script::Common::EventRequestParameters pack(
          GE::kInvalidIndividualIndex, order->block.data(), static_cast<std::uint32_t>(order->block.size()));
      manager.ExecuteServerOrderedEvent(definition, kNpcIndex, pack);
      return;
    }
    case 3: {
      const auto order = Receiver::ReadStartServerOrder(payload);
      if (!order) return;
      manager.StartServerOrderEventFunction(order->target, order->functionName, order->block);
      return;
    }
    case 4: {
      const auto answer = Receiver::ReadEndClientOrder(payload);
      if (answer) manager.OnServerAnswer(answer->endReason, answer->eventKind, answer->eventName);
      return;
    }
    case 5:
      // A client-side talk of a definition by position.
      if (!payload.empty() && !definitions.empty())
        manager.ExecuteTalkEvent(definitions[payload[0] % definitions.size()], kNpcIndex);
      return;
    case 6:
      if (!payload.empty()) manager.OnActorRemoved(payload[0] % 2 ? kNpcIndex : kPlayerIndex);
      return;
    default:
      engine.Update();
      manager.Update();
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StillClock clock;
  GE::LuaGameEngine engine;
  engine.Create(false);
  engine.SetClock(&clock);
  engine.Load(Utf8String("scripts"));
  engine.DefineClass(new Actor, Utf8String("Actor"), Utf8String());
  TestSupport::EventPlayerDouble player;
  player.index = kPlayerIndex;
  player.control = engine.CreateInstance(Utf8String("player"), Utf8String("Actor"), kPlayerIndex);
  GE::LuaControlBase* npc = engine.CreateInstance(Utf8String("npc"), Utf8String("Actor"), kNpcIndex);
  engine.SetControlActive(player.control, true);
  engine.SetControlActive(npc, true);
  const char text[] =
      "function npc:_onTalkEvent(p, name) self:askServer() end "
      "function npc:_onTalkRequest(p, name) end "
      "function npc:fn(a, b) return a, b end";
  engine.RunChunk(text, sizeof text - 1, Utf8String("fuzz.lua"));
  {
    std::vector<std::shared_ptr<const Event::Base>> definitions;
    Event::PlayerManager manager(engine, player);
    g_manager = &manager;
    std::size_t at = 0;
    while (at + 2 <= size) {
      const std::uint8_t selector = data[at];
      const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
      Apply(engine, manager, definitions, selector, Receiver::PayloadBytes(data + at + 2, length));
      at += 2 + length;
    }
    engine.Update();
    manager.Update();
    if (manager.GetNonBlockCount() > 8) std::abort();
    g_manager = nullptr;
  }
  engine.Destroy();
  return 0;
}
