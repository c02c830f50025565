#pragma once

// The element's side of an element's script actor: what a main-thread
// element that pairs with a script actor calls on it. The script layer sits
// above this one, so the contract lives here and the implementations (the
// pending actor, the bound actor) live in Application/Lua. Payloads are
// typed: byte spans for server commands, fixed-width integers for ids, no
// pointer ever travels in a 32-bit word.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {
class LuaControlBase;
}  // namespace Component::Lua::GameEngine

namespace Application::Main::Element {

class ActorImplHolder;
struct UICommandCondition;

// What Release writes: the element then deletes its implementation (kDone)
// or replaces it with a pending copy (kKeepPending).
enum class ActorReleaseStatus : std::uint8_t { kDone = 0, kKeepPending = 1 };

// A sub-status record of a server command: two 32-bit words.
struct SubStatStatusRecord {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};

class LuaActorImplInterface {
 public:
  using Text = Yorb::Misc::Utf8String;
  using Bytes = std::span<const std::uint8_t>;
  using ScriptControl = Component::Lua::GameEngine::LuaControlBase;

  virtual ~LuaActorImplInterface() = default;

  // State and lifetime.
  virtual bool IsBound() const = 0;
  virtual bool IsReady() const = 0;
  virtual ActorReleaseStatus Release() = 0;
  virtual std::unique_ptr<LuaActorImplInterface> CreatePendingCopy() = 0;
  virtual void Dispose() = 0;
  // The element binds a script control (null: unbinds). The implementation
  // may replace itself in the holder; the caller must not touch `this` after.
  virtual void BindControl(ScriptControl* control, ActorImplHolder& holder) = 0;

  virtual void ExecuteDebugCommand(const Text& text) = 0;

  // Widget commands (the command record is the script's condition).
  virtual void SendUICommandTo(const Text& form, const Text& element, const UICommandCondition& record) = 0;
  virtual void SendUICommand(const Text& element, const UICommandCondition& record) = 0;
  virtual void SendUICommandToWithInt(const Text& form, const Text& element, const UICommandCondition& record,
                                      std::int32_t value) = 0;
  virtual void SendUICommandWithInt(const Text& element, const UICommandCondition& record,
                                    std::int32_t value) = 0;
  virtual void SendUICommandToWithString(const Text& form, const Text& element,
                                         const UICommandCondition& record, const Text& value) = 0;
  virtual void SendUICommandWithString(const Text& element, const UICommandCondition& record,
                                       const Text& value) = 0;
  virtual void SendUICommandToWithTwoInts(const Text& form, const Text& element,
                                          const UICommandCondition& record, std::int32_t first,
                                          std::int32_t second) = 0;
  virtual void SendUICommandWithTwoInts(const Text& element, const UICommandCondition& record,
                                        std::int32_t first, std::int32_t second) = 0;

  // Characters: push areas, reactions, touch, targeting.
  virtual void StartPlayerEventOn(const Text& pushName) = 0;
  virtual void StartPlayerEventOff(const Text& pushName) = 0;
  virtual void ReactionOn(std::uint32_t otherActor, std::int32_t triggerKey) = 0;
  virtual void ReactionOff(std::uint32_t otherActor, std::int32_t triggerKey) = 0;
  virtual void TouchOn(std::uint8_t touch) = 0;
  virtual void TouchOff(std::uint8_t touch) = 0;
  virtual bool CheckTargetable(std::int32_t slot, std::int32_t elementId, std::int32_t currentTarget) = 0;
  virtual void NotifyTargetChanged(std::int32_t slot, std::int32_t elementId) = 0;
  virtual void NotifyTargetDecided(std::int32_t slot, std::int32_t elementId) = 0;

  // Cut scenes.
  virtual void InitializeClip(const Text& previewSetup) = 0;
  virtual void InitializeClipList(const std::vector<std::uint32_t>& personages) = 0;
  virtual void ShowUIClip(const std::uint32_t (&values)[5]) = 0;
  virtual void HideUIClip(std::uint32_t first, std::uint32_t second) = 0;
  virtual void OpenUIClip(const std::uint32_t (&values)[6]) = 0;
  virtual void FinalizeClip(std::uint32_t ended, std::uint32_t value) = 0;
  virtual void PreviewCutScene(const Text& name, std::int32_t number) = 0;
  virtual void NotifyDebug() = 0;
  virtual void PreCutSceneCancel() = 0;
  virtual void PostCutSceneCancel() = 0;
  virtual void NotifyBgSchedulerFinished(std::uint32_t schedulerKey) = 0;
  virtual std::int32_t PreWarp(std::int32_t kind) = 0;
  virtual void PostWarp(std::int32_t kind) = 0;

  // Server commands: the payload bytes of the command.
  virtual void ReceiveSetEventStatus(Bytes payload) = 0;
  virtual void ReceiveEventConditionRecord(Bytes payload) = 0;
  virtual void ReceiveSetTalkEventCondition(Bytes payload) = 0;
  virtual void ReceiveSetNoticeEventCondition(Bytes payload) = 0;
  virtual void ReceiveSetEmoteEventCondition(Bytes payload) = 0;
  virtual void ReceiveSetPushEventConditionWithCircle(Bytes payload) = 0;
  virtual void ReceiveSetPushEventConditionWithFan(Bytes payload) = 0;
  virtual void ReceiveSetPushEventConditionWithTriggerBox(Bytes payload) = 0;
  virtual void ReceiveKickClientOrderEvent(Bytes payload) = 0;
  virtual void ReceiveStartServerOrderEventFunction(Bytes payload) = 0;
  virtual void ReceiveEndClientOrderEvent(Bytes payload) = 0;
  virtual void ReceiveUserData(Bytes payload) = 0;
  virtual void ReceiveSyncMemory(Bytes payload) = 0;
  virtual void ReceiveSetTargetTime(Bytes payload) = 0;
  virtual void ReceiveSetDisplayName(Bytes payload) = 0;
  virtual void ReceiveSendLog(Bytes payload) = 0;
  virtual void ReceiveChangeActorMainStat(std::int32_t newValue, std::int32_t oldValue) = 0;
  virtual void ReceiveChangeActorExtraStat(std::uint32_t word) = 0;
  virtual void ReceiveChangeActorSubStatModeBorder(std::uint8_t border) = 0;
  virtual void ReceiveChangeActorSubStatMode(std::int32_t newValue, std::int32_t oldValue) = 0;
  virtual void ReceiveChangeActorSubStatStatus(const SubStatStatusRecord& record) = 0;
  virtual void ReceiveChangeShadowActorFlag(bool on) = 0;
};

// What owns an element's actor implementation (the element's script link).
class ActorImplHolder {
 public:
  virtual ~ActorImplHolder() = default;
  virtual LuaActorImplInterface* GetActorImpl() const = 0;
  // Takes the new implementation; the one held before is deleted.
  virtual void ReplaceActorImpl(std::unique_ptr<LuaActorImplInterface> impl) = 0;
};

}  // namespace Application::Main::Element
