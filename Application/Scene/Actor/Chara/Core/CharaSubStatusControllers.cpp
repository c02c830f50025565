#include "Application/Scene/Actor/Chara/Core/CharaSubStatusControllers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "Application/Scene/Actor/Chara/Core/CharaFaceControllers.h"
#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr std::uint16_t kDyingFirst = 28010;
constexpr std::uint16_t kDyingLast = 28059;
constexpr std::uint16_t kHurtFirst = 28000;
constexpr std::uint16_t kHurtLast = 28009;
constexpr std::array<std::uint16_t, 5> kMovementBlocks{23004, 23015, 28001, 28041, 31001};
constexpr std::uint16_t kTurnBlockExtra = 23113;
constexpr std::uint16_t kTurnBlockUnless = 28011;
constexpr std::uint16_t kTurnBlockLifted = 23078;
constexpr std::int32_t kWeakTable = 1;
constexpr std::uint32_t kMaxSplit = 7;
// Main statuses whose sub-status word picks the idle variant, and the
// seated ones whose word sets the pending actions of channels 19-21.
constexpr std::array<std::uint32_t, 4> kIdleVariantStatuses{2, 4, 5, 13};
constexpr std::array<std::uint32_t, 3> kPendingChannelStatuses{7, 8, 9};
constexpr std::uint32_t kBattleIdleBit = 1U << 16;
constexpr std::uint32_t kLowIdleShift = 8;
constexpr std::uint32_t kHighIdleShift = 12;
constexpr std::uint32_t kIdleFieldMask = 0xFU;
// Weapon slots and the word's fields of their first 2-bit state; the field
// of slot 5 also selects the second states of slots 1 and 6.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 4> kFirstStateFields{
    {{0, 30}, {1, 28}, {5, 26}, {6, 24}}};
constexpr std::uint32_t kStateMask = 3U;
constexpr std::uint32_t kSelectorShift = 26;
constexpr std::uint32_t kSelectedSlotA = 1;
constexpr std::uint32_t kSelectedSlotB = 6;
// Selector values and the second states they give.
constexpr std::uint32_t kSelectorKeep = 1;
constexpr std::uint32_t kSelectorSlotA = 2;
constexpr std::uint32_t kSecondStateRest = 3;
constexpr std::uint32_t kSecondStateSelected = 1;
constexpr std::uint32_t kSecondStatePaired = 2;
// The pose-blend bits the mixed "pb_" schedule reads before the change.
constexpr std::int32_t kMixedBitA = 5;
constexpr std::int32_t kMixedBitB = 6;
constexpr std::size_t kNameSize = 32;

std::string Format(const char* format, unsigned a) {
  char buffer[kNameSize];
  std::snprintf(buffer, sizeof buffer, format, a);
  return buffer;
}

std::string Format(const char* format, unsigned a, unsigned b) {
  char buffer[kNameSize];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

}  // namespace

// ---- conditions -----------------------------------------------------------

void CharaConditionController::SetConditions(const std::array<std::uint16_t, kConditionCount>& ids,
                                             bool refresh) {
  TraceCharaCall(owner_, refresh ? "Condition.SetConditions.Refresh" : "Condition.SetConditions");
  for (std::size_t i = 0; i < kConditionCount; ++i) {
    if (ids[i] != kKeep) ids_[i] = ids[i];
  }
  if (refresh) Refresh();
}

bool CharaConditionController::Has(std::uint16_t id) const {
  for (std::uint16_t stored : ids_) {
    if (stored == id) return true;
  }
  return false;
}

bool CharaConditionController::HasIn(std::uint16_t first, std::uint16_t last) const {
  for (std::uint16_t stored : ids_) {
    if (stored >= first && stored <= last) return true;
  }
  return false;
}

bool CharaConditionController::BlocksMovement() const {
  for (std::uint16_t id : kMovementBlocks) {
    if (Has(id)) return true;
  }
  return false;
}

bool CharaConditionController::BlocksTurning() const {
  return BlocksMovement() || Has(kTurnBlockExtra) || (Has(kTurnBlockUnless) && !Has(kTurnBlockLifted));
}

