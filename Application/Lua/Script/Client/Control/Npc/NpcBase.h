#pragma once

// The control of a non-player character ("NpcBaseClass"): the NPC's event
// conditions (talk, emote, push and notice events the server sets up and
// switches), the requests that ask the server to run one of them for the
// local player, the binding to a map object with its background
// schedulers, reaction trigger boxes and map markers with texts.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Event/EventDefinitions.h"
#include "Application/Lua/Script/Client/Event/NoticeEventSource.h"
#include "Application/Lua/Script/Client/Event/WaitingCheckers.h"

namespace Application::Lua::Script::Client::Control {

class NpcElementOperations;
class ReactionTriggerList;

class NpcBase : public Chara::CharaBase, public Event::NoticeEventSource, public Actor::NpcActorRole {
 public:
  template <class T>
  using EventList = std::vector<std::shared_ptr<T>>;
  using ScriptControlPointer = Component::Lua::GameEngine::LuaControlBase*;
  static constexpr std::size_t kInitialRoom = 16;

  // The wait of "_waitForBgSchedulerFinished": resumes once the scheduler
  // of its key finished.
  class BgSchedulerResumeChecker final : public Event::LinkedResumeChecker {
   public:
    void Check(std::int32_t& status, Engine, Component::Lua::GameEngine::LuaThreadRef) override;
    void Finish() { finished_ = true; }

   private:
    bool finished_ = false;
  };

  explicit NpcBase(const Chara::CharaServices* services = nullptr,
                   NpcElementOperations* npcElements = nullptr);
  ~NpcBase() override;

  // ActorBase and CharaBase.
  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override;
  void SetMapMarker(const Parameters& p) override;
  void OnRegistered(Engine engine, const IndividualIndex& index) override;

  // The key of a four-character code: its first four bytes in memory order,
  // the first the least significant; a shorter code's missing bytes are 0.
  static std::uint32_t KeyOfCode(const Text& code);

  // What the server commands and the local player's events call.
  // Actor::NpcActorRole: the server's condition commands and the element's notices.
  void SetEventStatus(std::string_view name, std::uint8_t kind, std::uint8_t status) override;
  void AddTalkEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind) override;
  void AddEmoteEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind,
                     std::uint16_t emote) override;
  void AddNoticeEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind) override;
  void AddPushCircle(const Text& name, std::uint8_t priority, std::uint8_t blockKind, bool fireOnLeave,
                     float c1, float c2) override;
  void AddPushFan(const Text& name, std::uint8_t priority, std::uint8_t blockKind, bool fireOnLeave, float f1,
                  float f2, float f3, float f4) override;
  void AddPushTriggerBox(const Text& name, std::uint8_t priority, std::uint8_t blockKind, bool fireOnLeave,
                         std::uint32_t key, std::uint32_t m1, std::uint16_t m2) override;
  void OnReactionTriggerEnter(Engine engine, ScriptControlPointer other, std::int32_t key) override;
  void OnReactionTriggerLeave(Engine engine, ScriptControlPointer other, std::int32_t key) override;
  void OnBgSchedulerFinished(Engine, std::uint32_t key) override { OnBgSchedulerFinished(key); }
  std::shared_ptr<Event::Talk> FindTalkEventToExecute() const;
  std::shared_ptr<Event::Emote> FindEmoteEventToExecute(std::int32_t emote) const;
  std::shared_ptr<Event::Talk> FindTalkEvent(const Text& name) const;
  std::shared_ptr<Event::Emote> FindEmoteEvent(const Text& name) const;
  std::shared_ptr<Event::Push> FindPushEvent(const Text& name) const;
  std::shared_ptr<Event::Notice> FindNoticeEvent(const Text& name) const override;
  std::shared_ptr<Event::Push> FindAreaPushToFire(const Text& name, std::uint8_t inside) const;
  void SetTriggerPushInside(std::int32_t key, std::uint8_t inside);
  std::shared_ptr<Event::Push> FindTriggerPushToFire(std::int32_t key, std::uint8_t inside) const;
  void OnBgSchedulerFinished(std::uint32_t key);
  void OnReactionTriggerEnter(Engine engine, std::uint32_t key, IndividualIndex character);
  void OnReactionTriggerLeave(Engine engine, std::uint32_t key, IndividualIndex character);
  // Threads that wait for the scheduler of the key now.
  std::size_t GetBgSchedulerWaitCount(std::uint32_t key) const;
  bool IsBgSchedulerPending(std::uint32_t key) const;

  // Glue of the script methods.
  void CallServerOnTalk(const Parameters& p);
  void CallServerOnEmote(const Parameters& p);
  void CallServerOnPush(const Parameters& p);
  void DoServerOnTalk(const Parameters& p);
  void DoServerOnEmote(const Parameters& p);
  void DoServerOnPush(const Parameters& p);
  void BreakTalk(const Parameters& p);
  void BreakEmote(const Parameters& p);
  void BreakPush(const Parameters& p);
  void BreakNotice(const Parameters& p);
  void IsTalkable(const Parameters& p);
  void IsEmotable(const Parameters& p);
  void IsPushable(const Parameters& p);
  void InitAsMapObj(const Parameters& p);
  void IsMapObj(const Parameters& p);
  void RunBgScheduler(const Parameters& p);
  void RunBgSchedulerFromMidstream(const Parameters& p);
  void WaitForBgSchedulerFinished(const Parameters& p);
  void IsPushing(const Parameters& p);
  void SetReactionTriggerBox(const Parameters& p);

 private:
  std::shared_ptr<const Event::Base> FindByKind(std::uint8_t kind, const Text& name) const;
  void RequestServer(const Parameters& p, std::uint8_t kind, bool wait);
  void Break(const Parameters& p, std::uint8_t kind);
  void RunScheduler(const Parameters& p, std::int32_t milliseconds);
  void BindToMapObject(std::int32_t first, std::int32_t second);

  NpcElementOperations* npcElements_;
  // The NPC's own index, taken from the calls that bind it.
  IndividualIndex boundIndex_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  EventList<Event::Talk> talkEvents_;
  EventList<Event::Emote> emoteEvents_;
  EventList<Event::Push> pushEvents_;
  EventList<Event::Notice> noticeEvents_;
  std::unique_ptr<ReactionTriggerList> reactionTriggers_;
  // Every thread waiting per scheduler key; a key is pending from its run
  // until its finish notice.
  std::unique_ptr<std::map<std::uint32_t, Event::WaitingCheckers>> bgSchedulerWaits_;
};

}  // namespace Application::Lua::Script::Client::Control
