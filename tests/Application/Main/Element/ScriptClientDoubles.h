#pragma once

// Recording doubles of the script side: a script client that logs every
// call the container and the elements make, and script actors that log what
// reaches them (into the client's log, so that one list shows the order).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Application/Main/Element/LuaActorImplInterface.h"
#include "Application/Main/Element/ScriptClientInterface.h"

namespace Application::Main::Element::TestSupport {

using ScriptLog = std::vector<std::string>;

class RecordingActor : public LuaActorImplInterface {
 public:
  RecordingActor(ScriptLog& log, bool bound) : log_(log), bound_(bound) {}
  ~RecordingActor() override { log_.push_back("actor deleted"); }

  bool IsBound() const override { return bound_; }
  bool IsReady() const override { return true; }
  ActorReleaseStatus Release() override {
    log_.push_back("Release");
    return releaseStatus;
  }
  std::unique_ptr<LuaActorImplInterface> CreatePendingCopy() override {
    log_.push_back("CreatePendingCopy");
    return std::make_unique<RecordingActor>(log_, false);
  }
  void Dispose() override { log_.push_back("Dispose"); }
  void BindControl(ScriptControl* control, ActorImplHolder& holder) override {
    log_.push_back(control != nullptr ? "BindControl" : "UnbindControl");
    if (control != nullptr && !bound_) {
      // As the pending actor does: the bound one takes its place.
      holder.ReplaceActorImpl(std::make_unique<RecordingActor>(log_, true));
    }
  }
  void ExecuteDebugCommand(const Text& text) override { Log("ExecuteDebugCommand " + text.ToStdString()); }
  void SendUICommandTo(const Text&, const Text&, const UICommandCondition&) override {
    Log("SendUICommandTo");
  }
  void SendUICommand(const Text&, const UICommandCondition&) override { Log("SendUICommand"); }
  void SendUICommandToWithInt(const Text&, const Text&, const UICommandCondition&, std::int32_t) override {
    Log("SendUICommandToWithInt");
  }
  void SendUICommandWithInt(const Text&, const UICommandCondition&, std::int32_t) override {
    Log("SendUICommandWithInt");
  }
  void SendUICommandToWithString(const Text&, const Text&, const UICommandCondition&, const Text&) override {
    Log("SendUICommandToWithString");
  }
  void SendUICommandWithString(const Text&, const UICommandCondition&, const Text&) override {
    Log("SendUICommandWithString");
  }
  void SendUICommandToWithTwoInts(const Text&, const Text&, const UICommandCondition&, std::int32_t,
                                  std::int32_t) override {
    Log("SendUICommandToWithTwoInts");
  }
  void SendUICommandWithTwoInts(const Text&, const UICommandCondition&, std::int32_t, std::int32_t) override {
    Log("SendUICommandWithTwoInts");
  }
  void StartPlayerEventOn(const Text& name) override { Log("StartPlayerEventOn " + name.ToStdString()); }
  void StartPlayerEventOff(const Text& name) override { Log("StartPlayerEventOff " + name.ToStdString()); }
  void ReactionOn(std::uint32_t, std::int32_t) override { Log("ReactionOn"); }
  void ReactionOff(std::uint32_t, std::int32_t) override { Log("ReactionOff"); }
  void TouchOn(std::uint8_t touch) override { Log("TouchOn " + std::to_string(touch)); }
  void TouchOff(std::uint8_t touch) override { Log("TouchOff " + std::to_string(touch)); }
  bool CheckTargetable(std::int32_t, std::int32_t, std::int32_t) override {
    Log("CheckTargetable");
    return false;
  }
  void NotifyTargetChanged(std::int32_t, std::int32_t) override { Log("NotifyTargetChanged"); }
  void NotifyTargetDecided(std::int32_t, std::int32_t) override { Log("NotifyTargetDecided"); }
  void InitializeClip(const Text&) override { Log("InitializeClip"); }
  void InitializeClipList(const std::vector<std::uint32_t>&) override { Log("InitializeClipList"); }
  void ShowUIClip(const std::uint32_t (&)[5]) override { Log("ShowUIClip"); }
  void HideUIClip(std::uint32_t, std::uint32_t) override { Log("HideUIClip"); }
  void OpenUIClip(const std::uint32_t (&)[6]) override { Log("OpenUIClip"); }
  void FinalizeClip(std::uint32_t, std::uint32_t) override { Log("FinalizeClip"); }
  void PreviewCutScene(const Text&, std::int32_t) override { Log("PreviewCutScene"); }
  void NotifyDebug() override { Log("NotifyDebug"); }
  void PreCutSceneCancel() override { Log("PreCutSceneCancel"); }
  void PostCutSceneCancel() override { Log("PostCutSceneCancel"); }
  void NotifyBgSchedulerFinished(std::uint32_t) override { Log("NotifyBgSchedulerFinished"); }
  std::int32_t PreWarp(std::int32_t kind) override {
    Log("PreWarp " + std::to_string(kind));
    return 0;
  }
  void PostWarp(std::int32_t kind) override { Log("PostWarp " + std::to_string(kind)); }
  void ReceiveSetEventStatus(Bytes b) override { Bytes_("ReceiveSetEventStatus", b); }
  void ReceiveEventConditionRecord(Bytes b) override { Bytes_("ReceiveEventConditionRecord", b); }
  void ReceiveSetTalkEventCondition(Bytes b) override { Bytes_("ReceiveSetTalkEventCondition", b); }
  void ReceiveSetNoticeEventCondition(Bytes b) override { Bytes_("ReceiveSetNoticeEventCondition", b); }
  void ReceiveSetEmoteEventCondition(Bytes b) override { Bytes_("ReceiveSetEmoteEventCondition", b); }
  void ReceiveSetPushEventConditionWithCircle(Bytes b) override {
    Bytes_("ReceiveSetPushEventConditionWithCircle", b);
  }
  void ReceiveSetPushEventConditionWithFan(Bytes b) override {
    Bytes_("ReceiveSetPushEventConditionWithFan", b);
  }
  void ReceiveSetPushEventConditionWithTriggerBox(Bytes b) override {
    Bytes_("ReceiveSetPushEventConditionWithTriggerBox", b);
  }
  void ReceiveKickClientOrderEvent(Bytes b) override { Bytes_("ReceiveKickClientOrderEvent", b); }
  void ReceiveStartServerOrderEventFunction(Bytes b) override {
    Bytes_("ReceiveStartServerOrderEventFunction", b);
  }
  void ReceiveEndClientOrderEvent(Bytes b) override { Bytes_("ReceiveEndClientOrderEvent", b); }
  void ReceiveUserData(Bytes b) override { Bytes_("ReceiveUserData", b); }
  void ReceiveSyncMemory(Bytes b) override { Bytes_("ReceiveSyncMemory", b); }
  void ReceiveSetTargetTime(Bytes b) override { Bytes_("ReceiveSetTargetTime", b); }
  void ReceiveSetDisplayName(Bytes b) override { Bytes_("ReceiveSetDisplayName", b); }
  void ReceiveSendLog(Bytes b) override { Bytes_("ReceiveSendLog", b); }
  void ReceiveChangeActorMainStat(std::int32_t, std::int32_t) override { Log("ReceiveChangeActorMainStat"); }
  void ReceiveChangeActorExtraStat(std::uint32_t word) override {
    Log("ReceiveChangeActorExtraStat " + std::to_string(word));
  }
  void ReceiveChangeActorSubStatModeBorder(std::uint8_t) override {
    Log("ReceiveChangeActorSubStatModeBorder");
  }
  void ReceiveChangeActorSubStatMode(std::int32_t, std::int32_t) override {
    Log("ReceiveChangeActorSubStatMode");
  }
  void ReceiveChangeActorSubStatStatus(const SubStatStatusRecord&) override {
    Log("ReceiveChangeActorSubStatStatus");
  }
  void ReceiveChangeShadowActorFlag(bool on) override {
    Log(std::string("ReceiveChangeShadowActorFlag ") + (on ? "1" : "0"));
  }