void CharaConditionController::Refresh() {
  const char* look = nullptr;
  if (enabled_ && HasIn(kDyingFirst, kDyingLast)) {
    look = "cfxf_die";
  } else if (enabled_ && HasIn(kHurtFirst, kHurtLast)) {
    look = "cfxf_ouch";
  }
  if (look != nullptr) {
    if (facial_ != nullptr) facial_->SetDefaultExpression(look);
    if (status_ != nullptr) {
      status_->SetNameOverride(kWeakTable, "cbnm_id0", "cbnm_wekid_2lp");
      status_->SetNameOverride(kWeakTable, "cbbm_id0", "cbbm_wekid_2lp");
    }
  } else {
    if (facial_ != nullptr) facial_->SetDefaultExpression(nullptr);
    if (status_ != nullptr) {
      status_->RemoveNameOverride(kWeakTable, "cbnm_id0");
      status_->RemoveNameOverride(kWeakTable, "cbbm_id0");
    }
  }
  if (status_ != nullptr) status_->Refresh(false);
}

// ---- sub-status -----------------------------------------------------------

CharaSubStatusController::~CharaSubStatusController() {
  for (Slot& slot : slots_) Release(slot);
  for (Slot& slot : poseBlends_) Release(slot);
  Release(numbered_);
}

void CharaSubStatusController::Reset() {
  TraceCharaCall(owner_, "SubStatus.Reset");
  for (Slot& slot : slots_) Release(slot);
  for (Slot& slot : poseBlends_) Release(slot);
  Release(numbered_);
  lastSubMotion_ = 0;
  word_ = 0;
  packed_ = 0;
  battleIdleOn_ = lowIdleOn_ = highIdleOn_ = false;
}

void CharaSubStatusController::SetSubStatus(std::int32_t word) {
  TraceCharaCall(owner_, "SubStatus.SetSubStatus");
  if (word == word_) return;
  word_ = word;
  const auto bits = static_cast<std::uint32_t>(word);
  packed_ = static_cast<std::uint16_t>(bits & 0xFFFFu);
  if (host_ == nullptr) return;
  ApplyWeaponStates(bits);
  PlayPoseBlends(bits, false);
  const std::uint32_t status = host_->GetMainStatus();
  const auto among = [status](const auto& list) {
    return std::find(list.begin(), list.end(), status) != list.end();
  };
  if (among(kIdleVariantStatuses)) {
    ApplyIdleVariant(bits);
  } else if (among(kPendingChannelStatuses)) {
    host_->SetPendingChannelsPacked(packed_);
  }
}

void CharaSubStatusController::ApplyWeaponStates(std::uint32_t word) {
  for (const auto& [slot, shift] : kFirstStateFields)
    host_->SetWeaponFirstState(slot, (word >> shift) & kStateMask);
  const std::uint32_t selector = (word >> kSelectorShift) & kStateMask;
  if (selector <= kSelectorKeep) {
    host_->SetWeaponSecondState(kSelectedSlotA, kSecondStateRest);
  } else if (selector == kSelectorSlotA) {
    host_->SetWeaponSecondState(kSelectedSlotA, kSecondStateSelected);
  } else {
    host_->SetWeaponSecondState(kSelectedSlotA, kSecondStateSelected);
    host_->SetWeaponSecondState(kSelectedSlotB, kSecondStatePaired);
  }
}

void CharaSubStatusController::ApplyIdleVariant(std::uint32_t word) {
  const bool battle = (word & kBattleIdleBit) != 0;
  const std::uint32_t low = (word >> kLowIdleShift) & kIdleFieldMask;
  const std::uint32_t high = (word >> kHighIdleShift) & kIdleFieldMask;
  const bool highOn = high != 0 && !highIdleOn_;
  const bool lowOn = low != 0 && !lowIdleOn_;
  const bool battleOn = battle && !battleIdleOn_;
  const bool someOff = (!battle && battleIdleOn_) || (low == 0 && lowIdleOn_) || (high == 0 && highIdleOn_);
  battleIdleOn_ = battle;
  lowIdleOn_ = low != 0;
  highIdleOn_ = high != 0;
  std::uint32_t row = 0;
  if (highOn) {
    row = high - 1;
  } else if (lowOn) {
    row = low - 1;
  } else if (battleOn) {
    row = 0;
  } else {
    if (someOff) host_->RemoveIdleOverride();
    return;
  }
  Chara::Motion::MotionName name{};
  if (host_->GetIdleName(row, 0, name)) host_->SetIdleOverride(name.data());
}

