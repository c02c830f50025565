#pragma once

// What the actor implementation needs of the control classes built above
// the character control: the local player, NPCs, directors, widgets, the
// desktop widget, the cut-scene and debug controls, the command groups of
// the user control and the behaviour log. A control takes a role by
// deriving from it; a notice for a role the control lacks changes nothing
// (the elements send them only to controls of those classes).

#include <array>
#include <cstdint>
#include <string_view>

#include "Application/Lua/Script/Client/Receiver/ServerCommandRules.h"
#include "Application/Lua/Script/Client/TextMacro/TextMacroArguments.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Actor {

using Engine = Component::Lua::GameEngine::LuaGameEngine;
using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
using ScriptControl = Component::Lua::GameEngine::LuaControlBase;
using Text = Yorb::Misc::Utf8String;
using EventBlock = std::array<std::uint8_t, 64>;

class PlayerActorRole {
 public:
  virtual ~PlayerActorRole() = default;
  virtual void OnTouchEnter(Engine engine, std::uint8_t touch) = 0;
  virtual void OnTouchLeave(Engine engine, std::uint8_t touch) = 0;
  virtual void OnPushAreaEnter(Engine engine, IndividualIndex npc, const Text& name) = 0;
  virtual void OnPushAreaLeave(Engine engine, IndividualIndex npc, const Text& name) = 0;
  virtual void OnPushTriggerEnter(Engine engine, IndividualIndex npc, std::int32_t key) = 0;
  virtual void OnPushTriggerLeave(Engine engine, IndividualIndex npc, std::int32_t key) = 0;
  // The player manager ends or cancels what involves the control.
  virtual void OnActorRemoved(Engine engine, ScriptControl* control) = 0;
  // Whether the current event's owner (if any) has an initialised control.
  virtual bool IsCurrentEventOwnerReady(Engine engine) = 0;
  virtual void KickClientOrderEvent(Engine engine, IndividualIndex eventActor, const Text& name,
                                    std::uint8_t kind, IndividualIndex relation, const EventBlock& block) = 0;
  virtual void StartServerOrderEventFunction(Engine engine, const Text& function, const Text& eventName,
                                             IndividualIndex target, std::uint8_t kind,
                                             const EventBlock& block) = 0;
  virtual void OnEventEndAnswer(Engine engine, Receiver::EndReasonHandler handler, std::uint8_t kind,
                                const Text& name) = 0;
  // The after-warp lock flag; reading it clears it (and the faded-out flag).
  virtual bool TakeAfterWarpLock() = 0;
};

class NpcActorRole {
 public:
  virtual ~NpcActorRole() = default;
  virtual void OnReactionTriggerEnter(Engine engine, ScriptControl* other, std::int32_t key) = 0;
  virtual void OnReactionTriggerLeave(Engine engine, ScriptControl* other, std::int32_t key) = 0;
  virtual void OnBgSchedulerFinished(Engine engine, std::uint32_t key) = 0;
  // The name is a view of the server's payload, valid only during the call:
  // an NPC compares it with its events' names, and one that keeps it copies it.
  virtual void SetEventStatus(std::string_view name, std::uint8_t kind, std::uint8_t status) = 0;
  virtual void AddTalkEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind) = 0;
  virtual void AddNoticeEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind) = 0;
  virtual void AddEmoteEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind,
                             std::uint16_t emote) = 0;
  virtual void AddPushCircle(const Text& name, std::uint8_t priority, std::uint8_t blockKind,
                             bool fireOnLeave, float a, float b) = 0;
  virtual void AddPushFan(const Text& name, std::uint8_t priority, std::uint8_t blockKind, bool fireOnLeave,
                          float a, float b, float c, float d) = 0;
  virtual void AddPushTriggerBox(const Text& name, std::uint8_t priority, std::uint8_t blockKind,
                                 bool fireOnLeave, std::uint32_t triggerKey, std::uint32_t mapObjectId,
                                 std::uint16_t subId) = 0;
};

