// The character element's side of the server: the zone packets the network
// dispatch hands it, the command queues and the transfer and reload
// sequences.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CharaScriptEvents.h"
#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/MapObjectForChara.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/GameConfig.h"

namespace Application::Main::Element {

namespace {

// Opcodes handled while the element still waits for its script start.
constexpr std::uint16_t kOpcodeTransform = 206;
constexpr std::uint16_t kOpcodeMainStatus = 308;
constexpr std::uint16_t kOpcodeSubStatus = 324;
constexpr std::uint16_t kOpcodeValue325 = 325;
constexpr std::uint32_t kForcedTransform = 0xFFFFFFFFu;

constexpr std::int32_t kLookAtServer = 1;
constexpr float kLookAtServerBlend = 1.0f;
constexpr std::uint32_t kMenuTargetList = 0xC0000000u;
constexpr std::size_t kSpeedEntryBytes = 8;
constexpr std::size_t kAppearanceEntryBytes = 8;
constexpr std::size_t kMaxServerAppearance = 32;
constexpr std::size_t kMaxServerAppearanceShort = 16;
constexpr std::uint16_t kStatusUnchanged = 0xFFFF;
constexpr std::size_t kStatusEventSize = 64;
constexpr std::uint8_t kSequenceCountdown = 20;
constexpr std::int32_t kSequenceFadeFrames = 30;
// Reported names of refused packets per process; later ones are counted.
constexpr std::uint64_t kCharaRefusalsNamed = 16;

std::atomic<std::uint64_t> g_refusedServerPackets{0};

template <typename T>
T BodyValue(const std::uint8_t* body, std::size_t at) {
  T value{};
  std::memcpy(&value, body + at, sizeof value);
  return value;
}

RelativeElement::Position BodyPoint(const std::uint8_t* body, std::size_t at) {
  return {BodyValue<float>(body, at), BodyValue<float>(body, at + 4), BodyValue<float>(body, at + 8), 1.0f};
}

float WrapTransferAngle(float angle) {
  if (!std::isfinite(angle)) return 0.0f;
  constexpr float kPi = std::numbers::pi_v<float>;
  angle = std::remainder(angle, 2.0f * kPi);
  return std::clamp(angle, -kPi, kPi);
}

// A float the server sends where the look-at takes a whole number: NaN is 0,
// values beyond the range saturate.
std::int32_t SaturatedLookAtValue(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// The smallest body of each opcode the element reads.
std::size_t ServerBodySizeOf(std::uint16_t opcode) {
  switch (opcode) {
    case 206:
      return 40;
    case 207:
      return 44;
    case 208:
      return CharaElement::kSpeedEntries * kSpeedEntryBytes + 1;
    case 211:
    case 217:
    case 218:
    case 308:
    case 325:
    case 375:
      return 4;
    case 212:
    case 219:
    case 224:
    case 324:
      return 8;
    case 214:
      return kMaxServerAppearance * kAppearanceEntryBytes + 1;
    case 215:
      return kMaxServerAppearanceShort * kAppearanceEntryBytes + 1;
    case 216:
      return 6;
    case 220:
      return 16;
    case 221:
      return 12;
    case 223:
      return 24;
    case 225:
      return 10;
    case 309:
      return 24;
    case 377:
      return 2 * CharaElement::kStatusValueCount;
    default:
      return 0;
  }
}

bool IsCharaOpcode(std::uint16_t opcode) {
  return (opcode >= 206 && opcode <= 208) || (opcode >= 211 && opcode <= 225) || opcode == 308 ||
         opcode == 309 || (opcode >= 313 && opcode <= 316) || opcode == 324 || opcode == 325 ||
         opcode == 375 || opcode == 377;
}

void RefuseServerPacket(std::uint32_t id, std::uint16_t opcode, std::size_t size) {
  const std::uint64_t count = g_refusedServerPackets.fetch_add(1) + 1;
  if (count > kCharaRefusalsNamed) return;
  std::fprintf(stderr, "character %08x: refused malformed server packet %u (%zu body bytes)%s\n", id, opcode,
               size, count == kCharaRefusalsNamed ? "; further refusals are counted only" : "");
}

}  // namespace

std::uint64_t CharaElement::GetRefusedPacketCount() {
  return g_refusedServerPackets.load();
}

void CharaElement::OnNetworkPacket(const std::uint8_t* packet, std::uint32_t size) {
  if (packet == nullptr || size < kNetworkHeaderSize) return;
  const std::uint16_t opcode = BodyValue<std::uint16_t>(packet, 2);
  const std::uint8_t* body = packet + kNetworkHeaderSize;
  const std::size_t bodySize = size - kNetworkHeaderSize;
  if (!IsPacketAccepted()) {
    // Until the script start only the status and a forced transform get
    // through (and the script start itself, in the base).
    const bool forced =
        opcode == kOpcodeTransform && bodySize >= 8 && BodyValue<std::uint32_t>(body, 4) == kForcedTransform;
    const bool passes =
        opcode == kOpcodeMainStatus || opcode == kOpcodeSubStatus || opcode == kOpcodeValue325 || forced;
    if (!passes) {
      TalmereElement::OnNetworkPacket(packet, size);
      return;
    }
  }
  if (!IsCharaOpcode(opcode)) {
    TalmereElement::OnNetworkPacket(packet, size);
    return;
  }
  if (!HandleServerPacket(opcode, body, bodySize)) RefuseServerPacket(GetId(), opcode, bodySize);
}

bool CharaElement::HandleServerPacket(std::uint16_t opcode, const std::uint8_t* body, std::size_t size) {
  if (opcode >= 313 && opcode <= 316) {
    CommandRecord record;
    if (!ReadServerCommand(opcode, body, size, record)) return false;
    QueueCommand(std::move(record), kServerCategory);
    return true;
  }
  if (size < ServerBodySizeOf(opcode)) return false;
  switch (opcode) {
    case 206:
      ServerSetTransform(BodyPoint(body, 8), BodyValue<float>(body, 20), BodyPoint(body, 24),
                         BodyValue<std::uint16_t>(body, 36), BodyValue<std::uint16_t>(body, 38));
      return true;
    case 207: {
      serverMotion_ = BodyValue<std::uint16_t>(body, 24);
      const std::uint32_t motion = serverMotion_;
      SendEvent(kEventServerMotion, &motion, sizeof motion);
      const float value = BodyValue<float>(body, 20);
      SendEvent(kEventServerValue, &value, sizeof value);
      const RelativeElement::Position place = BodyPoint(body, 8);
      SendEvent(kEventServerPlace, place.data(), sizeof place);
      floatingOffset_ = BodyPoint(body, 32);
      SendEvent(kEventFloatingOffset, floatingOffset_.data(), sizeof floatingOffset_);
      return true;
    }
    case 208: {
      const std::uint8_t count = body[kSpeedEntries * kSpeedEntryBytes];
      if (count > kSpeedEntries) return false;
      for (std::size_t i = 0; i < count; ++i)
        speeds_[i] = {BodyValue<float>(body, i * kSpeedEntryBytes),
                      BodyValue<std::uint16_t>(body, i * kSpeedEntryBytes + 4)};
      speeds_[count] = SpeedEntry{};
      speeds_[kSpeedEntries] = SpeedEntry{};
      std::array<std::uint8_t, (kSpeedEntries + 1) * kSpeedEntryBytes> table{};
      for (std::size_t i = 0; i <= kSpeedEntries; ++i) {
        std::memcpy(table.data() + i * kSpeedEntryBytes, &speeds_[i].speed, sizeof(float));
        std::memcpy(table.data() + i * kSpeedEntryBytes + 4, &speeds_[i].motion, sizeof(std::uint16_t));
      }
      SendEvent(kEventSpeedTable, table.data(), static_cast<std::uint32_t>(table.size()));
      return true;
    }
    case 211:
      LookAtCharacter(kLookAtServer, BodyValue<std::uint32_t>(body, 0), kLookAtServerBlend, false);
      return true;
    case 212: {
      const float direction = BodyValue<float>(body, 0);
      if (direction == GetWorldDirection()) return true;
      SetDirection(direction);
      struct {
        float direction;
        std::uint32_t a;
        std::uint32_t b;
      } event{direction, BodyValue<std::uint16_t>(body, 6), BodyValue<std::uint16_t>(body, 4)};
      SendEvent(kEventServerDirection, &event, sizeof event);
      return true;
    }
    case 213:
      // The current world direction: nothing changes.
      return true;
    case 214:
    case 215: {
      const std::size_t slots = opcode == 214 ? kMaxServerAppearance : kMaxServerAppearanceShort;
      const std::uint8_t count = body[slots * kAppearanceEntryBytes];
      if (count > slots) return false;
      for (std::size_t i = 0; i < count; ++i)
        SetAppearanceValue(body[i * kAppearanceEntryBytes + 4],
                           BodyValue<std::uint32_t>(body, i * kAppearanceEntryBytes));
      std::uint32_t& flags = appearance_.words[ActorAppearanceRecord::kFlagsWord];
      flags |= ActorAppearanceRecord::kFlagFromServer;
      SetAppearanceFlag(false);
      TalmereElementContainer* container = GetContainer();
      const bool high = container != nullptr && container->GetCharacterTextureResolution() != 0;
      flags = high ? (flags | ActorAppearanceRecord::kFlagHighResolution)
                   : (flags & ~ActorAppearanceRecord::kFlagHighResolution);
      MarkAppearanceChanged();
      return true;
    }
    case 216:
      if (mapObject_ == nullptr)
        MakeMapObject(BodyValue<std::uint32_t>(body, 0), BodyValue<std::uint16_t>(body, 4));
      return true;
    case 217:
      RunBgScheduler(std::string_view(reinterpret_cast<const char*>(body),
                                      strnlen(reinterpret_cast<const char*>(body), 4)),
                     0);
      return true;
    case 218:
      RunScheduler(BodyValue<std::uint32_t>(body, 0), GetId(), 0);
      return true;
    case 219: {
      const std::uint32_t target = BodyValue<std::uint32_t>(body, 0);
      if (!IsElementId(target)) LookAtCharacter(kLookAtServer, target, BodyValue<float>(body, 4), false);
      return true;
    }
    case 220:
      LookAtPosition(kLookAtServer, BodyValue<float>(body, 0), BodyValue<float>(body, 4),
                     BodyValue<float>(body, 8), SaturatedLookAtValue(BodyValue<float>(body, 12)));
      return true;
    case 221:
      LookAtDirection(kLookAtServer, BodyValue<float>(body, 0), BodyValue<float>(body, 4),
                      SaturatedLookAtValue(BodyValue<float>(body, 8)));
      return true;
    case 222:
      CancelLookAt(kLookAtServer);
      return true;
    case 223: {
      char part[16] = {};
      std::memcpy(part, body + 8, sizeof part - 1);
      LookAtCharacterPart(kLookAtServer, BodyValue<std::uint32_t>(body, 0), part, BodyValue<float>(body, 4),
                          false);
      return true;
    }
    case 224:
      RunScheduler(BodyValue<std::uint32_t>(body, 0), BodyValue<std::uint32_t>(body, 4), 0);
      return true;
    case 225:
      RunScheduler(BodyValue<std::uint32_t>(body, 0), BodyValue<std::uint32_t>(body, 4),
                   BodyValue<std::uint16_t>(body, 8));
      return true;
    case 308: {
      SendSequenceNumber();
      const std::uint32_t status = body[0];
      mainStatus_ = static_cast<std::int32_t>(status);
      SendEvent(kEventServerMainStatus, &status, sizeof status);
      ApplyAttachName();
      return true;
    }
    case 309:
      SendTargetList(BodyValue<std::uint32_t>(body, 0), BodyValue<std::uint32_t>(body, 8),
                     BodyValue<std::uint32_t>(body, 16), {BodyValue<std::uint32_t>(body, 20)});
      return true;
    case 324: {
      SendSequenceNumber();
      subStatus_ = BodyValue<std::uint32_t>(body, 0);
      subStatusMode_ = BodyValue<std::uint16_t>(body, 4);
      motionPack_ = BodyValue<std::uint16_t>(body, 6);
      struct {
        std::uint32_t status;
        std::uint16_t mode;
        std::uint16_t pack;
      } event{subStatus_, subStatusMode_, motionPack_};
      SendEvent(kEventSubStatus, &event, sizeof event);
      return true;
    }
    case 325:
      if (script_ != nullptr) script_->OnZoneMessage325(BodyValue<std::uint32_t>(body, 0));
      return true;
    case 375: {
      const std::uint8_t index = body[0];
      if (index >= kStatusValueCount) return false;
      std::array<std::uint16_t, kStatusValueCount> values;
      values.fill(kStatusUnchanged);
      values[index] = BodyValue<std::uint16_t>(body, 2);
      ApplyStatusValues(values);
      // A carried value of 0xFFFF is still the value.
      statusValues_[index] = values[index];
      return true;
    }
    case 377: {
      std::array<std::uint16_t, kStatusValueCount> values;
      for (std::size_t i = 0; i < values.size(); ++i) values[i] = BodyValue<std::uint16_t>(body, 2 * i);
      ApplyStatusValues(values);
      for (std::size_t i = 0; i < values.size(); ++i) statusValues_[i] = values[i];
      return true;
    }
    default:
      return false;
  }
}

void CharaElement::ApplyStatusValues(const std::array<std::uint16_t, kStatusValueCount>& values) {
  SendSequenceNumber();
  std::array<std::uint8_t, kStatusEventSize> event{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::memcpy(event.data() + 2 * i, &values[i], sizeof values[i]);
    if (values[i] == kStatusUnchanged) continue;
    statusValues_[i] = values[i];
    if (script_ != nullptr) script_->OnStatusValue(static_cast<std::int32_t>(i), values[i]);
  }
  SendEvent(kEventStatusValues, event.data(), static_cast<std::uint32_t>(event.size()));
}

void CharaElement::SendSequenceNumber() {
  const std::uint32_t sequence = NextSequenceNumber();
  SendEvent(kEventSequenceNumber, &sequence, sizeof sequence);
}

// --- command queues ---

void CharaElement::QueueCommand(CommandRecord record, std::uint32_t defaultCategory) {
  static const CommandKindTable kNoClasses;
  const std::uint32_t category =
      CommandCategoryOf(record.commandId, defaultCategory, kindTable_ != nullptr ? *kindTable_ : kNoClasses);
  if (category >= kCategoryCount || record.entries.size() > CommandRecord::kMaxEntries) return;
  record.sequence = NextSequenceNumber();
  SendEvent(kEventSequenceNumber, &record.sequence, sizeof record.sequence);
  record.category = category;
  record.origin = CommandRecord::kOrigin;
  const std::vector<std::uint8_t> payload = record.Encode();
  SendEvent(category == 0 ? kEventCommandFirstQueue : kEventCommand, payload.data(),
            static_cast<std::uint32_t>(payload.size()));
  queues_[category].push_back(std::move(record));
  if (category >= 3 && category <= 9) ReportCommand(queues_[category].back(), true);
}

void CharaElement::RunScheduler(std::uint32_t commandId, std::uint32_t target, std::uint16_t parameter) {
  CommandRecord record;
  record.actor = GetId();
  record.commandId = commandId;
  record.notify = parameter;
  CommandEntry entry;
  entry.target = target;
  record.entries.push_back(entry);
  QueueCommand(std::move(record), kScriptCategory);
}

bool CharaElement::RunBgScheduler(std::string_view name, std::uint32_t milliseconds) {
  if (mapObject_ == nullptr) return false;
  const auto ms = static_cast<std::int32_t>(std::min<std::uint32_t>(milliseconds, 0x7FFFFFFF));
  mapObject_->RunScheduler(name.substr(0, 4), ms, 0);
  return true;
}

bool CharaElement::IsSchedulerRunning(std::uint32_t commandId) const {
  static const CommandKindTable kNoClasses;
  const std::uint32_t category =
      CommandCategoryOf(commandId, kScriptCategory, kindTable_ != nullptr ? *kindTable_ : kNoClasses);
  if (category == 0 || category >= kCategoryCount) return false;
  return std::any_of(queues_[category].begin(), queues_[category].end(),
                     [commandId](const CommandRecord& record) { return record.commandId == commandId; });
}

void CharaElement::SendTargetList(std::uint32_t valueA, std::uint32_t valueB, std::uint32_t valueC,
                                  const std::vector<std::uint32_t>& targets) {
  // The menus' lists go nowhere.
  if (valueC == kMenuTargetList) return;
  constexpr std::size_t kHead = 24;
  const std::size_t count = std::min<std::size_t>(targets.size(), 0xFF);
  std::vector<std::uint8_t> event(kHead + 4 * count, 0);
  std::memcpy(event.data(), &valueA, 4);
  std::memcpy(event.data() + 8, &valueB, 4);
  event[16] = static_cast<std::uint8_t>(count);
  std::memcpy(event.data() + 20, &valueC, 4);
  if (count > 0) std::memcpy(event.data() + kHead, targets.data(), 4 * count);
  SendEvent(kEventTargetList, event.data(), static_cast<std::uint32_t>(event.size()));
}

void CharaElement::CompleteCommand(std::uint32_t sequence, std::uint32_t category) {
  if (category >= kCategoryCount) return;
  std::deque<CommandRecord>& queue = queues_[category];
  auto found = std::find_if(queue.begin(), queue.end(),
                            [sequence](const CommandRecord& record) { return record.sequence == sequence; });
  if (found == queue.end()) return;
  if ((category >= 1 && category <= 6) || category == 9) ReportCommand(*found, false);
  // The report may not touch the queue, but look again rather than trust
  // the iterator across a call out.
  found = std::find_if(queue.begin(), queue.end(),
                       [sequence](const CommandRecord& record) { return record.sequence == sequence; });
  if (found != queue.end()) queue.erase(found);
}

void CharaElement::ProgressCommand(std::uint32_t sequence, std::uint32_t category) {
  if (!((category >= 3 && category <= 6) || category == 9)) return;
  std::deque<CommandRecord>& queue = queues_[category];
  auto found = std::find_if(queue.begin(), queue.end(),
                            [sequence](const CommandRecord& record) { return record.sequence == sequence; });
  if (found != queue.end()) ReportCommand(*found, false);
}

ActionReport CharaElement::HeaderReport(const CommandRecord& record) const {
  ActionReport report;
  report.element = GetId();
  report.valueD = record.valueD;
  report.bits4to10 = static_cast<std::uint16_t>(record.BitsField(4, 7));
  report.valueA = record.valueA;
  report.valueB = record.valueB;
  report.bits0to1 = static_cast<std::uint8_t>(record.BitsField(0, 2));
  report.bits2to3 = static_cast<std::uint8_t>(record.BitsField(2, 2));
  report.valueC = record.valueC;
  report.bits11to15 = static_cast<std::uint8_t>(record.BitsField(11, 5));
  report.notify = record.notify;
  return report;
}

void CharaElement::ReportCommand(CommandRecord& record, bool headerOnly) {
  if (record.category == kScriptCategory) {
    if (record.notify == 0) return;
    ActionValueReport report{GetId(), record.entries.empty() ? 0u : record.entries.front().target,
                             record.notify};
    record.notify = 0;
    if (script_ != nullptr) script_->ReportActionValue(report);
    return;
  }
  if (record.category != kServerCategory) return;
  if (record.notify != 0) {
    const ActionReport report = HeaderReport(record);
    record.notify = 0;
    if (script_ != nullptr) script_->ReportActionResult(report);
  }
  if (headerOnly) return;
  auto first = std::find_if(record.entries.begin(), record.entries.end(),
                            [](const CommandEntry& entry) { return entry.notify != 0; });
  if (first == record.entries.end()) return;
  const std::uint8_t group = first->group;
  TalmereElementContainer* container = GetContainer();
  const bool plates = container != nullptr && container->GetGameConfig().GetDamagePlate() != 0;
  for (CommandEntry& entry : record.entries) {
    if (entry.group != group || entry.notify == 0) continue;
    if (plates) {
      const DamageResult result{record.actor, entry.target, entry.valueF, entry.valueE};
      if (CharaElement* over = damagePlate_.FindTarget(result)) over->GetDamagePlate().Show(result);
    }
    ActionReport report = HeaderReport(record);
    report.notify = entry.notify;
    report.target = entry.target;
    report.valueE = entry.valueE;
    report.valueF = entry.valueF;
    report.valueG = entry.valueG;
    entry.notify = 0;
    if (script_ != nullptr) script_->ReportActionResult(report);
  }
}

// --- transfer and reload sequences ---

bool CharaElement::IsControlled() const {
  const TalmereElementContainer* container = GetContainer();
  return container != nullptr && container->GetInputTarget() == this;
}

void CharaElement::SendSequence(std::uint32_t phase, std::uint32_t kind) {
  const std::uint32_t event[2] = {phase, kind};
  SendEvent(kEventSequence, event, sizeof event);
}

void CharaElement::ServerSetTransform(const RelativeElement::Position& position, float direction,
                                      const RelativeElement::Position& offset, std::uint16_t kind,
                                      std::uint16_t parameter) {
  const bool sequenced = (kind >= 1 && kind <= 10) || kind == 15;
  if (!sequenced) {
    const float facing[4] = {0.0f, direction, 0.0f, 0.0f};
    SendEvent(kEventDirection, facing, sizeof facing);
    SendEvent(kEventPosition, position.data(), sizeof position);
    floatingOffset_ = offset;
    SendEvent(kEventFloatingOffset, floatingOffset_.data(), sizeof floatingOffset_);
    return;
  }
  if (transferKind_ == kNoTransfer || transfer_.parameter != 1) {
    EndTransfer();
    transfer_.flags = static_cast<std::uint8_t>(transfer_.flags & ~kSeqStepMask);
    transferKind_ = static_cast<std::int16_t>(kind);
    pending_ = true;
    transfer_.parameter = parameter;
  }
  transfer_.position = position;
  transfer_.offset = offset;
  transfer_.direction = direction;
  if (kind == 1) ApplyTransferTargets();
  StepTransfer();
}

void CharaElement::ApplyTransferTargets() {
  SetPosition(transfer_.position);
  SetDirection(WrapTransferAngle(transfer_.direction));
  floatingOffset_ = transfer_.offset;
  const float facing[4] = {0.0f, GetWorldDirection(), 0.0f, 0.0f};
  SendEvent(kEventDirection, facing, sizeof facing);
  const Position world = GetPosition(true);
  SendEvent(kEventPosition, world.data(), sizeof world);
  SendEvent(kEventFloatingOffset, floatingOffset_.data(), sizeof floatingOffset_);
}

void CharaElement::FadeSceneIn() {
  TalmereElementContainer* container = GetContainer();
  if (container == nullptr) return;
  if (auto* manager = dynamic_cast<GameManagerElement*>(container->GetGameManagerElement()))
    manager->Fade(0.0f, 0.0f, 0.0f, 0.0f, kSequenceFadeFrames);
}

void CharaElement::StepTransfer() {
  if (transferKind_ == kNoTransfer) return;
  TalmereElementContainer* container = GetContainer();
  const bool controlled = IsControlled();
  const auto kind = static_cast<std::uint32_t>(transferKind_);
  const bool keep = transfer_.parameter == 1;
  MapLayoutElement* layout =
      container != nullptr ? dynamic_cast<MapLayoutElement*>(container->GetMapLayoutElement()) : nullptr;
  std::uint8_t& flags = transfer_.flags;
  // Step 0 continues with step 1 in the same tick; every other step does its
  // work and ends the tick.
  if (StepOf(flags) == 0) {
    SendSequence(kSequenceStart, kind);
    Advance(flags);
  }
  switch (StepOf(flags)) {
    case 1:
      if (controlled) {
        if ((flags & kSeqTold) == 0) {
          flags = static_cast<std::uint8_t>(flags | kSeqTold);
          if (script_ != nullptr) script_->OnTransferStarted(transferKind_);
        }
        if (container != nullptr) container->ShowLoading(true, true);
      }
      break;
    case 2:
      if (controlled && container != nullptr && container->IsLoadingAnimated()) return;
      break;
    case 3:
      if (controlled && !keep) {
        SendSequence(kSequenceGo, kind);
        flags = static_cast<std::uint8_t>(flags & ~kSeqGo);
      }
      if (!controlled || !keep) ApplyTransferTargets();
      break;
    case 4:
      if (controlled && !keep && (flags & kSeqGo) == 0) return;
      break;
    case 5:
      if (controlled && layout != nullptr) layout->SetLoading(true);
      break;
    case 6:
      if (controlled && (kind == 1 || keep) && layout != nullptr) {
        if (!layout->IsMapAnnounced()) return;
        layout->LoadAnnouncedMap();
      }
      break;
    case 7:
      if (controlled && keep) {
        SendSequence(kSequenceGo, kind);
        flags = static_cast<std::uint8_t>(flags & ~kSeqGo);
        ApplyTransferTargets();
      }
      break;
    case 8:
      if (controlled && keep) {
        if ((flags & kSeqGo) == 0) return;
        if (layout != nullptr) layout->SetLoading(true);
      }
      break;
    case 9:
      if (controlled && layout != nullptr && layout->IsLoading()) return;
      break;
    case 10:
      if (controlled && script_ != nullptr && !script_->IsPlayerReady()) return;
      break;
    case 11:
      if (controlled && paired_ && !IsAppearanceReady()) return;
      break;
    case 12:
      if (controlled) {
        if (container != nullptr && container->IsLoadingOpen()) container->ForceHideLoading(true);
        if (kind != 1) FadeSceneIn();
        transfer_.countdown = kSequenceCountdown;
      }
      break;
    case 13:
      if (controlled) {
        if (transfer_.countdown > 0) {
          --transfer_.countdown;
          return;
        }
        if ((flags & kSeqTold) != 0) {
          flags = static_cast<std::uint8_t>(flags & ~kSeqTold);
          if (script_ != nullptr) script_->OnTransferFinished(transferKind_);
        }
      }
      break;
    case 14:
      SendSequence(kSequenceEnd, kind);
      break;
    default:
      // Step 15: over.
      transferKind_ = kNoTransfer;
      transfer_.parameter = 0;
      flags = static_cast<std::uint8_t>(flags & ~(kSeqStepMask | kSeqGo));
      return;
  }
  Advance(flags);
}

void CharaElement::EndTransfer() {
  if (transferKind_ != kNoTransfer) {
    const std::int16_t ended = transferKind_;
    transferKind_ = kNoTransfer;
    SendSequence(kSequenceEnd, 0);
    if (IsControlled()) {
      TalmereElementContainer* container = GetContainer();
      if (container != nullptr && container->IsLoadingOpen()) container->ForceHideLoading(true);
      if (ended != 1) FadeSceneIn();
    }
    // A script told the transfer started is told it finished, controlled or
    // not: it would wait for good otherwise.
    if ((transfer_.flags & kSeqTold) != 0) {
      transfer_.flags = static_cast<std::uint8_t>(transfer_.flags & ~kSeqTold);
      if (script_ != nullptr) script_->OnTransferFinished(ended);
    }
  }
  transfer_.flags = static_cast<std::uint8_t>(transfer_.flags & ~(kSeqStepMask | kSeqGo));
}

void CharaElement::StartReload(std::uint8_t active) {
  EndReload();
  reload_.flags = static_cast<std::uint8_t>(reload_.flags & ~kSeqStepMask);
  reload_.active = active;
  pending_ = true;
}

void CharaElement::StepReload() {
  if (reload_.active != 1) return;
  TalmereElementContainer* container = GetContainer();
  MapLayoutElement* layout =
      container != nullptr ? dynamic_cast<MapLayoutElement*>(container->GetMapLayoutElement()) : nullptr;
  auto* cuts =
      container != nullptr ? dynamic_cast<CutManagerElement*>(container->GetCutManagerElement()) : nullptr;
  std::uint8_t& flags = reload_.flags;
  switch (StepOf(flags)) {
    case 0:
      if ((flags & kSeqTold) == 0) {
        flags = static_cast<std::uint8_t>(flags | kSeqTold);
        if (script_ != nullptr) script_->OnReloadStarted();
      }
      if (container != nullptr) container->ShowLoading(false, false);
      break;
    case 1:
      if (container != nullptr && container->IsLoadingAnimated()) return;
      break;
    case 2:
      if (cuts != nullptr) cuts->Stop(2, 0);
      break;
    case 3:
      if (cuts != nullptr && cuts->GetPlayingState() != CutManagerElement::kIdle) return;
      break;
    case 4:
      if (layout != nullptr) layout->SetLoading(true);
      break;
    case 5:
      if (layout != nullptr && layout->IsLoading()) return;
      break;
    case 6:
      break;
    case 7:
      if (container != nullptr && container->IsLoadingOpen()) container->ForceHideLoading(true);
      FadeSceneIn();
      reload_.countdown = kSequenceCountdown;
      break;
    default:
      if (reload_.countdown > 0) {
        --reload_.countdown;
        return;
      }
      if ((flags & kSeqTold) != 0) {
        flags = static_cast<std::uint8_t>(flags & ~kSeqTold);
        if (script_ != nullptr) script_->OnReloadFinished();
      }
      flags = static_cast<std::uint8_t>(flags & ~kSeqStepMask);
      reload_.active = 0;
      return;
  }
  Advance(flags);
}

void CharaElement::EndReload() {
  if (IsControlled() && reload_.active == 1) {
    TalmereElementContainer* container = GetContainer();
    if (container != nullptr && container->IsLoadingOpen()) container->ForceHideLoading(true);
    FadeSceneIn();
  }
  // As with the transfer: a told script always hears the end.
  if ((reload_.flags & kSeqTold) != 0) {
    reload_.flags = static_cast<std::uint8_t>(reload_.flags & ~kSeqTold);
    if (script_ != nullptr) script_->OnReloadFinished();
  }
  reload_.flags = static_cast<std::uint8_t>(reload_.flags & ~kSeqStepMask);
}

}  // namespace Application::Main::Element
