#include "Application/Main/Element/CutManagerElement.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CutSceneScript.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/ScriptActorLink.h"
#include "Application/Main/Element/ScriptClientInterface.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Excel/ExcelModule.h"

namespace Application::Main::Element {

namespace {

// The reports of a cut manager element without a script of its own go to
// the actor implementation its script link holds at that moment.
class LinkCutSceneScript final : public CutSceneScript {
 public:
  explicit LinkCutSceneScript(TalmereElement& element) : element_(element) {}
  void OnCutText(const char* text) override {
    if (ScriptActorLink* link = element_.GetScriptLink()) link->OnCutText(Yorb::Misc::Utf8String(text));
  }
  void OnCutActorIds(const std::uint32_t* ids, std::size_t count) override {
    if (ScriptActorLink* link = element_.GetScriptLink())
      link->OnCutActorIds(std::vector<std::uint32_t>(ids, ids + count));
  }
  void OnCutValues(const std::uint32_t (&values)[kValueCount]) override {
    if (ScriptActorLink* link = element_.GetScriptLink()) link->OnCutValues(values);
  }
  void OnCutValuePair(std::uint32_t first, std::uint32_t second) override {
    if (ScriptActorLink* link = element_.GetScriptLink()) link->OnCutValuePair(first, second);
  }
  void OnCutEvent(const std::uint32_t (&values)[kEventValueCount]) override {
    if (ScriptActorLink* link = element_.GetScriptLink()) link->OnCutEvent(values);
  }
  void OnCutFinished(std::uint32_t finished, std::uint32_t value) override {
    if (ScriptActorLink* link = element_.GetScriptLink()) link->OnCutFinished(finished, value);
  }
  void PlayNamedCut(const char* name, std::int32_t number) override {
    if (ScriptActorLink* link = element_.GetScriptLink())
      link->PlayNamedCut(Yorb::Misc::Utf8String(name), number);
  }
  void StartDebugCut() override {
    if (ScriptActorLink* link = element_.GetScriptLink()) link->StartDebugCut();
  }

 private:
  TalmereElement& element_;
};

}  // namespace

namespace {

bool FitsCutLimits(std::string_view name, std::span<const std::uint32_t> values,
                   std::span<const std::string_view> names) {
  if (name.size() > CutManagerElement::kNameLimit || values.size() > CutManagerElement::kValueLimit ||
      names.size() > CutManagerElement::kNamesLimit)
    return false;
  // A text with a NUL inside would be cut short where the actor reads it.
  if (name.find('\0') != std::string_view::npos) return false;
  return std::all_of(names.begin(), names.end(), [](std::string_view text) {
    return text.size() <= CutManagerElement::kNameLimit && text.find('\0') == std::string_view::npos;
  });
}

template <class Value>
bool ReadCutValue(const std::uint8_t* payload, std::uint32_t size, std::size_t at, Value& value) {
  if (payload == nullptr || size < at + sizeof value) return false;
  std::memcpy(&value, payload + at, sizeof value);
  return true;
}

}  // namespace

CutManagerElement::CutManagerElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                     TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts),
      savedActive_(kNullId),
      playerActorId_(kNullId),
      linkScript_(std::make_unique<LinkCutSceneScript>(*this)) {
  SendCreateActor(kActorKind);
  // Routed commands reach the element through its top-level input ancestor:
  // it goes to the front of the desktop's order (the focus step of an
  // activation, without its packet). The active element stays as it was:
  // the element takes that place only in cut-scene mode.
  Tovi::InputElement::SetFocusEntryFront(this);
}

CutSceneScript* CutManagerElement::GetScript() const {
  if (script_ != nullptr) return script_;
  return GetScriptLink() != nullptr ? linkScript_.get() : nullptr;
}

CutManagerElement::~CutManagerElement() = default;

// --- Requests to the actor ---------------------------------------------------

CutPlayRequest CutManagerElement::MakeRequest(std::string_view name, std::span<const std::uint32_t> values,
                                              std::span<const std::string_view> names) {
  CutPlayRequest request;
  if (!name.empty()) std::memcpy(request.name, name.data(), std::min(name.size(), kNameLimit));
  request.valueCount = static_cast<std::uint32_t>(std::min(values.size(), kValueLimit));
  std::copy_n(values.begin(), request.valueCount, request.values);
  request.nameCount = static_cast<std::uint32_t>(std::min(names.size(), kNamesLimit));
  for (std::uint32_t i = 0; i < request.nameCount; ++i)
    if (!names[i].empty())
      std::memcpy(request.names[i], names[i].data(), std::min(names[i].size(), kNameLimit));
  return request;
}

