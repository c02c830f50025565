#include "Application/Main/Element/TalmereElement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "Application/Main/Element/ScriptActorLink.h"
#include "Application/Main/Element/ScriptClientInterface.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/TargetableCharacter.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"

namespace Application::Main::Element {

TalmereElement::TalmereElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                               TalmereElementContainer* container, ScriptClient* scripts)
    : Tovi::InputElement(this),
      link_(MakeScriptLink(scripts)),
      scripts_(scripts),
      container_(container),
      sender_(sender),
      id_(id) {
  if (container_ != nullptr) container_->RegisterElement(this);
}

TalmereElement::~TalmereElement() {
  // The actor is released and deleted before the element leaves.
  link_.reset();
  if (container_ != nullptr) container_->RemoveElement(this);
  SendRelease();
}

void TalmereElement::SetVisible(bool visible) {
  visible_ = visible;
  if (TargetableCharacter* character = AsTargetable()) character->MirrorVisibility(visible);
}

bool TalmereElement::IsScriptBound() const {
  return link_ != nullptr && link_->IsBound();
}

void TalmereElement::SetScriptObject(Component::Lua::GameEngine::LuaControlBase* control) {
  if (link_ != nullptr) link_->BindControl(control);
}

void TalmereElement::StepScriptActor() {
  if (link_ == nullptr || link_->IsEmpty()) return;
  if (link_->Release() == ActorReleaseStatus::kDone) {
    link_->ReplaceActorImpl(nullptr);
    return;
  }
  link_->ReplaceActorImpl(link_->GetActorImpl()->CreatePendingCopy());
}

void TalmereElement::RebindScript(ScriptClient* scripts) {
  if (scripts != nullptr) scripts_ = scripts;
  if (link_ != nullptr && scripts_ != nullptr) RebindScriptLink(*scripts_, *link_);
}

void TalmereElement::SetShadowActorFlag(bool on) {
  if (link_ != nullptr) link_->SetShadowActorFlag(on);
}

void TalmereElement::Update() {}

void TalmereElement::OnNetworkPacket(const std::uint8_t* packet, std::uint32_t size) {
  if (packet == nullptr || size < kNetworkHeaderSize) return;
  std::uint16_t opcode = 0;
  std::memcpy(&opcode, packet + 2, sizeof opcode);
  if (!IsPacketAccepted()) {
    // Until its script start the actor takes nothing; the start ends the
    // wait.
    if (opcode == kOpcodeScriptStart) awaitingScriptStart_ = false;
    return;
  }
  const std::span<const std::uint8_t> whole(packet, size);
  const std::span<const std::uint8_t> body = whole.subspan(kNetworkHeaderSize);
  if (opcode == kOpcodeScriptStart) {
    awaitingScriptStart_ = false;
    // A bound actor has started already.
    if (link_ == nullptr || link_->IsEmpty() || link_->IsBound() || scripts_ == nullptr) return;
    scripts_->StartScriptActor(id_, body, *link_);
    return;
  }
  if (link_ == nullptr) return;
  if (opcode == kOpcodeScriptRelease) {
    if (id_ != kFixedScriptIndexA && id_ != kFixedScriptIndexB) link_->Release();
    return;
  }
  link_->OnServerMessage(opcode, body, whole);
}

bool TalmereElement::Activate() {
  if (container_ != nullptr) container_->SetActiveElement(this);
  return SendPacket(kPacketFocus, nullptr, 0);
}

bool TalmereElement::SetActive(bool active) {
  active_ = active;
  return SendPacket(active ? kPacketEnable : kPacketDisable, nullptr, 0);
}

bool TalmereElement::SetGroupId(std::uint32_t group) {
  groupId_ = group;
  return SendPacket(kPacketGroup, &group, sizeof group);
}

bool TalmereElement::SendEvent(std::uint32_t kind, const void* payload, std::uint32_t size) {
  // A kind past 256 (or past the packet's 16-bit type) would reach no actor
  // event; a payload past the packet's 16-bit size would be cut silently.
  if (kind > kLastEventKind || size > 0xFFFF) return false;
  return SendPacket(static_cast<std::uint16_t>(kind + kPacketFirstEvent), payload,
                    static_cast<std::uint16_t>(size));
}

bool TalmereElement::SendCreateActor(std::uint32_t actorKind, std::string_view name) {
  std::array<std::uint8_t, sizeof(std::uint32_t) + kActorNameSize> payload{};
  std::memcpy(payload.data(), &actorKind, sizeof actorKind);
  if (name.empty()) return SendPacket(kPacketCreate, payload.data(), sizeof actorKind);
  std::memcpy(payload.data() + sizeof actorKind, name.data(), std::min(name.size(), kActorNameSize));
  return SendPacket(kPacketCreate, payload.data(), static_cast<std::uint16_t>(payload.size()));
}

bool TalmereElement::SendRelease() {
  return SendPacket(kPacketRelease, nullptr, 0);
}

bool TalmereElement::SendPacket(std::uint16_t type, const void* payload, std::uint16_t size) {
  if (sender_ == nullptr) return false;
  Scene::ScenePacket packet(id_, type, payload, size);
  return sender_->Send(packet);
}

}  // namespace Application::Main::Element
