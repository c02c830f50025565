#pragma once

// The main-thread half of every object the main thread steers. An element
// registers itself with the element container under its id, is an input
// element of the toolkit, and talks to its scene actor (same id) only
// through packets: scene packets out (create 12, release 13, focus 14,
// enable 15, disable 16, group 19, event k as k + 20) and main packets back
// (event k as type k + 3, delivered by the container to OnReceiveEvent).

#include <cstdint>
#include <memory>
#include <string_view>

#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/Object.h"

namespace Application::Scene {
class SceneModuleInterface;
}
namespace Component::Lua::GameEngine {
class LuaControlBase;
}

namespace Application::Main::Element {

class RelativeElement;
class TalmereElementContainer;
class TargetableCharacter;
class ScriptActorLink;
// The container's script client (the script layer's, behind its interface);
// null while the container has none.
class ScriptClientInterface;
using ScriptClient = ScriptClientInterface;

class TalmereElement : public Tovi::Object, public Tovi::InputElement {
 public:
  static constexpr std::uint16_t kPacketCreate = 12;
  static constexpr std::uint16_t kPacketRelease = 13;
  static constexpr std::uint16_t kPacketFocus = 14;
  static constexpr std::uint16_t kPacketEnable = 15;
  static constexpr std::uint16_t kPacketDisable = 16;
  static constexpr std::uint16_t kPacketGroup = 19;
  static constexpr std::uint16_t kPacketFirstEvent = 20;
  static constexpr std::uint32_t kLastEventKind = 256;
  // The name that follows the actor kind in a create packet.
  static constexpr std::size_t kActorNameSize = 16;
  // Zone messages: opcode at byte 2 of a 16-byte header.
  static constexpr std::size_t kNetworkHeaderSize = 16;
  static constexpr std::uint16_t kOpcodeScriptStart = 204;
  static constexpr std::uint16_t kOpcodeScriptRelease = 205;
  // The two fixed script indexes whose actors a release never ends.
  static constexpr std::uint32_t kFixedScriptIndexA = 0x5FF80001;
  static constexpr std::uint32_t kFixedScriptIndexB = 0x5FF80002;

  TalmereElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                 ScriptClient* scripts);
  ~TalmereElement() override;
  TalmereElement(const TalmereElement&) = delete;
  TalmereElement& operator=(const TalmereElement&) = delete;

  virtual void OnTargetChanged(std::uint32_t /*target*/) {}
  virtual void OnTargeted(bool /*targeted*/) {}
  // Right after construction, from the container.
  virtual void Initialize() {}
  // Once per main tick, from the container.
  // Out of line on purpose: an inline empty body invites the compiler to
  // test every element of the update pass against it before calling.
  virtual void Update();
  virtual void ExecuteDebugCommand(const char* /*command*/) {}
  // An event of the actor: kind 0-256 with its payload.
  virtual void OnReceiveEvent(std::uint32_t /*kind*/, const void* /*payload*/, std::uint32_t /*size*/) {}
  // A zone message addressed to this element (16-byte header, body after).
  virtual void OnNetworkPacket(const std::uint8_t* packet, std::uint32_t size);
  // Becoming (true) or ceasing to be (false) the container's active element.
  virtual void OnActivate(bool /*active*/) {}
  virtual Tovi::InputElement* GetInputElement() { return this; }
  // The character's place for the target searches; null for elements that
  // are not characters (one virtual call where a cross-cast per candidate
  // cost more than the rest of a search).
  virtual TargetableCharacter* AsTargetable() { return nullptr; }
  // The element as the character the push triggers test against when it is
  // the input target; null for elements that are not characters. Asked
  // only when the container's input target changes, never per tick.
  virtual const RelativeElement* AsInputCharacter() const { return nullptr; }
  virtual bool Supports(std::uint32_t /*what*/) const { return false; }
  Tovi::InputElement* QueryInputElement(std::uint32_t what) {
    return Supports(what) ? GetInputElement() : nullptr;
  }

  // The toolkit asks whether the element takes input: it does while active.
  bool IsInputEnabled() const override { return active_; }

  std::uint32_t GetId() const { return id_; }
  std::uint32_t GetGroupId() const { return groupId_; }
  bool IsActive() const { return active_; }
  // Final: the target searches ask it of every character, and a direct read
  // costs no call.
  bool IsVisible() const final { return visible_; }
  // A character also updates its entry of the target searches' copy.
  void SetVisible(bool visible);
  bool IsAwaitingScriptStart() const { return awaitingScriptStart_; }
  void SetAwaitingScriptStart(bool awaiting) { awaitingScriptStart_ = awaiting; }
  // The script link: made from the container's script client while it has
  // an engine, else none.
  ScriptActorLink* GetScriptLink() const { return link_.get(); }
  bool IsScriptBound() const;
  bool IsPacketAccepted() const { return !(awaitingScriptStart_ && IsScriptBound()); }
  // The script layer binds (a control) or unbinds (null) the element's
  // script object.
  void SetScriptObject(Component::Lua::GameEngine::LuaControlBase* control);
  // Ends the held actor when it is done, else replaces it by its pending
  // copy.
  void StepScriptActor();
  // After a client reset: the held actor takes the client's new engine.
  void RebindScript(ScriptClient* scripts);
  // The server's shadow-actor flag (also from the actor-list sync).
  void SetShadowActorFlag(bool on);

  TalmereElementContainer* GetContainer() const { return container_; }
  Scene::SceneModuleInterface* GetSceneSender() const { return sender_; }

  // Makes this the container's active element and focuses the actor.
  bool Activate();
  bool SetActive(bool active);
  bool SetGroupId(std::uint32_t group);
  // Event `kind` to the actor (scene packet kind + 20).
  bool SendEvent(std::uint32_t kind, const void* payload, std::uint32_t size);

 protected:
  // Takes input from now on without telling the actor (the enable packet
  // is for the actor's own input state).
  void EnableInput() { active_ = true; }
  // The create packet of a paired element: the actor kind, then the name
  // (at most kActorNameSize bytes, not terminated when it fills them).
  bool SendCreateActor(std::uint32_t actorKind, std::string_view name = {});
  bool SendRelease();

 private:
  bool SendPacket(std::uint16_t type, const void* payload, std::uint16_t size);

  std::unique_ptr<ScriptActorLink> link_;
  ScriptClient* scripts_;
  // The container and the sender side by side, next to a derived element's
  // first members: an update that reads both touches one cache line.
  TalmereElementContainer* container_;
  Scene::SceneModuleInterface* sender_;
  std::uint32_t id_;
  std::uint32_t groupId_ = 0;
  bool active_ = false;
  bool visible_ = false;
  bool awaitingScriptStart_ = false;
};

}  // namespace Application::Main::Element
