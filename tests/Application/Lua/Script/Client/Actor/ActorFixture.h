#pragma once

// A script engine with the actor base and character classes, a character
// whose script logs every callback with its arguments, recording doubles of
// the character element and nameplate, and the bound actor implementation
// over the character.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::Actor::actor_fixture {

using Component::Lua::GameEngine::IndividualIndex;
using Yorb::Misc::Utf8String;

// The character element as the control reaches it: a place, a turning flag,
// running schedulers; and a log of the orders.
class RecordingElements : public Chara::CharaElementOperations {
 public:
  struct State {
    Chara::CharaPlace place;
    bool turning = false;
    std::set<std::int32_t> schedulers;
    std::int32_t mainStat = 0;
    std::uint32_t subStat = 0;
    std::uint8_t subStatMode = 0;
  };
  bool HasElement(IndividualIndex index) const override { return states.count(index) != 0; }
  Chara::CharaPlace GetPositionAndDirection(IndividualIndex index) const override {
    return HasElement(index) ? states.at(index).place : Chara::CharaPlace{};
  }
  void SetPositionAndDirection(IndividualIndex index, const Chara::CharaPlace& place) override {
    Log("place", place.x, place.y, place.z, place.direction);
    if (HasElement(index)) states[index].place = place;
  }
  void TurnTo(IndividualIndex index, float angle) override {
    Log("turnTo", angle);
    if (!HasElement(index) || states[index].place.direction == angle) return;
    states[index].place.direction = angle;
    states[index].turning = true;
  }
  void TurnBack(IndividualIndex) override { Log("turnBack"); }
  bool IsTurning(IndividualIndex index) const override {
    return HasElement(index) && states.at(index).turning;
  }
  void RunCharaScheduler(IndividualIndex, std::int32_t id) override { Log("run", static_cast<float>(id)); }
  void RunCharaSchedulerAgainstTarget(IndividualIndex, std::int32_t id, IndividualIndex,
                                      std::optional<std::uint16_t> parameter) override {
    Log("runAgainst", static_cast<float>(id), parameter ? static_cast<float>(*parameter) : -1.0f);
  }
  bool IsCharaSchedulerRunning(IndividualIndex index, std::int32_t id) const override {
    return HasElement(index) && states.at(index).schedulers.count(id) != 0;
  }
  void LookAtCharacter(IndividualIndex, IndividualIndex, float value) override { Log("lookAt", value); }
  void LookAtCharacterEid(IndividualIndex, IndividualIndex, const Text&, float value) override {
    Log("lookAtEid", value);
  }
  void LookAtPosition(IndividualIndex, float x, float y, float z, float v) override {
    Log("lookAtPos", x, y, z, v);
  }
  void LookAtDirection(IndividualIndex, float a, float b, float c) override { Log("lookAtDir", a, b, c); }
  void CancelLookAt(IndividualIndex) override { Log("cancelLookAt"); }
  void SetGroundOn(IndividualIndex, bool on) override { Log("ground", on ? 1.0f : 0.0f); }
  void SetVisible(IndividualIndex, bool on) override { Log("visible", on ? 1.0f : 0.0f); }
  void SetFloatingOffset(IndividualIndex, float offset) override { floating = offset; }
  float GetFloatingOffset(IndividualIndex) const override { return floating; }
  void SetMapMarker(IndividualIndex, std::int32_t marker, const std::vector<Text>& list) override {
    Log("marker", static_cast<float>(marker), static_cast<float>(list.size()));
  }
  std::int32_t GetMainStat(IndividualIndex index) const override {
    return HasElement(index) ? states.at(index).mainStat : 0;
  }
  std::uint32_t GetSubStat(IndividualIndex index) const override {
    return HasElement(index) ? states.at(index).subStat : 0;
  }
  std::uint8_t GetSubStatMode(IndividualIndex index) const override {
    return HasElement(index) ? states.at(index).subStatMode : 0;
  }
  std::uint16_t GetMotionPack(IndividualIndex) const override { return 0x1234; }
  std::int32_t GetLocation(IndividualIndex) const override { return 7; }

  template <class... Values>
  void Log(const char* what, Values... values) {
    std::string line = what;
    ((line += " " + Number(static_cast<float>(values))), ...);
    orders.push_back(line);
  }
  static std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
  }

  std::map<IndividualIndex, State> states;
  std::vector<std::string> orders;
  float floating = 0.0f;
};

class RecordingNameplates : public Chara::CharaNameplateOperations {
 public:
  void SetMessage(IndividualIndex, std::int32_t line, const Utf8String& text) override {
    messages.push_back(std::to_string(line) + ":" + text.GetBuffer());
  }
  void SetColor(IndividualIndex, std::int32_t, float, float, float, float) override {}
  void SetIcon(IndividualIndex, std::int32_t, std::int32_t, std::int32_t) override {}
  void SetGauge(IndividualIndex, std::int32_t, std::int32_t) override {}
  void SetVisible(IndividualIndex index, bool on) override { visible[index] = on; }
  bool IsVisible(IndividualIndex index) const override {
    return visible.count(index) != 0 && visible.at(index);
  }
  std::vector<std::string> messages;
  std::map<IndividualIndex, bool> visible;
};

