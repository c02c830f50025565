// The element container's side of the game server: the zone packets it acts
// on itself, those it hands to an element or to the script client, chat
// records, network failures, the zone change and the client reset, and the
// few send operations elements and scripts use.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/Phases.h"
#include "Application/Main/Element/RelativeElement.h"
#include "Application/Main/Element/ScriptActorLink.h"
#include "Application/Main/Element/SupportModule.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/ZoneRoutes.h"
#include "Application/Network/ChannelProtocol.h"
#include "Application/Network/NetworkModule.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

namespace {

constexpr std::size_t kZoneHeader = TalmereElement::kNetworkHeaderSize;
constexpr std::int32_t kMusicFadeMs = 2000;
constexpr std::size_t kNameField = 32;
constexpr std::size_t kTextField = 256;
constexpr std::uint16_t kSayRow = 3;
// The marker the error stack holds above a network code.
constexpr Yorb::Misc::ErrorStack::Code kNetworkErrorMarker = 60000;
// Refusals named on the error stream per container; later ones are counted.
constexpr std::uint64_t kContainerRefusalsNamed = 16;
// The element event that stops a character.
constexpr std::uint32_t kStopCharacterEvent = 32;
// The element kinds a server may make for its actors: a character, or an
// element without an actor for a script-only one.
constexpr ElementKind kServerKinds[] = {ElementKind::kChara, ElementKind::kDaemon};

template <typename T>
T NetField(const std::uint8_t* body, std::size_t at) {
  T value{};
  std::memcpy(&value, body + at, sizeof value);
  return value;
}

// A text field: up to its first zero or its end.
std::string NetText(const std::uint8_t* at, std::size_t field) {
  const auto* text = reinterpret_cast<const char*>(at);
  return std::string(text, strnlen(text, field));
}

bool IsServerId(std::uint32_t id) {
  return !IsElementId(id);
}

}  // namespace

void TalmereElementContainer::RefusePacket(std::uint16_t opcode, std::size_t size, const char* why) {
  ++refusedPackets_;
  if (refusedPackets_ > kContainerRefusalsNamed) return;
  std::fprintf(stderr, "network: refused zone packet %u (%zu body bytes): %s%s\n", opcode, size, why,
               refusedPackets_ == kContainerRefusalsNamed ? "; further refusals are counted only" : "");
}

void TalmereElementContainer::SetResetting(bool on) {
  if (scripts_ != nullptr) {
    scripts_->SetResetting(on);
  } else {
    resetting_ = on;
  }
}

void TalmereElementContainer::DispatchOtherPacket(std::uint32_t actorId, std::uint16_t opcode,
                                                  const std::uint8_t* packet, std::uint32_t size) {
  // The zone change's second half comes while the client resets.
  constexpr std::uint16_t kZoneChange = 4;
  if (opcode != kZoneChange && !AcceptsZonePackets()) return;
  if (ZoneRouteOf(opcode) == ZoneRoute::kContainer) {
    HandleContainerPacket(actorId, opcode, packet, size);
  } else if (support_ != nullptr) {
    // The support module's answers are none of the routed opcodes.
    support_->OnPacket(opcode, packet + kZoneHeader, size - static_cast<std::uint32_t>(kZoneHeader));
  }
}