class DirectorActorRole {
 public:
  virtual ~DirectorActorRole() = default;
  virtual void AddNoticeEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind) = 0;
};

// A UI command for a widget control: blocking commands run its command
// event, the others its command request.
struct UICommandNotice {
  Text form;
  Text element;
  Text command;
  std::int32_t scriptReference = 0;
  // 0 none, 1 one integer, 2 two integers, 4 text.
  std::int32_t valueKind = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
  Text text;
};

class WidgetActorRole {
 public:
  virtual ~WidgetActorRole() = default;
  virtual void OnUICommand(Engine engine, bool blocking, const UICommandNotice& notice) = 0;
};

class DesktopWidgetRole {
 public:
  virtual ~DesktopWidgetRole() = default;
  virtual bool CheckTargetable(Engine engine, std::int32_t a, std::int32_t b, std::int32_t c) = 0;
  virtual void NotifyTargetChanged(Engine engine, std::int32_t a, std::int32_t b) = 0;
  virtual void NotifyTargetDecided(Engine engine, std::int32_t a, std::int32_t b) = 0;
  virtual void OnPreWarp(Engine engine, std::int32_t kind) = 0;
  virtual void OnPostWarp(Engine engine, std::int32_t kind) = 0;
};

class CutSceneRole {
 public:
  virtual ~CutSceneRole() = default;
  virtual void OnPreviewSetupClip(Engine engine, const Text& setup) = 0;
  virtual void OnInitializationClip(Engine engine, const std::vector<std::uint32_t>& personages) = 0;
  virtual void OnShowUIClip(Engine engine, const std::uint32_t (&values)[5]) = 0;
  virtual void OnHideUIClip(Engine engine, std::uint32_t first, std::uint32_t second) = 0;
  virtual void OnOpenUIClip(Engine engine, const std::uint32_t (&values)[6]) = 0;
  virtual void OnEndCut(Engine engine, std::uint32_t ended, std::uint32_t value) = 0;
};

class DebugRole {
 public:
  virtual ~DebugRole() = default;
  virtual void CancelCutScenePreview(Engine engine) = 0;
};

// The four player command groups of the user control, locked and unlocked
// together.
class CommandGroupLock {
 public:
  virtual ~CommandGroupLock() = default;
  virtual std::int32_t LockAllCommandGroups() = 0;
  virtual void UnlockAllCommandGroups() = 0;
};

// The behaviour log as the send-log command writes to it.
class BehaviorLogSink {
 public:
  virtual ~BehaviorLogSink() = default;
  virtual void LogCharacterRecord(Engine engine, ScriptControl* character, IndividualIndex owner,
                                  std::uint16_t row, std::uint16_t category,
                                  const TextMacro::TextMacroArguments& arguments) = 0;
  virtual void LogWithSourceCharacter(Engine engine, ScriptControl* character, IndividualIndex owner,
                                      std::uint16_t row, std::uint16_t category,
                                      const TextMacro::TextMacroArguments& arguments) = 0;
  virtual void LogWithSourceNameId(Engine engine, std::int32_t nameId, IndividualIndex owner,
                                   std::uint16_t row, std::uint16_t category,
                                   const TextMacro::TextMacroArguments& arguments) = 0;
  virtual void LogWithSourceText(Engine engine, const Text& source, IndividualIndex owner, std::uint16_t row,
                                 std::uint16_t category, const TextMacro::TextMacroArguments& arguments) = 0;
  virtual void LogWithoutSource(Engine engine, IndividualIndex owner, std::uint16_t row,
                                std::uint16_t category, const TextMacro::TextMacroArguments& arguments) = 0;
  // Whether the control is the world master (its lines are kept apart).
  virtual bool IsWorldMaster(ScriptControl* control) const = 0;
  // Whether a group id names a valid group.
  virtual bool IsGroupValid(std::uint64_t groupId) const = 0;
};

}  // namespace Application::Lua::Script::Client::Actor
