#pragma once

#include <cstdint>
#include <vector>

#include "Application/Lua/Script/Client/Core/LuaActorImplInterface.h"

namespace Application::Lua::Script::Client {

// The script side's actor with every element notice and server command
// heard and dropped (a targetable check answers yes, a warp 0): the base of
// the actors that act on only some of them.
class QuietActorImpl : public LuaActorImplInterface {
 public:
  void Dispose() override {}
  void ExecuteDebugCommand(const Text&) override {}
  void SendUICommandTo(const Text&, const Text&, const Main::Element::UICommandCondition&) override {}
  void SendUICommand(const Text&, const Main::Element::UICommandCondition&) override {}
  void SendUICommandToWithInt(const Text&, const Text&, const Main::Element::UICommandCondition&,
                              std::int32_t) override {}
  void SendUICommandWithInt(const Text&, const Main::Element::UICommandCondition&, std::int32_t) override {}
  void SendUICommandToWithString(const Text&, const Text&, const Main::Element::UICommandCondition&,
                                 const Text&) override {}
  void SendUICommandWithString(const Text&, const Main::Element::UICommandCondition&, const Text&) override {}
  void SendUICommandToWithTwoInts(const Text&, const Text&, const Main::Element::UICommandCondition&,
                                  std::int32_t, std::int32_t) override {}
  void SendUICommandWithTwoInts(const Text&, const Main::Element::UICommandCondition&, std::int32_t,
                                std::int32_t) override {}
  void StartPlayerEventOn(const Text&) override {}
  void StartPlayerEventOff(const Text&) override {}
  void ReactionOn(std::uint32_t, std::int32_t) override {}
  void ReactionOff(std::uint32_t, std::int32_t) override {}
  void TouchOn(std::uint8_t) override {}
  void TouchOff(std::uint8_t) override {}
  bool CheckTargetable(std::int32_t, std::int32_t, std::int32_t) override { return true; }
  void NotifyTargetChanged(std::int32_t, std::int32_t) override {}
  void NotifyTargetDecided(std::int32_t, std::int32_t) override {}
  void InitializeClip(const Text&) override {}
  void InitializeClipList(const std::vector<std::uint32_t>&) override {}
  void ShowUIClip(const std::uint32_t (&)[5]) override {}
  void HideUIClip(std::uint32_t, std::uint32_t) override {}
  void OpenUIClip(const std::uint32_t (&)[6]) override {}
  void FinalizeClip(std::uint32_t, std::uint32_t) override {}
  void PreviewCutScene(const Text&, std::int32_t) override {}
  void NotifyDebug() override {}
  void PreCutSceneCancel() override {}
  void PostCutSceneCancel() override {}
  void NotifyBgSchedulerFinished(std::uint32_t) override {}
  std::int32_t PreWarp(std::int32_t) override { return 0; }
  void PostWarp(std::int32_t) override {}
  void ReceiveSetEventStatus(Bytes) override {}
  void ReceiveEventConditionRecord(Bytes) override {}
  void ReceiveSetTalkEventCondition(Bytes) override {}
  void ReceiveSetNoticeEventCondition(Bytes) override {}
  void ReceiveSetEmoteEventCondition(Bytes) override {}
  void ReceiveSetPushEventConditionWithCircle(Bytes) override {}
  void ReceiveSetPushEventConditionWithFan(Bytes) override {}
  void ReceiveSetPushEventConditionWithTriggerBox(Bytes) override {}
  void ReceiveKickClientOrderEvent(Bytes) override {}
  void ReceiveStartServerOrderEventFunction(Bytes) override {}
  void ReceiveEndClientOrderEvent(Bytes) override {}
  void ReceiveUserData(Bytes) override {}
  void ReceiveSyncMemory(Bytes) override {}
  void ReceiveSetTargetTime(Bytes) override {}
  void ReceiveSetDisplayName(Bytes) override {}
  void ReceiveSendLog(Bytes) override {}
  void ReceiveChangeActorMainStat(std::int32_t, std::int32_t) override {}
  void ReceiveChangeActorExtraStat(std::uint32_t) override {}
  void ReceiveChangeActorSubStatModeBorder(std::uint8_t) override {}
  void ReceiveChangeActorSubStatMode(std::int32_t, std::int32_t) override {}
  void ReceiveChangeActorSubStatStatus(const Main::Element::SubStatStatusRecord&) override {}
  void ReceiveChangeShadowActorFlag(bool) override {}
};

}  // namespace Application::Lua::Script::Client
