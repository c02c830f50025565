#pragma once

// The receivers of the server commands: each is built from its payload's
// record (Receiver/RoutedEventPayloads.h) and applied to the element's
// script control at once, or, for the commands that wait for their target,
// is a command updater that the command-updater queue applies in order.

#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Actor/ActorServices.h"
#include "Application/Lua/Script/Client/Command/CommandUpdaterBase.h"
#include "Application/Lua/Script/Client/Command/ServerCommand.h"
#include "Application/Lua/Script/Client/Receiver/RoutedEventPayloads.h"

namespace Application::Lua::Script::Client::Chara {
class CharaBase;
}  // namespace Application::Lua::Script::Client::Chara

namespace Application::Lua::Script::Client::Actor {

// The roles of one control, found once: a cross cast on every notice would
// cost more than most notices' own work.
struct ControlRoles {
  ScriptControl* control = nullptr;
  NpcActorRole* npc = nullptr;
  DirectorActorRole* director = nullptr;
  Chara::CharaBase* character = nullptr;
  static ControlRoles Of(ScriptControl* control);
};

// The debug command: "_onDebugInput" on the global control "debug", on
// its thread 65531, with the command's tokens ("<t>" the current target's
// control, "<me>" the receiving control when it is the local player's).
void ApplyDebugCommand(const ActorServices& services, Engine engine, ScriptControl* control,
                       const Text& text);

// Commands applied at once. A payload its reader drops changes nothing.
void ApplyServerCommand(const ActorServices& services, Engine engine, ScriptControl* control,
                        Command::ServerCommandKind kind, std::span<const std::uint8_t> payload);
void ApplyServerCommand(const ActorServices& services, Engine engine, const ControlRoles& roles,
                        Command::ServerCommandKind kind, std::span<const std::uint8_t> payload);
// The event-status command on its own, without the dispatch over every
// command: a zone sends it for every NPC event that opens or closes.
void ApplyEventStatus(const ControlRoles& roles, std::span<const std::uint8_t> payload);
// Send-log commands need the routed event's type (343-362).
void ApplySendLog(const ActorServices& services, Engine engine, ScriptControl* control, std::uint32_t type,
                  std::span<const std::uint8_t> payload);
void ApplyExtraStat(Engine engine, ScriptControl* control, std::uint32_t word);
void ApplySubStatModeBorder(ScriptControl* control, std::uint8_t border);
void ApplyShadowActorFlag(Engine engine, ScriptControl* control, bool on);

// The updaters of the order events and the sub-status change.
class KickClientOrderEventReceiver final : public Command::CommandUpdaterBase {
 public:
  KickClientOrderEventReceiver(const ActorServices* services,
                               const Receiver::KickClientOrderPayload& payload);
  std::unique_ptr<CommandUpdaterBase> Clone() const override;
  Readiness CheckReady(Engine engine) override;
  void Update(Engine engine) override;
  bool IsValid() const override;

 private:
  const ActorServices* services_;
  Receiver::KickClientOrderPayload payload_;
  IndividualIndex owner_;
  IndividualIndex eventActor_;
  IndividualIndex relation_;
  Text name_;
  std::uint8_t kind_;
  EventBlock block_;
};

// A client-made actor a start order names that had no control at its first check.
struct MissingOrderActor {
  IndividualIndex index;
  std::uint8_t flag = 0;
};

// The first check of a start order: which client-made actors its block
// names have no control yet. The engine is told that the client waits for
// every client-made actor the block names.
class StartServerOrderEventFunctionChecker {
 public:
  class UnpackerFunctor final : public Common::NetworkParameterUnpacker::FunctorInterface {
   public:
    UnpackerFunctor(Engine engine, std::vector<MissingOrderActor>* missing)
        : engine_(engine), missing_(missing) {}
    void OnActor(IndividualIndex index) override;

   private:
    Engine engine_;
    std::vector<MissingOrderActor>* missing_;
  };
  // Fills `missing`; true (ready) when it stays empty.
  static bool Check(Engine engine, std::span<const std::uint8_t> block,
                    std::vector<MissingOrderActor>& missing);
};

class StartServerOrderEventFunctionReceiver final : public Command::CommandUpdaterBase {
 public:
  StartServerOrderEventFunctionReceiver(const ActorServices* services,
                                        const Receiver::StartServerOrderPayload& payload);
  std::unique_ptr<CommandUpdaterBase> Clone() const override;
  // The first call runs the checker; later ones are ready once every actor
  // it found missing has a control that is active (a static actor's control
  // is asked for while it is neither there nor loading).
  Readiness CheckReady(Engine engine) override;
  void Update(Engine engine) override;
  bool IsValid() const override;

 private:
  const ActorServices* services_;
  Receiver::StartServerOrderPayload payload_;
  std::vector<MissingOrderActor> missing_;
  bool checked_ = false;
};

class EndClientOrderEventReceiver final : public Command::CommandUpdaterBase {
 public:
  EndClientOrderEventReceiver(const ActorServices* services, const Receiver::EndClientOrderPayload& payload);
  std::unique_ptr<CommandUpdaterBase> Clone() const override;
  Readiness CheckReady(Engine) override { return Readiness::kReady; }
  void Update(Engine engine) override;
  bool IsValid() const override;

 private:
  const ActorServices* services_;
  Receiver::EndClientOrderPayload payload_;
};

class ChangeActorSubStatStatusReceiver final : public Command::CommandUpdaterBase {
 public:
  // Status id 0 clears the slot and is ready at once.
  ChangeActorSubStatStatusReceiver(IndividualIndex character, std::uint8_t slot, std::uint16_t statusId);
  std::unique_ptr<CommandUpdaterBase> Clone() const override;
  Readiness CheckReady(Engine engine) override;
  void Update(Engine engine) override;
  bool IsValid() const override;
  IndividualIndex GetStatusIndex() const { return status_; }

 private:
  IndividualIndex character_;
  IndividualIndex status_;
  ScriptControl* statusControl_ = nullptr;
  std::uint8_t slot_;
  bool ready_ = false;
};

// Applies an updater at once when the queue is empty and it is ready, else
// queues a copy behind those already waiting: a receiver never overtakes
// one queued before it. With `lookAtQueue` false (the sub-status change)
// the queue's state is not asked first.
void ApplyOrQueue(const ActorServices& services, Engine engine, Command::CommandUpdaterBase& updater,
                  bool lookAtQueue);

}  // namespace Application::Lua::Script::Client::Actor
