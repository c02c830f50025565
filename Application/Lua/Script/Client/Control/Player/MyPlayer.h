#pragma once

// The control of the local player character: the only player control whose
// 40 hooks take effect. It runs the player's events through its player
// manager (commands of its own, and the talks, emotes, pushes and notices
// of NPCs and directors), asks the server on their behalf, drives the
// screen fade, the loading screen and the four input locks, the lock-on
// target, music, weather, chat and touch attributes, and offers the entry
// points through which server commands and the other controls reach the
// player's events.

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Control/Player/PlayerBase.h"
#include "Application/Lua/Script/Client/Event/EventPlayer.h"
#include "Application/Lua/Script/Client/Event/PlayerEventRequests.h"
#include "Application/Lua/Script/Client/Event/PlayerManager.h"
#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"

namespace Application::Lua::Script::Client {
class CutSceneAccess;
class CutSceneControlList;
}  // namespace Application::Lua::Script::Client

namespace Application::Lua::Script::Client::Control {

class PlayerElementOperations;

// What the local player's control works through; the program wiring makes
// one record per script client and gives it to the class's prototype.
struct MyPlayerServices {
  CutSceneAccess* access = nullptr;
  CutSceneControlList* cutScenes = nullptr;
  PlayerElementOperations* elements = nullptr;
  Packet::ScriptPacketSink* packets = nullptr;
};

class MyPlayer final : public PlayerBase,
                       public Event::EventPlayer,
                       public Event::PlayerEventRequests,
                       public Common::ActorResolver,
                       public Actor::PlayerActorRole {
 public:
  static constexpr std::size_t kCommandBlockSize = 64;
  // Chat log rows of the local chat kinds.
  static constexpr std::uint16_t kSayRow = 1;
  static constexpr std::uint16_t kShoutRow = 2;
  static constexpr std::uint16_t kEmoteRow = 25;

  explicit MyPlayer(const Chara::CharaServices* chara = nullptr, const MyPlayerServices* services = nullptr);
  ~MyPlayer() override;

  // ActorBase and CharaBase.
  void RegisterMethods(const Context&) override {}
  Component::Lua::GameEngine::LuaObject* CreateInstance() override;
  void OnRegistered(Engine engine, const IndividualIndex& index) override;
  void Update(Engine engine, const IndividualIndex& index) override;
  void ApplyPendingSettings(Engine engine, std::unique_ptr<ActorInitializeParameter> settings) override;
  // The player's work sync is the player's kind.
  void RegisterActorWorkSync(Engine engine, IndividualIndex index) override;

  // The hooks.
  void ExecuteCommand(const Parameters& p) override;
  void ExecuteTalk(const Parameters& p) override;
  void ExecuteEmote(const Parameters& p) override;
  void CallServerOnCommand(const Parameters& p) override;
  void DoServerOnCommand(const Parameters& p) const override;
  void CanExecuteCommand(const Parameters& p) const override;
  void CanExecuteTalk(const Parameters& p) const override;
  void CanExecuteEmote(const Parameters& p) const override;
  void CancelCommand(const Parameters& p) const override;
  void CancelTalk(const Parameters& p) const override;
  void CancelNotice(const Parameters& p) const override;
  void CancelEmote(const Parameters& p) const override;
  void CancelPush(const Parameters& p) const override;
  void BreakCommand(const Parameters& p) const override;
  void IsEventPlaying(const Parameters& p) const override;
  void IsCommandPlaying(const Parameters& p) const override;
  void FadeIn(const Parameters& p) override;
  void FadeOut(const Parameters& p) override;
  void WaitForFading(const Parameters& p) const override;
  void IsFading(const Parameters& p) const override;
  void CancelFading(const Parameters& p) const override;
  void FadeInAfterWarp(const Parameters& p) override;
  void Chat(const Parameters& p) const override;
  void LockPlayerControl(const Parameters& p) const override;
  void UnlockPlayerControl(const Parameters& p) const override;
  void IsPlayerControlEnabled(const Parameters& p) const override;
  void LockLockonControl(const Parameters& p) const override;
  void UnlockLockonControl(const Parameters& p) const override;
  void IsLockonControlEnabled(const Parameters& p) const override;
  void LockCameraControl(const Parameters& p) const override;
  void UnlockCameraControl(const Parameters& p) const override;
  void IsCameraControlEnabled(const Parameters& p) const override;
  void SetLockonTarget(const Parameters& p) const override;
  void GetLockonTarget(const Parameters& p) const override;
  void WaitForMapLoaded(const Parameters& p) const override;
  void SetMusic(const Parameters& p) const override;
  void SetWeather(const Parameters& p) const override;
  void GetGMRank(const Parameters& p) const override;
  void SetTouchAttribute(const Parameters& p) override;
  void IsTouching(const Parameters& p) const override;

  // Event::EventPlayer.
  Component::Lua::GameEngine::LuaControlBase* GetPlayerControl() override { return this; }
  IndividualIndex GetPlayerIndex() const override { return index_; }
  Packet::ScriptPacketSender GetPacketSender() const override;
  void ReleaseCutScenes(Engine engine, std::uint16_t thread) override;
  void ClearPendingBlackout(Engine engine, bool blackOut) override;
  bool IsControlInitialized(Component::Lua::GameEngine::LuaControlBase* control) const override;
  const Common::ActorResolver& GetActorResolver() const override { return *this; }
  // Common::ActorResolver: the control exists, and the index is the
  // client's own, or the actor is initialised and no shadow.
  Component::Lua::GameEngine::LuaControlBase* ResolveActor(Engine engine,
                                                           IndividualIndex index) const override;

  // Event::PlayerEventRequests.
  void CallServerOnEvent(Engine engine, Component::Lua::GameEngine::CurrentThread thread,
                         IndividualIndex target, const std::shared_ptr<const Event::Base>& event) override;
  void DoServerOnEvent(Engine engine, IndividualIndex target,
                       const std::shared_ptr<const Event::Base>& event) override;
  void BreakEventThread(std::uint16_t thread, std::uint8_t kind) override;

  // Entry points of the server commands and the other controls.
  void AddCommand(const Text& name, std::uint8_t priority, std::uint8_t blockKind);
  std::shared_ptr<Event::Command> FindCommand(const Text& name) const;
  bool FireAreaPush(Engine engine, IndividualIndex npc, const Text& name, bool inside);
  bool FireTriggerPush(Engine engine, IndividualIndex npc, std::int32_t key, bool inside);
  // The server's answer about an event (routed event 305).
  void OnServerAnswer(std::uint8_t endReason, std::uint8_t eventByte, const Text& name);
  void StartServerOrderEventFunction(IndividualIndex target, const Text& function, std::uint8_t kind,
                                     std::span<const std::uint8_t> block);
  // The server orders one of the player's events (routed event 303).
  void KickClientOrderEvent(Engine engine, IndividualIndex owner, const Text& name, std::uint8_t kind,
                            const Common::EventRequestParameters& pack);
  bool IsEventRunning() const { return manager_ != nullptr && manager_->HasRunningEvent(); }
  std::uint8_t GetRunningEventPriority() const {
    return manager_ != nullptr ? manager_->GetRunningEventPriority() : 0;
  }
  void OnActorRemoved(IndividualIndex actor);
  // Actor::PlayerActorRole: what the elements' actor implementations tell the player.
  void OnTouchEnter(Engine engine, std::uint8_t attribute) override { OnTouch(engine, attribute, true); }
  void OnTouchLeave(Engine engine, std::uint8_t attribute) override { OnTouch(engine, attribute, false); }
  void OnPushAreaEnter(Engine engine, IndividualIndex npc, const Text& name) override {
    FireAreaPush(engine, npc, name, true);
  }
  void OnPushAreaLeave(Engine engine, IndividualIndex npc, const Text& name) override {
    FireAreaPush(engine, npc, name, false);
  }
  void OnPushTriggerEnter(Engine engine, IndividualIndex npc, std::int32_t key) override {
    FireTriggerPush(engine, npc, key, true);
  }
  void OnPushTriggerLeave(Engine engine, IndividualIndex npc, std::int32_t key) override {
    FireTriggerPush(engine, npc, key, false);
  }
  void OnActorRemoved(Engine engine, Component::Lua::GameEngine::LuaControlBase* control) override;
  bool IsCurrentEventOwnerReady(Engine engine) override;
  void KickClientOrderEvent(Engine engine, IndividualIndex eventActor, const Text& name, std::uint8_t kind,
                            IndividualIndex relation, const Actor::EventBlock& block) override;
  void StartServerOrderEventFunction(Engine engine, const Text& function, const Text& eventName,
                                     IndividualIndex target, std::uint8_t kind,
                                     const Actor::EventBlock& block) override;
  void OnEventEndAnswer(Engine engine, Receiver::EndReasonHandler handler, std::uint8_t kind,
                        const Text& name) override;
  bool TakeAfterWarpLock() override;
  // The request to the server for a command: false (nothing sent) when the
  // command's values do not fit the request's 64-byte block.
  bool SendServerOnCommand(Engine engine, const Component::Lua::GameEngine::ValueVector& values,
                           IndividualIndex target, const Event::Command& command) const;

  Event::PlayerManager* GetPlayerManager() const { return manager_.get(); }
  bool IsFadedOut() const { return fadedOut_; }
  bool IsAfterWarpLocked() const { return afterWarpLock_; }
  // The post-warp step lets go of the extra locks and the flags.
  void ClearAfterWarp() {
    afterWarpLock_ = false;
    fadedOut_ = false;
  }

 private:
  // "_chat" with "group": the group control and its 1-based slot.
  void ChatToGroup(const Parameters& p, const Text& sender, const Text& text) const;
  void OnTouch(Engine engine, std::uint8_t attribute, bool entering);
  void Cancel(const Parameters& p, std::uint8_t kind) const;
  void SendEventRequest(Engine engine, IndividualIndex target, const Event::Base& event) const;
  void Report(Engine engine, const char* text) const;
  bool IsUsable(Component::Lua::GameEngine::LuaControlBase* control) const;

  const MyPlayerServices* services_;
  std::unique_ptr<Event::PlayerManager> manager_;
  std::vector<std::unique_ptr<Event::PlayerManager>> retired_;
  std::vector<std::shared_ptr<Event::Command>> commands_;
  std::unique_ptr<std::set<std::uint8_t>[]> touches_;  // [0] on entering, [1] on leaving
  Engine engine_;
  IndividualIndex index_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  IndividualIndex pendingBlackout_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  std::uint8_t gmRank_ = 0;
  bool fadedOut_ = false;
  bool afterWarpLock_ = false;
};

// The warp glue around the input locks: every group locked before a warp
// and unlocked after it, and once more after a warp that "_fadeInAfterWarp"
// locked for.
std::int32_t PreWarp(CutSceneAccess& access);
void PostWarp(CutSceneAccess& access, MyPlayer* player);

}  // namespace Application::Lua::Script::Client::Control