  ActorReleaseStatus releaseStatus = ActorReleaseStatus::kDone;

 private:
  void Log(const std::string& line) { log_.push_back(line); }
  void Bytes_(const char* name, Bytes b) { Log(std::string(name) + " " + std::to_string(b.size())); }

  ScriptLog& log_;
  bool bound_;
};

class RecordingScriptClient : public ScriptClientInterface {
 public:
  explicit RecordingScriptClient(ScriptLog& log) : log_(log) {}

  bool SetUp() override {
    log_.push_back("SetUp");
    engine_ = true;
    return true;
  }
  void TearDown() override {
    log_.push_back("TearDown");
    engine_ = false;
  }
  void Tick() override {
    ++ticks;
    if (!resetting_) ++steps;
  }
  bool IsResetting() const override { return resetting_; }
  void SetResetting(bool on) override {
    log_.push_back(on ? "resetting" : "reset done");
    resetting_ = on;
  }
  bool MustPause() const override { return pause; }
  std::unique_ptr<LuaActorImplInterface> CreateNullActorImpl() override {
    if (!engine_) return nullptr;
    return std::make_unique<RecordingActor>(log_, false);
  }
  void RebindScriptLink(LuaActorImplInterface&) override { log_.push_back("Rebind"); }
  bool IsPlayerReady() const override { return playerReady; }
  std::uint16_t ChatRowOf(std::uint32_t channel) const override { return channel == 7 ? 21 : 0; }
  void NotifyGroup(std::uint32_t) override { log_.push_back("NotifyGroup"); }
  bool KeepsActor(std::uint32_t id) const override {
    for (std::uint32_t kept : keep)
      if (kept == id) return true;
    return false;
  }
  void ReleasePlayerWait() override { log_.push_back("ReleasePlayerWait"); }
  std::vector<std::uint32_t> GetPartyMembers() const override { return party; }
  void ForgetActor(std::uint32_t id) override { log_.push_back("ForgetActor " + std::to_string(id)); }
  void FlushActorWork() override { log_.push_back("FlushActorWork"); }
  void ReportActionResult(const ScriptActionReport& r) override {
    log_.push_back("ReportActionResult k" + std::to_string(r.resultKind) + " t" +
                   std::to_string(r.targetActor));
  }
  void ReportActionValue(const ScriptActionReport& r) override {
    log_.push_back("ReportActionValue v" + std::to_string(r.value));
  }
  void OnScriptPacket(std::uint16_t opcode, std::uint32_t actorId,
                      std::span<const std::uint8_t> body) override {
    packets.push_back({opcode, actorId, 0, body.size()});
  }
  void OnPlayerScriptPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t controlledId,
                            std::span<const std::uint8_t> body) override {
    packets.push_back({opcode, actorId, controlledId, body.size()});
  }
  bool StartScriptActor(std::uint32_t elementId, std::span<const std::uint8_t>,
                        ActorImplHolder& holder) override {
    log_.push_back("StartScriptActor " + std::to_string(elementId));
    holder.ReplaceActorImpl(std::make_unique<RecordingActor>(log_, true));
    return true;
  }

  struct Packet {
    std::uint16_t opcode;
    std::uint32_t actorId;
    std::uint32_t controlledId;
    std::size_t size;
  };
  std::vector<Packet> packets;
  std::vector<std::uint32_t> keep;
  std::vector<std::uint32_t> party;
  int ticks = 0;
  int steps = 0;
  bool pause = false;
  bool playerReady = true;

 private:
  ScriptLog& log_;
  bool engine_ = false;
  bool resetting_ = false;
};

// A factory that hands the container a recording client and keeps its address.
inline ScriptClientFactory RecordingFactory(ScriptLog& log, RecordingScriptClient*& made) {
  return [&log, &made](TalmereElementContainer&) {
    auto client = std::make_unique<RecordingScriptClient>(log);
    made = client.get();
    return client;
  };
}

}  // namespace Application::Main::Element::TestSupport
