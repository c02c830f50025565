#include "Application/Lua/Script/Client/Core/ElementAccess.h"

#include <cmath>
#include <string>
#include <string_view>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/RelativeElement.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/TalmereMacroModule.h"
#include "Application/Misc/UserConfig.h"
#include "Application/Network/ChannelProtocol.h"
#include "Application/Network/NetworkModule.h"

namespace Application::Lua::Script::Client {

namespace {

using Macros = Application::Misc::TalmereMacroModule;

bool IsMacro(std::int32_t page, std::int32_t macro) {
  return page >= 0 && page < Macros::kPageCount && macro >= 0 && macro < Macros::kMacrosPerPage;
}

bool IsMacroLine(std::int32_t page, std::int32_t macro, std::int32_t line) {
  return IsMacro(page, macro) && line >= 0 && line < Macros::kLineCount;
}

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

float ElementAccess::WrapDirection(float direction) {
  constexpr float kPi = 3.1415927f;
  constexpr float kTurn = 6.2831855f;
  const float shifted = direction >= 0.0f ? direction + kPi : direction - kPi;
  return direction - kTurn * std::trunc(shifted / kTurn);
}

Main::Element::CharaElement* ElementAccess::FindChara(std::uint32_t index) const {
  return dynamic_cast<Main::Element::CharaElement*>(container_.FindCharaElement(index));
}

bool ElementAccess::LocalChat(std::uint16_t category, std::uint32_t speaker, const Text& sender,
                              const Text& text) {
  Network::NetworkModule* network = container_.GetNetworkModule();
  if (network == nullptr) return false;
  const auto* place =
      dynamic_cast<const Main::Element::RelativeElement*>(container_.FindCharaElement(speaker));
  if (place == nullptr) return false;
  AddLog(category, sender, text, false);
  const Main::Element::RelativeElement::Position position = place->GetPosition(true);
  const float xyz[3] = {position[0], position[1], position[2]};
  const std::uint32_t attachedTo = place->GetParent() != nullptr ? place->GetParent()->GetId() : 0;
  return network->SendZoneSay(attachedTo, xyz, GetPositionAndDirection(speaker).direction, text, category);
}

bool ElementAccess::Say(std::uint32_t speaker, const Text& sender, const Text& text) {
  return LocalChat(kSayCategory, speaker, sender, text);
}

bool ElementAccess::Shout(std::uint32_t speaker, const Text& sender, const Text& text) {
  return LocalChat(kShoutCategory, speaker, sender, text);
}

bool ElementAccess::Emote(std::uint32_t speaker, const Text& sender, const Text& text) {
  return LocalChat(kEmoteCategory, speaker, sender, text);
}

bool ElementAccess::Tell(const Text& recipient, const Text& sender, const Text& text) {
  Network::NetworkModule* network = container_.GetNetworkModule();
  if (network == nullptr) return false;
  AddLog(kTellCategory, sender, text, false);
  return network->SendChatToName(recipient, text);
}

bool ElementAccess::SendGroupMessage(std::uint32_t channel, const Text& sender, const Text& text,
                                     std::uint16_t category) {
  Network::NetworkModule* network = container_.GetNetworkModule();
  if (network == nullptr) return false;
  AddLog(category, sender, text, false);
  return network->SendChatToChannel(channel, text);
}

std::int32_t ElementAccess::GetMainStat(std::uint32_t index) const {
  const auto* chara = FindChara(index);
  return chara != nullptr ? chara->GetMainStatus() : 0;
}

std::uint32_t ElementAccess::GetSubStat(std::uint32_t index) const {
  const auto* chara = FindChara(index);
  return chara != nullptr ? chara->GetSubStatus() : 0;
}

std::int32_t ElementAccess::GetSubStatMode(std::uint32_t index) const {
  const auto* chara = FindChara(index);
  return chara != nullptr ? chara->GetSubStatusMode() : 0;
}

std::int32_t ElementAccess::GetMotionPack(std::uint32_t index) const {
  const auto* chara = FindChara(index);
  return chara != nullptr ? chara->GetMotionPack() : 0;
}

std::int32_t ElementAccess::GetLocation(std::uint32_t index) const {
  const auto* chara = FindChara(index);
  return chara != nullptr ? chara->GetLocationId() : 0;
}

ElementAccess::Text ElementAccess::GetLocationName(std::uint32_t index) const {
  const auto* chara = FindChara(index);
  return chara != nullptr ? Text(chara->GetLocationName()) : Text();
}

ElementAccess::PlaceAndDirection ElementAccess::GetPositionAndDirection(std::uint32_t index) const {
  const auto* place = dynamic_cast<const Main::Element::RelativeElement*>(container_.FindCharaElement(index));
  if (place == nullptr) return {};
  const Main::Element::RelativeElement::Position position = place->GetPosition(true);
  float direction = place->GetDirection();
  // An attached element faces by its parent's turn plus its own.
  if (place->GetParent() != nullptr)
    direction = WrapDirection(place->GetParent()->GetWorldDirection() + direction);
  return {position[0], position[1], position[2], direction};
}

void ElementAccess::SetPositionAndDirection(std::uint32_t index, const PlaceAndDirection& place) {
  Main::Element::CharaElement* chara = FindChara(index);
  if (chara == nullptr) return;
  const float facing[4] = {0.0f, place.direction, 0.0f, 0.0f};
  chara->SendEvent(Main::Element::CharaElement::kEventDirection, facing, sizeof facing);
  const float where[4] = {place.x, place.y, place.z, place.direction};
  chara->SendEvent(Main::Element::CharaElement::kEventPosition, where, sizeof where);
}

void ElementAccess::TurnBack(std::uint32_t index) {
  if (Main::Element::CharaElement* chara = FindChara(index)) chara->TurnBack();
}

void ElementAccess::SetFloatingOffset(std::uint32_t index, float offset) {
  if (Main::Element::CharaElement* chara = FindChara(index)) chara->SetFloatingOffset(offset);
}

float ElementAccess::GetFloatingOffset(std::uint32_t index) const {
  const auto* chara = FindChara(index);
  return chara != nullptr ? chara->GetFloatingOffset() : 0.0f;
}

void ElementAccess::SetVisible(std::uint32_t index, bool visible) {
  if (Main::Element::TalmereElement* chara = container_.FindCharaElement(index)) chara->SetActive(visible);
}

void ElementAccess::SetGroundOn(std::uint32_t index, bool on) {
  if (Main::Element::CharaElement* chara = FindChara(index)) chara->SetGroundOn(on);
}

void ElementAccess::SetPushCircle(std::uint32_t index, const Text& name, float radius, float height) {
  if (Main::Element::CharaElement* chara = FindChara(index)) {
    chara->SetPushTriggerCircle(std::string_view(name.GetBuffer(), name.GetByteLength()), radius, height);
  }
}

void ElementAccess::SetPushFan(std::uint32_t index, const Text& name, float radius, float height,
                               float offset, float halfAngle) {
  if (Main::Element::CharaElement* chara = FindChara(index)) {
    chara->SetPushTriggerFan(std::string_view(name.GetBuffer(), name.GetByteLength()), radius, height, offset,
                             halfAngle);
  }
}

bool ElementAccess::IsPushing(std::uint32_t index, const Text& name) const {
  const auto* chara = FindChara(index);
  return chara != nullptr && chara->IsPushing(std::string_view(name.GetBuffer(), name.GetByteLength()));
}

std::int32_t ElementAccess::GetCurrentMapId() const {
  const auto* layout = dynamic_cast<const Main::Element::MapLayoutElement*>(container_.GetMapLayoutElement());
  return layout != nullptr ? static_cast<std::int32_t>(layout->GetMapId()) : 0;
}

bool ElementAccess::IsMapLoading() const {
  const auto* layout = dynamic_cast<const Main::Element::MapLayoutElement*>(container_.GetMapLayoutElement());
  return layout != nullptr && layout->IsLoading();
}

void ElementAccess::SetUserConfigInt(std::uint32_t category, std::uint32_t id, std::int32_t value) {
  container_.GetUserConfig().SetInt(category, id, value);
}

void ElementAccess::SetUserConfigString(std::uint32_t category, std::uint32_t id, const Text& text) {
  container_.GetUserConfig().SetString(category, id, text);
}

ElementAccess::UserConfigValue ElementAccess::GetUserConfig(std::uint32_t category, std::uint32_t id) const {
  const Misc::UserConfig& config = container_.GetUserConfig();
  UserConfigValue value;
  switch (config.GetKind(category, id)) {
    case Yorb::Misc::Config::kInt:
      value.found = true;
      value.isInteger = true;
      value.integer = config.GetInt(category, id, 0);
      break;
    case Yorb::Misc::Config::kString:
      value.found = true;
      value.text = config.GetString(category, id, Text());
      break;
    default:
      break;
  }
  return value;
}

void ElementAccess::SaveUserConfig() {
  container_.GetUserConfig().Save(container_.GetControlledCharacterId(), Text(Misc::UserConfig::kFileName));
}

void ElementAccess::SetUserMacroTitle(std::int32_t page, std::int32_t macro, const Text& title) {
  if (!IsMacro(page, macro)) return;
  container_.GetMacroModule().GetMacro(page, macro).title = title;
  container_.GetMacroModule().SetDirty(true);
}

ElementAccess::Text ElementAccess::GetUserMacroTitle(std::int32_t page, std::int32_t macro) const {
  return IsMacro(page, macro) ? container_.GetMacroModule().GetMacro(page, macro).title : Text();
}

void ElementAccess::SetUserMacroIcon(std::int32_t page, std::int32_t macro, std::int32_t icon) {
  if (!IsMacro(page, macro)) return;
  container_.GetMacroModule().GetMacro(page, macro).icon = icon;
  container_.GetMacroModule().SetDirty(true);
}

std::int32_t ElementAccess::GetUserMacroIcon(std::int32_t page, std::int32_t macro) const {
  return IsMacro(page, macro) ? container_.GetMacroModule().GetMacro(page, macro).icon : 0;
}

void ElementAccess::SetUserMacroData(std::int32_t page, std::int32_t macro, std::int32_t line,
                                     const Text& text) {
  if (!IsMacroLine(page, macro, line)) return;
  container_.GetMacroModule().GetMacro(page, macro).lines[line] = text;
  container_.GetMacroModule().SetDirty(true);
}

ElementAccess::Text ElementAccess::GetUserMacroData(std::int32_t page, std::int32_t macro,
                                                    std::int32_t line) const {
  return IsMacroLine(page, macro, line) ? container_.GetMacroModule().GetMacro(page, macro).lines[line]
                                        : Text();
}

void ElementAccess::SaveUserMacros() {
  container_.GetMacroModule().Save(false);
}

}  // namespace Application::Lua::Script::Client