bool CharaSubStatusController::PlayPoseBlends(std::uint32_t word, bool init) {
  if (host_ == nullptr) return false;
  std::array<bool, kSlots> flags{};
  for (std::uint32_t i = 1; i < kSlots; ++i) flags[i] = (word & (1U << (kSlots - 1 - i))) != 0;
  const std::string prefix = init ? "init_" : "";
  bool played = false;
  for (std::uint32_t i = 1; i < kSlots; ++i) {
    if (!flags[i] || host_->TestPoseBlendBit(static_cast<std::int32_t>(i))) continue;
    played = host_->PlayOwnSchedule((prefix + Format("pb%02u", i + 1)).c_str()) || played;
  }
  const std::string mixed =
      PoseBlendScheduleName(host_->TestPoseBlendBit(kMixedBitA), host_->TestPoseBlendBit(kMixedBitB), word);
  played = host_->PlayOwnSchedule(mixed.c_str()) || played;
  for (std::uint32_t i = 0; i < kSlots; ++i) {
    Slot& slot = poseBlends_[i];
    if (!flags[i]) {
      Release(slot);
    } else if (slot.motion == nullptr) {
      PlayFirstOf(slot,
                  {{Format("cbbp_1_pb0%u", i), kPartPriority}, {Format("cbbp_2_pb0%u", i), kPartPriority}});
    }
  }
  for (std::uint32_t i = 0; i < kSlots; ++i) host_->SetPoseBlendBit(static_cast<std::int32_t>(i), flags[i]);
  return played;
}

void CharaSubStatusController::Release(Slot& slot) {
  if (slot.motion != nullptr && host_ != nullptr && host_->Motions() != nullptr) {
    host_->Motions()->StopMotion(slot.motion);
  }
  slot = Slot{};
}

bool CharaSubStatusController::PlayFirst(Slot& slot, const std::string& body, const std::string& part1,
                                         const std::string& part2) {
  return PlayFirstOf(slot, {{body, kBodyPriority}, {part1, kPartPriority}, {part2, kPartPriority}});
}

bool CharaSubStatusController::PlayFirstOf(
    Slot& slot, std::initializer_list<std::pair<std::string, std::int32_t>> candidates) {
  Chara::Motion::CharaMotionHost* motions = host_->Motions();
  if (motions == nullptr) return false;
  for (const auto& [name, priority] : candidates) {
    if (name == slot.name || !motions->HasMotion(name.c_str())) continue;
    Chara::Motion::CharaMotionObject* motion = motions->StartMotion(name.c_str());
    if (motion == nullptr) continue;
    Release(slot);
    motion->SetPriority(priority);
    motion->SetLoop(true);
    motion->SetWeight(1.0f);
    motion->SetRate(1.0f);
    motion->SetFrame(0.0f);
    motion->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
    slot.motion = motion;
    slot.name = name;
    return true;
  }
  return false;
}

void CharaSubStatusController::SetSubMotion(std::uint32_t value, bool init) {
  if (value == lastSubMotion_ || host_ == nullptr) return;
  lastSubMotion_ = value;
  std::uint32_t split = host_->GetSubMotionSplit();
  if (split > kMaxSplit) split = kMaxSplit;
  const std::uint32_t mask = host_->GetSubMotionMask();
  const std::uint32_t numbered = value & ((1U << split) - 1U);
  const std::uint32_t flags = (value & 0xFFU) >> split;
  const std::string prefix = init ? "init_" : "";
  for (std::uint32_t i = 0; i <= kMaxSplit - split; ++i) {
    if ((mask & (1U << i)) == 0) continue;
    Slot& slot = slots_[i];
    const unsigned number = i + 1;
    if ((flags & (1U << i)) != 0) {
      if (slot.motion == nullptr) {
        PlayFirst(slot, Format("cbbm_msb%u_1", number), Format("cbbp_%u_msb%u_1", 1, number),
                  Format("cbbp_%u_msb%u_1", 2, number));
      }
      host_->PlayOwnSchedule((prefix + Format("msb%u_1", number)).c_str());
    } else {
      Release(slot);
      host_->PlayOwnSchedule((prefix + Format("msb%u_0", number)).c_str());
    }
  }
  if (numbered == 0) return;
  PlayFirst(numbered_, Format("cbbm_msn%03u_1", numbered), Format("cbbp_%u_msn%03u_1", 1, numbered),
            Format("cbbp_%u_msn%03u_1", 2, numbered));
  host_->PlayOwnSchedule((prefix + Format("msn%03u", numbered)).c_str());
}

std::string CharaSubStatusController::PoseBlendScheduleName(bool bit5Before, bool bit6Before,
                                                            std::uint32_t word) {
  char buffer[kNameSize];
  std::snprintf(buffer, sizeof buffer, "pb_%c%c_%c%c", bit5Before ? '6' : '0', bit6Before ? '0' : '7',
                (word & 4U) != 0 ? '6' : '0', (word & 2U) != 0 ? '0' : '7');
  return buffer;
}

}  // namespace Application::Scene::Actor::Chara::Core