[[gnu::noinline]] void TalmereElementContainer::HandleContainerPacket(std::uint32_t actorId,
                                                                      std::uint16_t opcode,
                                                                      const std::uint8_t* packet,
                                                                      std::uint32_t size) {
  constexpr std::uint16_t kZoneChange = 4;
  const std::uint8_t* body = packet + kZoneHeader;
  const std::size_t bodySize = size - kZoneHeader;
  switch (opcode) {
    case 2: {
      if (!IsServerId(actorId)) {
        RefusePacket(opcode, bodySize, "the player's character under an element id");
        return;
      }
      TalmereElement* created = CreateElementWithId(ElementKind::kChara, actorId);
      SetControlledCharacter(actorId);
      OpenLog(actorId);
      if (created != nullptr) created->Activate();
      return;
    }
    case 3: {
      if (bodySize < 36 + kTextField) {
        RefusePacket(opcode, bodySize, "short chat line");
        return;
      }
      const std::string sender = NetText(body, kNameField);
      Yorb::Misc::Utf8String text(NetText(body + 36, kTextField));
      if (gameConfig_.GetVulgar() != 0) text.FilterWords();
      AddLogEntry(NetField<std::uint16_t>(body, 32), sender, text.ToStdString(), false);
      return;
    }
    case kZoneChange:
      if (!IsResetting()) {
        BeginZoneChange();
      } else {
        SetResetting(false);
        Login(true);
      }
      return;
    case 5:
    case 13:
      if (TalmereElement* layout = GetMapLayoutElement()) layout->OnNetworkPacket(packet, size);
      return;
    case 6:
      actorStates_.clear();
      return;
    case 7:
      SyncActorList();
      return;
    case 8:
    case 9:
    case 10:
    case 11: {
      // Opcode 8 counts its pairs; the others carry 16, 32 and 64.
      const std::size_t slots = opcode == 8 ? 8 : (opcode == 9 ? 16 : (opcode == 10 ? 32 : 64));
      const std::size_t ids = opcode == 8 ? 4 : 0;
      const std::size_t values = ids + 4 * slots;
      if (bodySize < values + slots) {
        RefusePacket(opcode, bodySize, "short actor-state list");
        return;
      }
      const std::size_t count = opcode == 8 ? body[0] : slots;
      if (count > slots) {
        RefusePacket(opcode, bodySize, "actor-state count beyond its pairs");
        return;
      }
      for (std::size_t i = 0; i < count; ++i)
        actorStates_.emplace_back(NetField<std::uint32_t>(body, ids + 4 * i), body[values + i]);
      return;
    }
    case 12:
      if (bodySize < 3) {
        RefusePacket(opcode, bodySize, "short music command");
        return;
      }
      if (music_ != nullptr) {
        music_->MusicCommand(NetField<std::uint16_t>(body, 0), body[2]);
      } else {
        sound_->MusicCommand(NetField<std::uint16_t>(body, 0), body[2]);
      }
      return;
    case 14:
      if (MainElement* main = GetMainElement()) {
        main->RequestPhase(PhaseId::kBootupSecond);
      } else {
        ResetClient();
      }
      return;
    case 202: {
      if (bodySize < 4) {
        RefusePacket(opcode, bodySize, "short element request");
        return;
      }
      TalmereElement* element = FindElement(actorId);
      if (element == nullptr) {
        const auto kind = static_cast<ElementKind>(NetField<std::uint32_t>(body, 0));
        const bool allowed =
            std::find(std::begin(kServerKinds), std::end(kServerKinds), kind) != std::end(kServerKinds);
        if (!allowed || !IsServerId(actorId)) {
          RefusePacket(opcode, bodySize, "an element kind or id the server may not make");
          return;
        }
        element = CreateElementWithId(kind, actorId);
      }
      if (element != nullptr) element->SetAwaitingScriptStart(true);
      return;
    }
    case 203: {
      if (!IsServerId(actorId)) {
        RefusePacket(opcode, bodySize, "deleting an element the server did not make");
        return;
      }
      if (scripts_ != nullptr && scripts_->KeepsActor(actorId)) return;
      if (FindElement(actorId) == nullptr) return;
      if (actorId == controlledId_) StopMusic(kMusicFadeMs);
      DeleteElement(actorId);
      return;
    }
    default:
      return;
  }
}

std::vector<std::uint32_t> TalmereElementContainer::CollectScriptedElements() const {
  std::vector<std::uint32_t> doomed;
  for (const Entry& entry : entries_) {
    if (entry.element == nullptr) continue;
    if (entry.id == kPlayerScriptControlId || entry.id == kTargetId || entry.id == kCutManagerId) continue;
    if (entry.element->IsScriptBound()) doomed.push_back(entry.id);
  }
  return doomed;
}

void TalmereElementContainer::RebuildScriptClient(const std::vector<std::uint32_t>& doomed) {
  if (scriptsSetUp_) {
    scripts_->TearDown();
    scriptsSetUp_ = false;
  }
  for (const std::uint32_t id : doomed) DeleteElement(id);
  if (scripts_ != nullptr) scriptsSetUp_ = scripts_->SetUp();
  for (const std::uint32_t id : GetElementIds()) {
    if (TalmereElement* element = FindElement(id)) element->RebindScript(scripts_.get());
  }
}

void TalmereElementContainer::BeginZoneChange() {
  SetResetting(true);
  const std::vector<std::uint32_t> doomed = CollectScriptedElements();
  StopMusic(kMusicFadeMs);
  if (scriptsSetUp_) {
    scripts_->TearDown();
    scriptsSetUp_ = false;
  }
  for (const std::uint32_t id : doomed) DeleteElement(id);
  SetControlledCharacter(kNullId);
  RebuildScriptClient({});
  // The flag stays set until the second half.
}

void TalmereElementContainer::ResetClient() {
  SetControlledCharacter(kNullId);
  SetResetting(true);
  if (auto* layout = dynamic_cast<MapLayoutElement*>(GetMapLayoutElement())) layout->UnloadAll();
  const std::vector<std::uint32_t> doomed = CollectScriptedElements();
  if (scriptsSetUp_) {
    scripts_->TearDown();
    scriptsSetUp_ = false;
  }
  for (const std::uint32_t id : doomed) DeleteElement(id);
  StopMusic(kMusicFadeMs);
  RebuildScriptClient({});
  SetResetting(false);
}

