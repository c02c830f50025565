#pragma once

// The bound actor implementation of an element whose script control
// exists: every element notice becomes at once a script callback on the
// control (through the control's role), a server-command receiver applied
// to it or queued on the command-updater queue, or nothing (the notices
// only the pending implementation serves).

#include <memory>

#include "Application/Lua/Script/Client/Actor/ActorServices.h"
#include "Application/Lua/Script/Client/Actor/ServerCommandReceivers.h"
#include "Application/Lua/Script/Client/Command/ServerCommand.h"
#include "Application/Lua/Script/Client/Core/LuaActorImplInterface.h"

namespace Application::Lua::Script::Client {
class ControlCatalog;
}  // namespace Application::Lua::Script::Client

namespace Application::Lua::Script::Client::Actor {

class LuaActorImpl final : public Client::LuaActorImplInterface {
 public:
  using Bytes = Main::Element::LuaActorImplInterface::Bytes;
  using Condition = Main::Element::UICommandCondition;

  // The services outlive every implementation (the script client owns them).
  LuaActorImpl(Engine engine, ScriptControl* control, const ActorServices* services);
  ~LuaActorImpl() override;

  ScriptControl* GetControl() const { return control_; }

  // Client::LuaActorImplInterface.
  void SetEngine(Engine engine) override { engine_ = engine; }
  bool IsBound() const override { return true; }
  bool IsReady() const override { return true; }
  Main::Element::ActorReleaseStatus Release() override;
  std::unique_ptr<Main::Element::LuaActorImplInterface> CreatePendingCopy() override;
  void Dispose() override;
  void BindControl(ScriptControl* control, Main::Element::ActorImplHolder& holder) override;
  void ExecuteDebugCommand(const Text& text) override;
  void SendUICommandTo(const Text& form, const Text& element, const Condition& record) override;
  void SendUICommand(const Text& element, const Condition& record) override;
  void SendUICommandToWithInt(const Text& form, const Text& element, const Condition& record,
                              std::int32_t value) override;
  void SendUICommandWithInt(const Text& element, const Condition& record, std::int32_t value) override;
  void SendUICommandToWithString(const Text& form, const Text& element, const Condition& record,
                                 const Text& value) override;
  void SendUICommandWithString(const Text& element, const Condition& record, const Text& value) override;
  void SendUICommandToWithTwoInts(const Text& form, const Text& element, const Condition& record,
                                  std::int32_t first, std::int32_t second) override;
  void SendUICommandWithTwoInts(const Text& element, const Condition& record, std::int32_t first,
                                std::int32_t second) override;
  void StartPlayerEventOn(const Text& pushName) override;
  void StartPlayerEventOff(const Text& pushName) override;
  void ReactionOn(std::uint32_t otherActor, std::int32_t triggerKey) override;
  void ReactionOff(std::uint32_t otherActor, std::int32_t triggerKey) override;
  void TouchOn(std::uint8_t touch) override;
  void TouchOff(std::uint8_t touch) override;
  bool CheckTargetable(std::int32_t slot, std::int32_t elementId, std::int32_t currentTarget) override;
  void NotifyTargetChanged(std::int32_t slot, std::int32_t elementId) override;
  void NotifyTargetDecided(std::int32_t slot, std::int32_t elementId) override;
  void InitializeClip(const Text& previewSetup) override;
  void InitializeClipList(const std::vector<std::uint32_t>& personages) override;
  void ShowUIClip(const std::uint32_t (&values)[5]) override;
  void HideUIClip(std::uint32_t first, std::uint32_t second) override;
  void OpenUIClip(const std::uint32_t (&values)[6]) override;
  void FinalizeClip(std::uint32_t ended, std::uint32_t value) override;
  void PreviewCutScene(const Text&, std::int32_t) override {}
  void NotifyDebug() override;
  void PreCutSceneCancel() override;
  void PostCutSceneCancel() override;
  void NotifyBgSchedulerFinished(std::uint32_t schedulerKey) override;
  std::int32_t PreWarp(std::int32_t kind) override;
  void PostWarp(std::int32_t kind) override;
  void ReceiveSetEventStatus(Bytes payload) override;
  // Conditions reach a control only while the pending implementation holds
  // the element: after binding they are dropped.
  void ReceiveEventConditionRecord(Bytes) override {}
  void ReceiveSetTalkEventCondition(Bytes) override {}
  void ReceiveSetNoticeEventCondition(Bytes) override {}
  void ReceiveSetEmoteEventCondition(Bytes) override {}
  void ReceiveSetPushEventConditionWithCircle(Bytes) override {}
  void ReceiveSetPushEventConditionWithFan(Bytes) override {}
  void ReceiveSetPushEventConditionWithTriggerBox(Bytes) override {}
  void ReceiveKickClientOrderEvent(Bytes payload) override;
  void ReceiveStartServerOrderEventFunction(Bytes payload) override;
  void ReceiveEndClientOrderEvent(Bytes payload) override;
  void ReceiveUserData(Bytes payload) override;
  void ReceiveSyncMemory(Bytes payload) override;
  void ReceiveSetTargetTime(Bytes payload) override;
  void ReceiveSetDisplayName(Bytes payload) override;
  // The routed event's type (4 bytes, little-endian), then its payload.
  void ReceiveSendLog(Bytes payload) override;
  void ReceiveChangeActorMainStat(std::int32_t newValue, std::int32_t oldValue) override;
  void ReceiveChangeActorExtraStat(std::uint32_t word) override;
  void ReceiveChangeActorSubStatModeBorder(std::uint8_t border) override;
  void ReceiveChangeActorSubStatMode(std::int32_t newValue, std::int32_t oldValue) override;
  // first: the slot (0-19), second: the status id.
  void ReceiveChangeActorSubStatStatus(const Main::Element::SubStatStatusRecord& record) override;
  void ReceiveChangeShadowActorFlag(bool on) override;

 private:
  void SendUICommandFor(const Text& form, const Text& element, const Condition& record, std::int32_t kind,
                        std::int32_t first, std::int32_t second, const Text& text);
  ScriptControl* PlayerControl() const;
  void CallDesktop(const char* name);
  // A server command applied at once (its kind picks the receiver).
  void Apply(Command::ServerCommandKind kind, Bytes payload);

  // The control's roles, found once when the control is bound: notices
  // are frequent, the control's class never changes.
  void FindRoles();

  Engine engine_;
  ScriptControl* control_;
  const ActorServices* services_;
  PlayerActorRole* player_ = nullptr;
  WidgetActorRole* widget_ = nullptr;
  DesktopWidgetRole* desktop_ = nullptr;
  CutSceneRole* cutScene_ = nullptr;
  ControlRoles roles_;
};

// Puts the bound implementation's maker and the server-command receivers
// into the catalog; the services outlive the catalog's use of them.
void InstallActorImplementation(ControlCatalog& catalog, const ActorServices* services);

// The bound implementation's maker for the client's control catalog.
std::unique_ptr<Client::LuaActorImplInterface> MakeLuaActorImpl(const ActorServices* services, Engine engine,
                                                                ScriptControl* control);

}  // namespace Application::Lua::Script::Client::Actor
