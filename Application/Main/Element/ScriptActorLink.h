#pragma once

// An element's script link: the one owning holder of its script actor (a
// pending actor from the script client until the server's script start, then
// the bound one). The forwards call the held actor; on an empty link they do
// nothing and answer false (or 0), so no caller reaches through a null
// actor. Deleting the link releases the actor first.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Application/Main/Element/LuaActorImplInterface.h"

namespace Application::Main::Element {

class ScriptClientInterface;

class ScriptActorLink final : public ActorImplHolder {
 public:
  using Text = LuaActorImplInterface::Text;
  using Bytes = LuaActorImplInterface::Bytes;

  explicit ScriptActorLink(std::unique_ptr<LuaActorImplInterface> actor) : actor_(std::move(actor)) {}
  ~ScriptActorLink() override;
  ScriptActorLink(const ScriptActorLink&) = delete;
  ScriptActorLink& operator=(const ScriptActorLink&) = delete;

  // ActorImplHolder.
  LuaActorImplInterface* GetActorImpl() const override { return actor_.get(); }
  void ReplaceActorImpl(std::unique_ptr<LuaActorImplInterface> impl) override { actor_ = std::move(impl); }
  bool IsEmpty() const { return actor_ == nullptr; }
  // Releases and deletes the held actor; the link stays empty.
  void Clear();

  bool IsBound() const { return actor_ != nullptr && actor_->IsBound(); }
  bool IsReady() const { return actor_ != nullptr && actor_->IsReady(); }
  ActorReleaseStatus Release() { return actor_ != nullptr ? actor_->Release() : ActorReleaseStatus::kDone; }
  // The held actor takes the client's current engine; nothing when empty.
  void Rebind(ScriptClientInterface& client);
  void BindControl(LuaActorImplInterface::ScriptControl* control);
  void ExecuteDebugCommand(const Text& text);

  // Characters.
  void OnLookAtSlotEntered(const Text& slot);
  void OnLookAtSlotLeft(const Text& slot);
  void OnStateEntered(std::uint8_t state);
  void OnStateLeft(std::uint8_t state);
  bool IsTargetable(std::int32_t slot, std::int32_t elementId, std::int32_t currentTarget);
  void OnTargetChanged(std::int32_t slot, std::int32_t elementId);
  void OnTargetDecided(std::int32_t slot, std::int32_t elementId);
  void OnMapObjectValue(std::uint32_t value);
  // The transfer sequence; the end answers false on an empty link.
  std::int32_t OnTransferStarted(std::int32_t kind);
  bool OnTransferFinished(std::int32_t kind);
  void OnReloadStarted();
  void OnReloadFinished();

  // Cut scenes; the finish answers false on an empty link.
  void OnCutText(const Text& text);
  void OnCutActorIds(const std::vector<std::uint32_t>& ids);
  void OnCutValues(const std::uint32_t (&values)[5]);
  void OnCutValuePair(std::uint32_t first, std::uint32_t second);
  void OnCutEvent(const std::uint32_t (&values)[6]);
  bool OnCutFinished(std::uint32_t ended, std::uint32_t value);
  void PlayNamedCut(const Text& name, std::int32_t number);
  void StartDebugCut();

  // Server messages to the actor: false when there was no actor or the
  // opcode is not an actor's.
  bool OnServerMessage(std::uint16_t opcode, Bytes body, Bytes packet);
  void OnZoneMessage325(std::uint32_t value);
  void SetShadowActorFlag(bool on);

 private:
  std::unique_ptr<LuaActorImplInterface> actor_;
};

// A new link holding a pending actor of the client; null without a client
// or while it has no engine (the element then holds no link).
std::unique_ptr<ScriptActorLink> MakeScriptLink(ScriptClientInterface* client);
// The held actor takes the client's current engine.
void RebindScriptLink(ScriptClientInterface& client, ScriptActorLink& link);

}  // namespace Application::Main::Element
