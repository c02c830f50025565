#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Command/CommandUpdaterBase.h"
#include "Component/source/Lua/IndividualIndex.h"

namespace Application::Lua::Script::Client::Command {

// The server commands an actor receives, by what they carry.
enum class ServerCommandKind : std::uint8_t {
  kDebugCommand,
  kSetEventStatus,
  kTalkEventCondition,
  kNoticeEventCondition,
  kEmoteEventCondition,
  kPushEventConditionWithCircle,
  kPushEventConditionWithFan,
  kPushEventConditionWithTriggerBox,
  kKickClientOrderEvent,
  kUserData,
  kSetTargetTime,
  kSetDisplayName,
  kSendLog,
  kChangeActorExtraStat,
  kChangeActorSubStatModeBorder,
  kChangeActorSubStatStatus,
  kChangeShadowActorFlag,
  kSyncMemory,
};

// Applies a kept server command to the control it was kept for (the
// receivers of each command family).
using ServerCommandApplier = std::function<void(
    Component::Lua::GameEngine::LuaGameEngine engine, Component::Lua::GameEngine::LuaControlBase* control,
    ServerCommandKind kind, std::span<const std::uint8_t> payload)>;

// A server command kept with its payload until the actor's control exists.
class KeptServerCommand final : public CommandInterface {
 public:
  KeptServerCommand(ServerCommandKind kind, std::span<const std::uint8_t> payload,
                    const ServerCommandApplier* applier)
      : kind_(kind), payload_(payload.begin(), payload.end()), applier_(applier) {}
  void Apply(Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaControlBase* control) override {
    if (applier_ != nullptr && *applier_) (*applier_)(engine, control, kind_, payload_);
  }
  ServerCommandKind GetKind() const { return kind_; }
  const std::vector<std::uint8_t>& GetPayload() const { return payload_; }

 private:
  ServerCommandKind kind_;
  std::vector<std::uint8_t> payload_;
  const ServerCommandApplier* applier_;
};

// A server command for the client's command queue: ready at once, applied
// to the actor's control when the queue reaches it (nothing when the control
// is gone by then).
class KeptServerUpdater final : public CommandUpdaterBase {
 public:
  KeptServerUpdater(ServerCommandKind kind, std::span<const std::uint8_t> payload,
                    Component::Lua::GameEngine::IndividualIndex actor, const ServerCommandApplier* applier)
      : kind_(kind), payload_(payload.begin(), payload.end()), actor_(actor), applier_(applier) {}
  std::unique_ptr<CommandUpdaterBase> Clone() const override {
    return std::make_unique<KeptServerUpdater>(kind_, payload_, actor_, applier_);
  }
  Readiness CheckReady(Component::Lua::GameEngine::LuaGameEngine) override { return Readiness::kReady; }
  void Update(Component::Lua::GameEngine::LuaGameEngine engine) override {
    Component::Lua::GameEngine::LuaControlBase* control = engine.FindControl(actor_);
    if (control != nullptr && applier_ != nullptr && *applier_) (*applier_)(engine, control, kind_, payload_);
  }
  bool IsValid() const override { return true; }
  ServerCommandKind GetKind() const { return kind_; }

 private:
  ServerCommandKind kind_;
  std::vector<std::uint8_t> payload_;
  Component::Lua::GameEngine::IndividualIndex actor_;
  const ServerCommandApplier* applier_;
};

}  // namespace Application::Lua::Script::Client::Command