std::int32_t CutManagerElement::Play(std::string_view name, std::span<const std::uint32_t> values,
                                     std::span<const std::string_view> names) {
  if (!FitsCutLimits(name, values, names)) return kRefused;
  if (playingState_ != kIdle) return playingState_;
  const CutPlayRequest request = MakeRequest(name, values, names);
  SendEvent(kPlay, &request, sizeof request);
  playingState_ = kPlayRequested;
  return kIdle;
}

std::int32_t CutManagerElement::PlayNumbered(std::int32_t number) {
  return PlayNamed(std::to_string(number));
}

std::int32_t CutManagerElement::PlayNumberedWith(std::int32_t number, std::span<const std::uint32_t> values,
                                                 std::span<const std::string_view> names) {
  return Play(std::to_string(number), values, names);
}

bool CutManagerElement::Replay(std::span<const std::uint32_t> values,
                               std::span<const std::string_view> names) {
  if (playingState_ != kPaused || !FitsCutLimits({}, values, names)) return false;
  CutPlayRequest request = MakeRequest({}, values, names);
  // The paused cut's name as the actor reported it (its first 32 bytes).
  std::memcpy(request.name, replay_, kReplayDataSize);
  SendEvent(kReplay, &request, sizeof request);
  playingState_ = kPlayRequested;
  return true;
}

void CutManagerElement::Stop(std::uint32_t kind, std::uint32_t mode) {
  stopMode_ = static_cast<std::int32_t>(mode);
  if (playingState_ == kPlayRequested) {
    playingState_ = kStopRequested;
    cutEvents_.clear();
    scriptBusy_ = false;
    if (kind < 2 && GetContainer() != nullptr) {
      if (auto* manager = dynamic_cast<GameManagerElement*>(GetContainer()->GetGameManagerElement()))
        manager->Fade(0.0f, 0.0f, 0.0f, 1.0f, mode == 1 ? 0 : kStopFadeFrames);
    }
  }
  SendEvent(kStop, &kind, sizeof kind);
}

void CutManagerElement::SendReply(std::uint32_t code, const void* content, std::size_t size) {
  if (cutEvents_.empty()) return;
  const CutEventRecord& oldest = cutEvents_.front();
  CutReply reply;
  reply.eventId = oldest.values[0];
  reply.code = code;
  if (content != nullptr) std::memcpy(reply.content, content, std::min(size, sizeof reply.content));
  reply.tag = oldest.values[CutEventRecord::kValueCount - 1];
  SendEvent(kReply, &reply, sizeof reply);
  cutEvents_.pop_front();
  scriptBusy_ = false;
}

void CutManagerElement::Reply(std::uint32_t value) {
  SendReply(kReplyValue, &value, sizeof value);
}

void CutManagerElement::ReplyText(std::string_view text) {
  char field[CutReply::kTextSize] = {};
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
  SendReply(kReplyText, field, sizeof field);
}

void CutManagerElement::Cancel() {
  SendReply(kReplyCancel, nullptr, 0);
}

TalmereElement* CutManagerElement::GetControlledCharacter() const {
  return GetContainer() != nullptr ? GetContainer()->GetControlledCharacter() : nullptr;
}

void CutManagerElement::PlayFromScene(const char* name) {
  if (GetScript() != nullptr && GetControlledCharacter() != nullptr) {
    GetScript()->PlayNamedCut(name, scriptCutNumber_ + 1);
    return;
  }
  PlayNamed(name);
}

void CutManagerElement::StartDebugCut() {
  if (GetScript() != nullptr && GetControlledCharacter() != nullptr) {
    GetScript()->StartDebugCut();
    return;
  }
  // Otherwise from the character that takes the input, when it is one.
  TalmereElement* target = GetContainer() != nullptr ? GetContainer()->GetInputTarget() : nullptr;
  if (auto* character = dynamic_cast<CharaElement*>(target)) character->StartDebugCut();
}

void CutManagerElement::RequestPlayerAppearance() {
  OnActorRequest(CutActorRequest{kPlayerCode, playerActorId_, 0});
}

// --- Reports from the actor ----------------------------------------------------

