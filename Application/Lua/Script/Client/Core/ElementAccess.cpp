#include "Application/Lua/Script/Client/Core/ElementAccess.h"

#include <string>

#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Network/ChannelProtocol.h"
#include "Application/Network/NetworkModule.h"

namespace Application::Lua::Script::Client {

namespace {
std::string ToStd(const Yorb::Misc::Utf8String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}
}  // namespace

ElementAccess::ElementAccess(Container& container, Main::Element::ScriptLinkDirectory* links)
    : container_(container), links_(links) {}

bool ElementAccess::HasElement(std::uint32_t index) const {
  return container_.FindElement(index) != nullptr;
}

bool ElementAccess::IsPlayerElement(std::uint32_t index) const {
  return index == container_.GetControlledCharacterId();
}

std::uint32_t ElementAccess::CreateElement(Main::Element::ElementKind kind) {
  Main::Element::TalmereElement* element = container_.CreateElement(kind);
  return element != nullptr ? element->GetId() : kNoElement;
}

void ElementAccess::EnsureDesktopElement() {
  if (container_.FindElement(kDesktopElement) == nullptr)
    container_.CreateElementWithId(kWidgetKind, kDesktopElement);
}

Main::Element::ActorImplHolder* ElementAccess::FindHolder(std::uint32_t id) const {
  if (links_ == nullptr || container_.FindElement(id) == nullptr) return nullptr;
  return links_->FindActorImplHolder(id);
}

void ElementAccess::BindControl(std::uint32_t id, ScriptControl* control) {
  Main::Element::ActorImplHolder* holder = FindHolder(id);
  if (holder == nullptr) return;
  if (Main::Element::LuaActorImplInterface* actor = holder->GetActorImpl())
    actor->BindControl(control, *holder);
}

void ElementAccess::UnbindControl(std::uint32_t id) {
  Main::Element::ActorImplHolder* holder = FindHolder(id);
  if (holder == nullptr) return;
  Main::Element::LuaActorImplInterface* actor = holder->GetActorImpl();
  if (actor == nullptr) return;
  // Unbinding: the actor lets its control go; a bound one leaves a pending
  // copy in its place.
  actor->Release();
  if (actor->IsBound()) holder->ReplaceActorImpl(actor->CreatePendingCopy());
}

void ElementAccess::ReleaseScriptActor(std::uint32_t index) {
  Main::Element::ActorImplHolder* holder = FindHolder(index);
  if (holder == nullptr) return;
  Main::Element::LuaActorImplInterface* actor = holder->GetActorImpl();
  if (actor == nullptr) return;
  if (actor->Release() == Main::Element::ActorReleaseStatus::kDone) {
    holder->ReplaceActorImpl(nullptr);
  } else {
    holder->ReplaceActorImpl(actor->CreatePendingCopy());
  }
}

void ElementAccess::DeleteElement(std::uint32_t index) {
  if (container_.FindElement(index) != nullptr) container_.DeleteElement(index);
}

void ElementAccess::AddLog(std::uint16_t category, const Text& source, const Text& text, bool message) {
  container_.AddLogEntry(category, ToStd(source), ToStd(text), message);
}

void ElementAccess::PrintLog(const Text& text) {
  AddLog(kDebugCategory, Text(kDebugSource), text, false);
}

void ElementAccess::ClearLog() {
  // The container's log has no clear operation yet: its lines stay.
}

void ElementAccess::ShowScriptErrorDialog(const std::deque<std::uint32_t>& errors) {
  const std::uint32_t player = container_.GetControlledCharacterId();
  if (Main::Element::TalmereElement* character = container_.FindCharaElement(player)) {
    character->SendEvent(kErrorEvent, nullptr, 0);
  }
  container_.SetActiveElement(nullptr);
  container_.SetControlledCharacter(kNoElement);
  Main::Element::ErrorReport report;
  report.kind = Main::Element::ErrorReport::Kind::kErrorCodes;
  report.code = kScriptErrorDialog;
  for (std::uint32_t error : errors)
    report.codes.push_back(static_cast<Main::Element::ErrorBase::Codes::value_type>(error));
  container_.ReportError(report);
}

bool ElementAccess::SendPacket(const Network::MessageRecord& packet) {
  Network::NetworkModule* network = container_.GetNetworkModule();
  return network != nullptr && network->SendZone(packet, 0, 0);
}

std::uint32_t ElementAccess::GetServerSeconds() const {
  const Network::NetworkModule* network = container_.GetNetworkModule();
  return network != nullptr ? network->GetServerTime() : 0;
}

std::uint64_t ElementAccess::GetServerMilliseconds() const {
  const Network::NetworkModule* network = container_.GetNetworkModule();
  return network != nullptr ? network->GetServerTimeMilliseconds() : 0;
}

}  // namespace Application::Lua::Script::Client