// A character with the NPC role that records what the NPC operations get.
class RecordingNpc : public Chara::CharaBase, public NpcActorRole {
 public:
  explicit RecordingNpc(const Chara::CharaServices* services = nullptr,
                        std::vector<std::string>* log = nullptr)
      : CharaBase(services), log_(log) {}
  Component::Lua::GameEngine::LuaObject* CreateInstance() override {
    return new RecordingNpc(GetServices(), log_);
  }
  void OnReactionTriggerEnter(Engine, ScriptControl*, std::int32_t key) override { Put("reactionOn", key); }
  void OnReactionTriggerLeave(Engine, ScriptControl*, std::int32_t key) override { Put("reactionOff", key); }
  void OnBgSchedulerFinished(Engine, std::uint32_t key) override { Put("bgFinished", static_cast<int>(key)); }
  void SetEventStatus(std::string_view name, std::uint8_t kind, std::uint8_t status) override {
    Put(std::string("status ").append(name), kind * 10 + status);
  }
  void AddTalkEvent(const Text& name, std::uint8_t priority, std::uint8_t block) override {
    Put(std::string("talk ") + name.GetBuffer(), priority * 10 + block);
  }
  void AddNoticeEvent(const Text& name, std::uint8_t priority, std::uint8_t block) override {
    Put(std::string("notice ") + name.GetBuffer(), priority * 10 + block);
  }
  void AddEmoteEvent(const Text& name, std::uint8_t, std::uint8_t, std::uint16_t emote) override {
    Put(std::string("emote ") + name.GetBuffer(), emote);
  }
  void AddPushCircle(const Text& name, std::uint8_t, std::uint8_t, bool leave, float, float) override {
    Put(std::string("circle ") + name.GetBuffer(), leave ? 1 : 0);
  }
  void AddPushFan(const Text& name, std::uint8_t, std::uint8_t, bool leave, float, float, float,
                  float) override {
    Put(std::string("fan ") + name.GetBuffer(), leave ? 1 : 0);
  }
  void AddPushTriggerBox(const Text& name, std::uint8_t, std::uint8_t, bool leave, std::uint32_t key,
                         std::uint32_t, std::uint16_t) override {
    Put(std::string("box ") + name.GetBuffer(), static_cast<int>(key) * 10 + (leave ? 1 : 0));
  }

 private:
  void Put(const std::string& what, int value) {
    if (log_ != nullptr) log_->push_back(what + " " + std::to_string(value));
  }
  std::vector<std::string>* log_;
};

class ActorTest : public Component::Lua::GameEngine::engine_fixture::EngineTest {
 protected:
  static constexpr IndividualIndex kHero = 0xA0100001u;

  void SetUp() override {
    EngineTest::SetUp();
    services.elements = &elements;
    services.nameplates = &nameplates;
    ASSERT_NE(engine.DefineClass(new Control::ActorBase, Utf8String("ActorBaseClass"), Utf8String()),
              nullptr);
    ASSERT_NE(engine.DefineClass(new RecordingNpc(&services, &npcLog), Utf8String("CharaBaseClass"),
                                 Utf8String("ActorBaseClass")),
              nullptr);
    // Every callback of the character logs its name and arguments.
    ASSERT_TRUE(Run(R"(
      calls = {}
      local function logger(name)
        return function(self, ...)
          local parts = {}
          for i = 1, select('#', ...) do
            local v = select(i, ...)
            if type(v) == 'actor' then v = 'actor' end
            parts[i] = tostring(v)
          end
          calls[#calls + 1] = name .. '(' .. table.concat(parts, ',') .. ')'
        end
      end
      for _, name in ipairs({'_onChangeActorMainStat', '_onChangeActorExtraStat', '_onChangeNetStatUser',
                             '_onChangeNetStatSystem', '_onChangeSubStatMode', '_onChangeSubStatStatus',
                             '_onChangeAccessibleInServer', '_onUpdateDisplayName', '_onReceiveDataPacket',
                             '_onReceiveTimingPacket', '_onUpdateWork'}) do
        CharaBaseClass[name] = logger(name)
      end
      function CharaBaseClass:go() self:_turnDir(1.0) self:_waitForTurning() done = 'turned' end
      function CharaBaseClass:named() self:_setDisplayName('Init', 1) end
      function Calls() local text = table.concat(calls, ' ') calls = {} return text end
    )"));
    hero = dynamic_cast<RecordingNpc*>(
        engine.CreateInstance(Utf8String("hero"), Utf8String("CharaBaseClass"), kHero));
    ASSERT_NE(hero, nullptr);
    engine.SetControlActive(hero, true);
    elements.states[kHero] = {};
    actorServices.commandQueue = &queue;
    impl = std::make_unique<LuaActorImpl>(engine, hero, &actorServices);
  }
  void TearDown() override {
    impl.reset();
    EngineTest::TearDown();
  }

  // The logged callbacks since the last call.
  std::string Calls() {
    EXPECT_TRUE(Run("last = Calls()"));
    return Text("last");
  }

  RecordingElements elements;
  RecordingNameplates nameplates;
  std::vector<std::string> npcLog;
  Chara::CharaServices services;
  CommandQueue queue;
  ActorServices actorServices;
  RecordingNpc* hero = nullptr;
  std::unique_ptr<LuaActorImpl> impl;
};

}  // namespace Application::Lua::Script::Client::Actor::actor_fixture