void CutManagerElement::OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  if (bytes == nullptr) size = 0;
  switch (kind) {
    case kPlayReport:
      OnPlayReport(bytes, size);
      break;
    case kPlayFromScene: {
      if (size == 0) break;
      const std::string name(reinterpret_cast<const char*>(bytes),
                             ::strnlen(reinterpret_cast<const char*>(bytes), size));
      PlayFromScene(name.c_str());
      break;
    }
    case kCutMode: {
      std::uint32_t on = 0;
      if (size == 0) break;
      std::memcpy(&on, bytes, std::min<std::size_t>(size, sizeof on));
      OnCutMode(on != 0);
      break;
    }
    case kActorRequest: {
      CutActorRequest request;
      if (size < sizeof request) break;
      std::memcpy(&request, bytes, sizeof request);
      OnActorRequest(request);
      break;
    }
    case kDiscarded:
      if (discarded_.size() < kQueueLimit) discarded_.emplace_back(bytes, bytes + size);
      break;
    case kActorIds:
      OnActorIds(bytes, size);
      break;
    case kCutEvent: {
      CutEventRecord record;
      if (GetScript() == nullptr || size < sizeof record || cutEvents_.size() >= kQueueLimit) break;
      std::memcpy(&record, bytes, sizeof record);
      cutEvents_.push_back(record);
      DeliverCutEvent();
      break;
    }
    case kValues: {
      std::uint32_t values[CutSceneScript::kValueCount] = {};
      if (GetScript() == nullptr || size < sizeof values) break;
      std::memcpy(values, bytes, sizeof values);
      GetScript()->OnCutValues(values);
      break;
    }
    case kValuePair: {
      std::uint32_t pair[2] = {};
      if (GetScript() == nullptr || size < sizeof pair) break;
      std::memcpy(pair, bytes, sizeof pair);
      GetScript()->OnCutValuePair(pair[0], pair[1]);
      break;
    }
    default:
      break;
  }
}

void CutManagerElement::OnPlayReport(const std::uint8_t* payload, std::uint32_t size) {
  std::uint32_t state = 0;
  std::uint32_t value = 0;
  if (!ReadCutValue(payload, size, kReportStateOffset, state)) return;
  ReadCutValue(payload, size, kReportValueOffset, value);
  switch (state) {
    case kReportFinished:
      playingState_ = kIdle;
      cutEvents_.clear();
      scriptBusy_ = false;
      if (GetScript() != nullptr) {
        if (auto* map = dynamic_cast<MapLayoutElement*>(
                GetContainer() != nullptr ? GetContainer()->GetMapLayoutElement() : nullptr))
          map->SetLoading(true);
        GetScript()->OnCutFinished(1, value);
      }
      break;
    case kReportPaused:
      std::memcpy(replay_, payload, kReplayDataSize);
      // Only a cut this element asked for waits for its replay.
      if (playingState_ == kPlayRequested) playingState_ = kPaused;
      if (GetScript() != nullptr) GetScript()->OnCutFinished(0, value);
      break;
    case kReportRunning:
      break;
    default:
      playingState_ = kIdle;
      break;
  }
}

void CutManagerElement::OnCutMode(bool on) {
  TalmereElementContainer* container = GetContainer();
  if (container == nullptr || on == cutMode_) return;
  cutMode_ = on;
  if (on) {
    savedGroup_ = container->GetActiveGroup();
    TalmereElement* active = container->GetActiveElement();
    savedActive_ = active != nullptr ? active->GetId() : kNullId;
    container->SetActiveGroup(kAllGroups);
    container->SetActiveElement(this);
    return;
  }
  container->SetActiveElement(savedActive_ != kNullId ? container->FindElement(savedActive_) : nullptr);
  container->SetActiveGroup(savedGroup_);
  savedGroup_ = kAllGroups;
  savedActive_ = kNullId;
}

void CutManagerElement::OnActorIds(const std::uint8_t* payload, std::uint32_t size) {
  std::uint32_t mode = 0;
  if (GetScript() == nullptr || !ReadCutValue(payload, size, 0, mode)) return;
  if (mode == kIdsText) {
    const auto* text = reinterpret_cast<const char*>(payload + sizeof mode);
    const std::string copy(text, ::strnlen(text, size - sizeof mode));
    GetScript()->OnCutText(copy.c_str());
    return;
  }
  if (mode != kIdsList) return;
  std::uint32_t first = 0;
  std::uint32_t total = 0;
  std::uint32_t count = 0;
  if (!ReadCutValue(payload, size, 4, first) || !ReadCutValue(payload, size, 8, total) ||
      !ReadCutValue(payload, size, 12, count))
    return;
  if (total > kIdListLimit || count > kIdsPerEvent || first > total || count > total - first ||
      size < 16 + count * sizeof(std::uint32_t))
    return;
  // The first piece of a list starts it again.
  if (first == 0) idList_.clear();
  if (idList_.size() != first) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = 0;
    std::memcpy(&id, payload + 16 + i * sizeof id, sizeof id);
    idList_.push_back(id);
  }
  if (idList_.size() != total) return;
  std::sort(idList_.begin(), idList_.end());
  idList_.erase(std::unique(idList_.begin(), idList_.end()), idList_.end());
  GetScript()->OnCutActorIds(idList_.data(), idList_.size());
  idList_.clear();
}

