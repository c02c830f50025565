#pragma once

// The element container's view of the script client. The client lives in
// Application/Lua, above this layer; the program wiring installs a factory
// (ScriptClientFactory) and the container builds the client through it at a
// client reset or zone change. Without a factory the container has no script
// client and elements hold no script actor.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Application/Main/Element/LuaActorImplInterface.h"

namespace Application::Main::Element {

class TalmereElementContainer;

// A character element's battle-result record as the script side takes it.
struct ScriptActionReport {
  std::uint16_t resultKind = 0;
  std::uint32_t sourceActor = 0;
  std::uint32_t targetActor = 0;
  std::uint32_t actionId = 0;
  std::uint32_t flags = 0;
  std::int32_t value = 0;
};

// The elements' script links by element id, as the script side binds and
// releases the actors of elements it knows only by id.
class ScriptLinkDirectory {
 public:
  virtual ~ScriptLinkDirectory() = default;
  // Null when no element has that id or the element holds no link.
  virtual ActorImplHolder* FindActorImplHolder(std::uint32_t elementId) = 0;
};

class ScriptClientInterface {
 public:
  virtual ~ScriptClientInterface() = default;

  // Builds the engine and every client service and loads the client's
  // scripts; always true. TearDown releases them (nothing without an
  // engine); Tick is one main-thread step.
  virtual bool SetUp() = 0;
  virtual void TearDown() = 0;
  virtual void Tick() = 0;

  // While resetting, Tick and the container's packet dispatch pause.
  virtual bool IsResetting() const = 0;
  virtual void SetResetting(bool on) = 0;
  // An engine exists and holds a pending script error.
  virtual bool MustPause() const = 0;
  // Neither resetting nor paused: the container's dispatch asks this once
  // per zone packet (for a script packet, through the entries below).
  virtual bool AcceptsPackets() const { return !IsResetting() && !MustPause(); }

  // A new pending actor for an element's script link; null while no engine
  // exists (the element then holds no link).
  virtual std::unique_ptr<LuaActorImplInterface> CreateNullActorImpl() = 0;
  // The held actor takes the current engine (after a reset).
  virtual void RebindScriptLink(LuaActorImplInterface& actor) = 0;

  // The desktop widget's control exists, is initialised, and no player
  // black-out index is pending.
  virtual bool IsPlayerReady() const = 0;
  virtual std::uint16_t ChatRowOf(std::uint32_t channel) const = 0;
  virtual void NotifyGroup(std::uint32_t value) = 0;
  // Whether a zone change keeps the element of this id.
  virtual bool KeepsActor(std::uint32_t actorId) const = 0;
  virtual void ReleasePlayerWait() = 0;
  // The player's party: the actor ids of the members of the player's own
  // group in the group's order, the player left out. Empty without an
  // engine, a known player or such a group.
  virtual std::vector<std::uint32_t> GetPartyMembers() const { return {}; }
  virtual void ForgetActor(std::uint32_t actorId) = 0;
  virtual void FlushActorWork() = 0;
  virtual void ReportActionResult(const ScriptActionReport& record) = 0;
  virtual void ReportActionValue(const ScriptActionReport& record) = 0;

  // The script layer's zone packets (groups 323, 378, 380-391, 395; work
  // 326, 328-342, 365, 366, 374) with the addressed actor and the body.
  virtual void OnScriptPacket(std::uint16_t opcode, std::uint32_t actorId,
                              std::span<const std::uint8_t> body) = 0;

  // The group packets that also name the controlled character (323, 380).
  virtual void OnPlayerScriptPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t controlledId,
                                    std::span<const std::uint8_t> body) {
    static_cast<void>(controlledId);
    OnScriptPacket(opcode, actorId, body);
  }
  // The container's one call per script packet: the packet reaches its
  // entry above while the client accepts packets, else it is dropped. A
  // final client takes them from DirectPacketEntries, which answers the
  // acceptance inside the call the packet makes anyway instead of by a call
  // of its own.
  virtual void TakeScriptPacket(std::uint16_t opcode, std::uint32_t actorId,
                                std::span<const std::uint8_t> body) {
    if (AcceptsPackets()) OnScriptPacket(opcode, actorId, body);
  }
  virtual void TakePlayerScriptPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t controlledId,
                                      std::span<const std::uint8_t> body) {
    if (AcceptsPackets()) OnPlayerScriptPacket(opcode, actorId, controlledId, body);
  }
  // The server's script start (opcode 204) for an element whose link holds
  // a pending actor: the client builds the bound actor from the body into
  // the holder. False when nothing was built.
  virtual bool StartScriptActor(std::uint32_t elementId, std::span<const std::uint8_t> body,
                                ActorImplHolder& holder) {
    static_cast<void>(elementId);
    static_cast<void>(body);
    static_cast<void>(holder);
    return false;
  }
};

// The packet entries of a client class that is final (`Client`, deriving
// from this): the acceptance and the entry are the class's own, reached
// without a further dispatch.
template <typename Client>
class DirectPacketEntries : public ScriptClientInterface {
 public:
  void TakeScriptPacket(std::uint16_t opcode, std::uint32_t actorId,
                        std::span<const std::uint8_t> body) override {
    Client& client = static_cast<Client&>(*this);
    if (client.AcceptsPackets()) client.OnScriptPacket(opcode, actorId, body);
  }
  void TakePlayerScriptPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t controlledId,
                              std::span<const std::uint8_t> body) override {
    Client& client = static_cast<Client&>(*this);
    if (client.AcceptsPackets()) client.OnPlayerScriptPacket(opcode, actorId, controlledId, body);
  }
};

// Installed into the container by the program wiring; called with the
// container that will own the client.
using ScriptClientFactory = std::function<std::unique_ptr<ScriptClientInterface>(TalmereElementContainer&)>;

}  // namespace Application::Main::Element