void TalmereElementContainer::SyncActorList() {
  std::vector<std::uint32_t> doomed;
  for (const std::uint32_t id : GetElementIds()) {
    TalmereElement* element = FindElement(id);
    if (element == nullptr) continue;
    if (scripts_ != nullptr && scripts_->KeepsActor(id)) continue;
    auto found = std::find_if(actorStates_.begin(), actorStates_.end(),
                              [id](const auto& pair) { return pair.first == id; });
    if (found != actorStates_.end()) {
      element->SetShadowActorFlag(found->second != 0);
      continue;
    }
    // Only what the server made goes: never an element of the program's.
    if (!IsServerId(id)) continue;
    if (id == controlledId_) StopMusic(kMusicFadeMs);
    if (scripts_ != nullptr) scripts_->ForgetActor(id);
    doomed.push_back(id);
  }
  for (const std::uint32_t id : doomed) DeleteElement(id);
  actorStates_.clear();
  if (scripts_ != nullptr) scripts_->FlushActorWork();
}

void TalmereElementContainer::OnChatRecord(const std::uint8_t* record, std::uint32_t size) {
  if (record == nullptr || size < kZoneHeader) return;
  const auto kind = NetField<std::uint16_t>(record, 2);
  std::uint16_t row = kSayRow;
  std::size_t sender = 16;
  if (kind == 201) {
    if (size < 52 + kTextField) return;
    row = scripts_ != nullptr ? scripts_->ChatRowOf(NetField<std::uint32_t>(record, 16)) : 0;
    if (row == 0) return;
    sender = 20;
  } else if (kind != 200 || size < 48 + kTextField) {
    return;
  }
  Yorb::Misc::Utf8String text(NetText(record + sender + kNameField, kTextField));
  if (gameConfig_.GetVulgar() != 0) text.FilterWords();
  AddLogEntry(row, NetText(record + sender, kNameField), text.ToStdString(), false);
}

void TalmereElementContainer::OnNetworkError() {
  // The newest code sits below the marker; without the marker there is none.
  std::int32_t code = 0;
  if (Yorb::Misc::ErrorStack::GetLast() == kNetworkErrorMarker) {
    Yorb::Misc::ErrorStack::Pop();
    code = static_cast<std::int32_t>(Yorb::Misc::ErrorStack::Pop());
  }
  OnNetworkError(code, {});
}

void TalmereElementContainer::OnNetworkError(std::int32_t code) {
  OnNetworkError(code, {});
}

void TalmereElementContainer::OnNetworkError(std::int32_t code, const std::vector<std::string>& parameters) {
  if (TalmereElement* controlled = FindElement(controlledId_))
    controlled->SendEvent(kStopCharacterEvent, nullptr, 0);
  SetActiveElement(nullptr);
  SetControlledCharacter(kNullId);
  if (errorDialog_ != nullptr) errorDialog_->Show(code, parameters);
}

bool TalmereElementContainer::SendPacket(const Network::MessageRecord& record, std::uint32_t a,
                                         std::uint32_t b) {
  return network_ != nullptr && network_->SendZone(record, a, b);
}

std::int32_t TalmereElementContainer::JoinChatStep() {
  return network_ != nullptr ? network_->AdvanceChatSignIn() : -1;
}

bool TalmereElementContainer::SayNearby(TalmereElement* element, const std::string& sender,
                                        const std::string& text, std::uint16_t row) {
  if (network_ == nullptr) return false;
  auto* relative = dynamic_cast<RelativeElement*>(element);
  if (relative == nullptr) return false;
  AddLogEntry(row, sender, text, false);
  const RelativeElement* parent = relative->GetParent();
  const RelativeElement::Position place = relative->GetPosition(true);
  const float position[3] = {place[0], place[1], place[2]};
  return network_->SendZoneSay(parent != nullptr ? parent->GetId() : 0, position,
                               relative->GetWorldDirection(), Yorb::Misc::Utf8String(text), row);
}

bool TalmereElementContainer::Tell(std::uint32_t targetId, const std::string& sender, const std::string& text,
                                   std::uint16_t row) {
  if (network_ == nullptr) return false;
  AddLogEntry(row, sender, text, false);
  return network_->SendChatToChannel(targetId, Yorb::Misc::Utf8String(text));
}

bool TalmereElementContainer::TellByName(const std::string& name, const std::string& sender,
                                         const std::string& text) {
  if (network_ == nullptr) return false;
  AddLogEntry(kSayRow, sender, text, false);
  return network_->SendChatToName(Yorb::Misc::Utf8String(name), Yorb::Misc::Utf8String(text));
}

bool TalmereElementContainer::Login(bool rejoin) {
  if (controlled_ != nullptr) return true;
  if (network_ == nullptr) return false;
  // The network module's own sign-in name: no account name from the
  // environment goes to the server.
  Yorb::Misc::Utf8String name = network_->GetSessionText();
  if (name.IsEmpty()) name = Yorb::Misc::Utf8String(Network::kDefaultSignInText);
  return rejoin ? network_->ResumeLogin(name) : network_->StartLogin(name);
}

}  // namespace Application::Main::Element