void CutManagerElement::DeliverCutEvent() {
  if (cutEvents_.empty() || scriptBusy_ || GetScript() == nullptr) return;
  scriptBusy_ = true;
  std::uint32_t values[CutSceneScript::kEventValueCount];
  std::copy_n(cutEvents_.front().values + 1, CutSceneScript::kEventValueCount, values);
  GetScript()->OnCutEvent(values);
}

// --- Appearances --------------------------------------------------------------------

bool CutManagerElement::SendAppearance(std::uint32_t actorId, TalmereElement* character) {
  if (character == nullptr || GetContainer() == nullptr) return false;
  ActorAppearanceRecord record;
  // A character element dresses the actor as itself with the record it
  // keeps for its own actor.
  if (const auto* chara = dynamic_cast<const CharaElement*>(character)) {
    record = chara->GetAppearance();
  } else {
    const auto* source = dynamic_cast<const CharacterAppearanceSource*>(character);
    if (source == nullptr || !source->GetAppearanceRecord(record)) return false;
  }
  return GetContainer()->SendEvent(actorId, kAppearanceEvent, &record, sizeof record);
}

void CutManagerElement::OnActorRequest(CutActorRequest request) {
  TalmereElementContainer* container = GetContainer();
  if (request.result == 0) {
    if (request.code == kPlayerCode) {
      playerActorId_ = request.actorId;
      if (TalmereElement* player = GetControlledCharacter()) SendAppearance(request.actorId, player);
      return;
    }
    if (request.code >= kFirstPartyCode && request.code <= kLastPartyCode) {
      // The member at that place of the script client's party list dresses
      // the actor as itself; without one (or when it offers no appearance)
      // the actor is dressed from the sheet.
      if (SendAppearance(request.actorId, FindPartyMember(request.code - kFirstPartyCode))) return;
      request.result = kPartyFallbackRow;
    } else if (request.code == kOtherCharacterCode) {
      if (container == nullptr) return;
      TalmereElement* controlled = container->GetControlledCharacter();
      TalmereElement* chosen = nullptr;
      for (const auto& [id, character] : container->GetCharacters()) {
        if (character != nullptr && character != controlled) {
          chosen = character;
          break;
        }
      }
      if (chosen == nullptr) chosen = controlled;
      if (chosen != nullptr) SendAppearance(request.actorId, chosen);
      return;
    }
  }
  if (appearances_.size() < kQueueLimit) appearances_.push_back(request);
}

TalmereElement* CutManagerElement::FindPartyMember(std::uint32_t index) const {
  TalmereElementContainer* container = GetContainer();
  ScriptClientInterface* scripts = container != nullptr ? container->GetScriptClient() : nullptr;
  if (scripts == nullptr) return nullptr;
  const std::vector<std::uint32_t> party = scripts->GetPartyMembers();
  return index < party.size() ? container->FindCharaElement(party[index]) : nullptr;
}

ActorClassRows& CutManagerElement::Rows() {
  if (rows_ != nullptr) return *rows_;
  if (excelRows_ == nullptr)
    excelRows_ = std::make_unique<ExcelActorClassRows>(
        GetContainer() != nullptr ? GetContainer()->GetExcelModule() : nullptr);
  return *excelRows_;
}

bool CutManagerElement::ServeFromSheet(const CutActorRequest& request) {
  const bool resolutionBit =
      GetContainer() != nullptr && (GetContainer()->GetCharacterTextureResolution() & 1) != 0;
  ActorAppearanceRecord record;
  if (!Rows().Fill(request.result, resolutionBit, record)) return false;
  if (GetContainer() != nullptr)
    GetContainer()->SendEvent(request.actorId, kAppearanceEvent, &record, sizeof record);
  return true;
}

void CutManagerElement::Update() {
  if (!discarded_.empty()) discarded_.pop_front();
  // Every waiting request is tried: one whose row never comes keeps waiting
  // without holding up the others.
  std::erase_if(appearances_, [this](const CutActorRequest& request) { return ServeFromSheet(request); });
  DeliverCutEvent();
}

}  // namespace Application::Main::Element
