#include "Application/Scene/MotionSlot/CharaMotionSlotController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Application/Scene/MotionSlot/FadeEasing.h"

namespace Application::Scene::MotionSlot {

namespace {

namespace Common = YORB::Ulka::Engine::Common;
constexpr std::int32_t kBasePriority = 80;
constexpr std::int32_t kPriorityStep = 2;
constexpr std::int32_t kAdditivePriority = 255;
constexpr float kFiftieths = 50.0f;
constexpr std::int32_t kCountdownTicks = 50;
constexpr std::int8_t kSupersededFadeLength = 3;
constexpr std::int8_t kOrdinaryFadeLength = 10;
constexpr std::int8_t kDelayedFadeInLength = 15;
constexpr float kDelayedFadeInHold = 5.0f;
constexpr float kDelayedFadeInRamp = 10.0f;
constexpr std::int32_t kPlayState = 1;
constexpr char kVariantLetters[] = {'h', 'f', 'm', 't'};

// Whole motion frames, truncated toward zero.
std::int32_t WholeFrames(Common::FrameTicks time) {
  return static_cast<std::int32_t>(time.GetTicks() / Common::kTicksPerMotionFrame);
}

std::int32_t CurrentFrame(const MotionPlayer& player) {
  return WholeFrames(player.GetTime());
}

std::int32_t EndFrame(const MotionPlayer& player) {
  return WholeFrames(player.GetEndTime());
}

void SetFrame(MotionPlayer& player, double frames) {
  player.SetTime(Common::FrameTicks(
      static_cast<std::int64_t>(frames * static_cast<double>(Common::kTicksPerMotionFrame))));
}

std::uint8_t ToFiftieths(float value) {
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(value * kFiftieths) & 0xFF);
}

bool FitsName(const char* name) {
  return name != nullptr && std::strlen(name) < CharaMotionSlotController::kNameSize;
}

template <std::size_t N>
void CopyName(std::array<char, N>& out, const char* name) {
  out.fill('\0');
  if (name != nullptr) {
    std::strncpy(out.data(), name, N - 1);
  }
}

}  // namespace

CharaMotionSlotController::CharaMotionSlotController(CharaMotionSlotHost& host) : host_(host) {
  Reset();
}

CharaMotionSlotController::~CharaMotionSlotController() {
  ReleaseAll();
}

void CharaMotionSlotController::ReleaseAll() {
  for (MotionSlot& slot : slots_) {
    if (slot.InUse()) {
      ReleaseNow(slot.players);
    }
  }
  if (additivePlayer_ != nullptr) {
    host_.ReleaseMotion(additivePlayer_);
    additivePlayer_ = nullptr;
  }
  ReleasePending();
  if (holdCount_ > 0) {
    holdCount_ = 0;
    host_.SetMotionHold(false);
  }
}

void CharaMotionSlotController::Reset() {
  ReleaseAll();
  slots_.fill(MotionSlot{});
  currentName_.fill('\0');
  previousName_.fill('\0');
  additiveName_.fill('\0');
  additiveTarget_ = nullptr;
  additivePlayer_ = nullptr;
  additiveWeight_ = 0.0f;
  additiveState_ = 0;
  holdCount_ = 0;
  pending_.clear();
}

CharaMotionSlotController::MotionSlot* CharaMotionSlotController::Find(std::uint8_t serial) {
  for (MotionSlot& slot : slots_) {
    if (slot.InUse() && slot.serial == serial) {
      return &slot;
    }
  }
  return nullptr;
}

const CharaMotionSlotController::MotionSlot* CharaMotionSlotController::FindSlot(std::uint8_t serial) const {
  return const_cast<CharaMotionSlotController*>(this)->Find(serial);
}

std::size_t CharaMotionSlotController::GetUsedSlotCount() const {
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const MotionSlot& slot) { return slot.InUse(); }));
}

std::uint8_t CharaMotionSlotController::PlayMotion(const char* name, const MotionPlayParams& params) {
  if (!FitsName(name)) {
    return 0;
  }
  Name played{};
  CopyName(played, name);
  std::uint8_t serial = TryPlayMotion(played.data(), params);
  if (serial == 0) {
    if (played[2] != 'n') {
      return 0;
    }
    played[2] = 'b';
    serial = TryPlayMotion(played.data(), params);
    if (serial == 0) {
      return 0;
    }
  }
  if (name[0] != '\0' && name[1] != '\0' && name[2] != '\0' && name[3] == 'm') {
    if (!host_.AcceptPairedMotion(played.data(), serial)) {
      const std::size_t length = std::strlen(name);
      const bool reaction = length >= 3 && std::strcmp(name + length - 3, "rac") == 0;
      if (!reaction) {
        if (MotionSlot* slot = Find(serial)) {
          slot->fadeTimer = 0.0f;
          slot->fadeState = kFadingOut;
        }
        return 0;
      }
    }
  }
  return serial;
}

std::uint8_t CharaMotionSlotController::TryPlayMotion(const char* name, const MotionPlayParams& params) {
  const std::size_t length = std::strlen(name);
  const char fourth = length > 3 ? name[3] : '\0';
  const bool cut = host_.IsCutInProgress();
  std::int32_t fadeLength = 0;
  if (fourth != 'a' && cut) {
    fadeLength = host_.GetCutBlendLength();
  }
  BlendRow fadeIn{0, static_cast<std::int8_t>(fadeLength)};
  BlendRow fadeOut{0, static_cast<std::int8_t>(std::max(fadeLength, 0))};

  MotionPlayer* base = host_.FindMotion(name);
  if (base == nullptr) {
    return 0;
  }
  previousName_ = currentName_;
  CopyName(currentName_, name);

  MotionSlot slot;
  slot.players[0] = base;
  if (length >= 2) {
    for (std::size_t i = 0; i < std::size(kVariantLetters); ++i) {
      Name variant = currentName_;
      variant[1] = kVariantLetters[i];
      slot.players[i + 1] = host_.FindMotion(variant.data());
    }
  }

  if (params.useBlendTable != 0 && !cut) {
    BlendRow row;
    if (host_.FindBlendRow(currentName_.data(), previousName_.data(), row) ||
        host_.FindBlendRow(currentName_.data(), "all", row)) {
      fadeIn = row;
    }
    if (host_.FindBlendRow(currentName_.data(), "out", row)) {
      fadeOut = row;
    }
  }

  slot.startOffset = params.startOffset;
  slot.startFrame = static_cast<std::int16_t>(params.startFrame);
  slot.stopFrame = static_cast<std::int16_t>(params.stopFrame);
  slot.loopCount = static_cast<std::int8_t>(params.loopCount);
  slot.fadeState = fadeIn.length > 0 ? kFadingIn : kSteady;
  slot.fadeInEasing = fadeIn.easing;
  slot.fadeInLength = fadeIn.length;
  slot.fadeOutEasing = fadeOut.easing;
  slot.fadeOutLength = fadeOut.length;
  slot.blend = ToFiftieths(params.blend);
  slot.serial = nextSerial_;
  nextSerial_ = nextSerial_ == 255 ? 1 : static_cast<std::uint8_t>(nextSerial_ + 1);
  if (fourth == 'a') {
    slot.flags |= kKindA;
  }
  if (fourth != 'm') {
    slot.flags |= kNotKindM;
  }
  if (params.hold != 0) {
    slot.flags |= kHold;
  }
  if (params.endsWithOwner == 0) {
    slot.flags |= kKeep;
  }

  if (params.hold != 0) {
    ++holdCount_;
    if (holdCount_ == 1) {
      host_.SetMotionHold(true);
    }
  }

  const auto priority = kBasePriority + kPriorityStep * static_cast<std::int32_t>(GetUsedSlotCount());
  const float weight = slot.fadeState == kFadingIn ? 0.0f : 1.0f;
  for (MotionPlayer* player : slot.players) {
    if (player == nullptr) {
      continue;
    }
    player->SetPriority(priority);
    player->SetAdditive(0);
    player->SetWeight(weight);
    player->SetBlendLength(params.blend);
    player->SetPlayState(kPlayState);
    SetFrame(*player, static_cast<double>(static_cast<float>(params.startFrame) + params.startOffset));
  }
  host_.OnLinkedMotionStart(base);
  Insert(slot);
  return slot.serial;
}

void CharaMotionSlotController::Insert(const MotionSlot& slot) {
  for (MotionSlot& free : slots_) {
    if (!free.InUse()) {
      free = slot;
      return;
    }
  }
  // All eight in use: the oldest goes without a countdown. It leaves the
  // hold count and the motion-linked controllers as any other removal does,
  // so that a held motion cannot keep the motion-hold switch on for ever.
  MotionSlot& oldest = slots_[0];
  LowerHold(oldest);
  if (oldest.removalCountdown == 0) {
    host_.OnLinkedMotionEnd(oldest.players[0]);
  }
  QueueRelease(oldest.players, oldest.ownerKey);
  std::move(slots_.begin() + 1, slots_.end(), slots_.begin());
  slots_.back() = slot;
}

void CharaMotionSlotController::LowerHold(const MotionSlot& slot) {
  if (slot.Has(kHold) && holdCount_ > 0) {
    --holdCount_;
    if (holdCount_ == 0) {
      host_.SetMotionHold(false);
    }
  }
}

void CharaMotionSlotController::BeginRemoval(MotionSlot& slot, std::int32_t n) {
  if (slot.removalCountdown != 0) {
    return;
  }
  slot.removalCountdown = static_cast<std::uint8_t>(n * kCountdownTicks);
  host_.OnLinkedMotionEnd(slot.players[0]);
  if (!slot.Has(kKindA) && !slot.Has(kNotKindM) && slot.fadeState == kSteady) {
    host_.NotifyMotionQueue(slot.players[0]);
  }
}

void CharaMotionSlotController::RemoveAt(std::size_t index) {
  std::move(slots_.begin() + static_cast<std::ptrdiff_t>(index) + 1, slots_.end(),
            slots_.begin() + static_cast<std::ptrdiff_t>(index));
  slots_.back() = MotionSlot{};
}

void CharaMotionSlotController::QueueRelease(const std::array<MotionPlayer*, kPlayerCount>& players,
                                             std::int32_t ownerKey) {
  pending_.push_back(PendingRelease{players, ownerKey});
}

void CharaMotionSlotController::QueueRelease(MotionPlayer* player) {
  PendingRelease record;
  record.players[0] = player;
  pending_.push_back(record);
}

void CharaMotionSlotController::ReleaseNow(const std::array<MotionPlayer*, kPlayerCount>& players) {
  for (MotionPlayer* player : players) {
    if (player != nullptr) {
      host_.ReleaseMotion(player);
    }
  }
}

void CharaMotionSlotController::ReleasePending() {
  while (!pending_.empty()) {
    const PendingRelease record = pending_.front();
    pending_.pop_front();
    ReleaseNow(record.players);
  }
}

void CharaMotionSlotController::SetWeights(MotionSlot& slot, float weight) {
  for (MotionPlayer* player : slot.players) {
    if (player != nullptr) {
      player->SetWeight(weight);
    }
  }
}

void CharaMotionSlotController::StopMotion(std::uint8_t serial, bool force) {
  MotionSlot* slot = Find(serial);
  if (slot != nullptr && slot->fadeState != kFadingOut && (force || !slot->Has(kKeep))) {
    BeginRemoval(*slot, 2);
  }
}

void CharaMotionSlotController::SetMotionOwner(std::uint8_t serial, std::int32_t key) {
  if (MotionSlot* slot = Find(serial)) {
    slot->ownerKey = key;
  }
}

void CharaMotionSlotController::RemoveMotionsByOwner(std::int32_t key) {
  for (std::size_t i = 0; i < kSlotCount;) {
    MotionSlot& slot = slots_[i];
    if (!slot.InUse() || slot.ownerKey != key) {
      ++i;
      continue;
    }
    host_.OnLinkedMotionEnd(slot.players[0]);
    LowerHold(slot);
    const auto players = slot.players;
    RemoveAt(i);
    ReleaseNow(players);
  }
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->ownerKey == key) {
      const auto players = it->players;
      it = pending_.erase(it);
      ReleaseNow(players);
    } else {
      ++it;
    }
  }
}

void CharaMotionSlotController::SetYield(std::uint8_t serial) {
  if (MotionSlot* slot = Find(serial)) {
    slot->flags |= kYield;
  }
}

void CharaMotionSlotController::SetSuperseded(std::uint8_t serial) {
  if (MotionSlot* slot = Find(serial)) {
    slot->flags |= kSuperseded;
  }
}

void CharaMotionSlotController::FadeOutSuperseded() {
  for (MotionSlot& slot : slots_) {
    if (slot.InUse() && slot.Has(kSuperseded) && slot.fadeState == kSteady) {
      slot.fadeTimer = 0.0f;
      slot.fadeOutLength = kSupersededFadeLength;
      slot.fadeState = kFadingOut;
    }
  }
}

void CharaMotionSlotController::SetFollowUp(std::uint8_t serial, const char* name) {
  followUpName_.fill('\0');
  const bool fits = FitsName(name);
  for (MotionSlot& slot : slots_) {
    if (!slot.InUse()) {
      continue;
    }
    if (slot.serial == serial && fits) {
      slot.flags |= kFollowUp;
      CopyName(followUpName_, name);
    } else {
      slot.flags &= static_cast<std::uint8_t>(~kFollowUp);
    }
  }
}

void CharaMotionSlotController::RestartWithDelayedFadeIn(MotionPlayer* player) {
  for (MotionSlot& slot : slots_) {
    if (slot.InUse() && slot.players[0] == player) {
      slot.fadeTimer = 0.0f;
      slot.fadeInLength = kDelayedFadeInLength;
      slot.fadeState = kDelayedFadeIn;
      player->SetWeight(0.0f);
    }
  }
}

std::int8_t CharaMotionSlotController::FadeOutRemaining(MotionPlayer* player) {
  for (MotionSlot& slot : slots_) {
    if (slot.InUse() && slot.players[0] == player) {
      const std::int32_t remaining = EndFrame(*player) - CurrentFrame(*player) - 1;
      slot.fadeOutLength = static_cast<std::int8_t>(remaining);
      slot.fadeTimer = 0.0f;
      slot.fadeState = kFadingOut;
      return slot.fadeOutLength;
    }
  }
  return 1;
}

void CharaMotionSlotController::FadeOutOrdinary() {
  if (host_.IsCutInProgress()) {
    return;
  }
  for (MotionSlot& slot : slots_) {
    if (slot.InUse() && !slot.Has(kKindA) && !slot.Has(kNotKindM) && slot.fadeState == kSteady) {
      slot.fadeTimer = 0.0f;
      slot.fadeOutLength = kOrdinaryFadeLength;
      slot.fadeState = kFadingOut;
    }
  }
}

bool CharaMotionSlotController::HasOtherNonAdditive(const MotionPlayer* player) const {
  return std::any_of(slots_.begin(), slots_.end(), [player](const MotionSlot& slot) {
    return slot.InUse() && !slot.Has(kKindA) && slot.players[0] != player;
  });
}

bool CharaMotionSlotController::HasMotion(const MotionPlayer* player) const {
  return std::any_of(slots_.begin(), slots_.end(),
                     [player](const MotionSlot& slot) { return slot.InUse() && slot.players[0] == player; });
}

bool CharaMotionSlotController::IsFinitePlaying() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const MotionSlot& slot) {
    return slot.InUse() && !slot.Has(kKindA) && slot.loopCount >= 0;
  });
}

void CharaMotionSlotController::SetAdditiveWeight(float weight) {
  additiveWeight_ = weight;
  additiveState_ = 1;
}

void CharaMotionSlotController::RequestAdditive(const char* name, MotionPlayer* target) {
  if (additiveState_ != 1 || !FitsName(name)) {
    return;
  }
  CopyName(additiveName_, name);
  additiveTarget_ = target;
}

void CharaMotionSlotController::EndAdditive() {
  if (additiveState_ == 0) {
    return;
  }
  for (MotionSlot& slot : slots_) {
    if (slot.InUse() && slot.Has(kBound)) {
      slot.flags &= static_cast<std::uint8_t>(~kBound);
      for (MotionPlayer* player : slot.players) {
        if (player != nullptr) {
          player->SetBlendLength(static_cast<float>(slot.blend) / kFiftieths);
        }
      }
    }
  }
  if (additiveState_ == 1) {
    additiveState_ = 0;
  } else if (additiveState_ == 2) {
    additiveState_ = 3;
  }
}

void CharaMotionSlotController::AbortAdditive() {
  if (additiveState_ == 0) {
    return;
  }
  for (MotionSlot& slot : slots_) {
    if (slot.InUse() && slot.Has(kBound)) {
      slot.flags &= static_cast<std::uint8_t>(~kBound);
      BeginRemoval(slot, 1);
    }
  }
  additiveState_ = 0;
  if (additivePlayer_ != nullptr) {
    QueueRelease(additivePlayer_);
    additivePlayer_ = nullptr;
  }
}

void CharaMotionSlotController::Update(float frames) {
  CountdownPass(frames);
  PlayPositionPass();
  FadePass(frames);
  AdditivePass(frames);
  ReleasePending();
}

void CharaMotionSlotController::CountdownPass(float frames) {
  const auto ticks = static_cast<std::int32_t>(frames * static_cast<float>(kCountdownTicks));
  bool removed = false;
  for (std::size_t i = 0; i < kSlotCount;) {
    MotionSlot& slot = slots_[i];
    if (!slot.InUse() || slot.removalCountdown == 0 || slot.Has(kBound)) {
      ++i;
      continue;
    }
    if (slot.removalCountdown <= ticks) {
      host_.EndPairedMotion(slot.serial);
      host_.ForgetMotion(slot.players[0]);
      LowerHold(slot);
      QueueRelease(slot.players, slot.ownerKey);
      RemoveAt(i);
      removed = true;
      continue;
    }
    slot.removalCountdown = static_cast<std::uint8_t>(slot.removalCountdown - ticks);
    ++i;
  }
  if (!removed) {
    return;
  }
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    if (!slots_[i].InUse()) {
      continue;
    }
    for (MotionPlayer* player : slots_[i].players) {
      if (player != nullptr) {
        player->SetPriority(kBasePriority + kPriorityStep * static_cast<std::int32_t>(i));
      }
    }
  }
}

void CharaMotionSlotController::EndSlot(std::size_t& index) {
  const std::uint8_t serial = slots_[index].serial;
  if (slots_[index].Has(kFollowUp) && followUpName_[0] != '\0') {
    const Name followUp = followUpName_;
    followUpName_.fill('\0');
    MotionPlayParams params;
    params.useBlendTable = 0;
    PlayMotion(followUp.data(), params);
  }
  // The follow-up may have evicted the oldest slot and moved this one down.
  for (std::size_t i = 0; i <= index && i < kSlotCount; ++i) {
    if (slots_[i].InUse() && slots_[i].serial == serial) {
      BeginRemoval(slots_[i], 1);
      index = i;
      return;
    }
  }
}

void CharaMotionSlotController::PlayPositionPass() {
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    MotionSlot& slot = slots_[i];
    if (!slot.InUse() || slot.removalCountdown != 0) {
      continue;
    }
    if (slot.Has(kYield)) {
      for (std::size_t j = i + 1; j < kSlotCount; ++j) {
        const MotionSlot& later = slots_[j];
        if (later.InUse() && later.removalCountdown == 0 && !later.Has(kYield) && !later.Has(kNotKindM) &&
            later.fadeState == kSteady) {
          EndSlot(i);
          break;
        }
      }
      continue;
    }
    MotionPlayer& base = *slot.players[0];
    const std::int32_t cur = CurrentFrame(base);
    const std::int32_t last = EndFrame(base);
    const bool lastPass = slot.loopCount >= 0 && slot.loopCounter >= slot.loopCount;
    if (slot.stopFrame > 0 && cur >= slot.stopFrame) {
      EndSlot(i);
    } else if (cur >= last && (slot.loopCount < 0 || slot.loopCounter < slot.loopCount)) {
      ++slot.loopCounter;
      SetFrame(base, static_cast<double>(slot.startFrame + last - cur));
    } else if (cur >= last) {
      if (slot.fadeState != kFadingOut) {
        EndSlot(i);
      }
    } else if (lastPass && slot.fadeOutLength > 0 && slot.fadeState == kSteady && !slot.Has(kFollowUp)) {
      const std::int32_t c = slot.fadeOutLength;
      if (slot.stopFrame > 0 && cur >= slot.stopFrame - c) {
        slot.fadeTimer = static_cast<float>(c - (slot.stopFrame - cur));
        slot.fadeState = kFadingOut;
      } else if (cur >= last - c) {
        slot.fadeTimer = static_cast<float>(c - (last - cur));
        slot.fadeState = kFadingOut;
      }
    }
  }
}

void CharaMotionSlotController::FadePass(float frames) {
  for (MotionSlot& slot : slots_) {
    if (!slot.InUse() || slot.removalCountdown != 0) {
      continue;
    }
    switch (slot.fadeState) {
      case kFadingIn: {
        const float length = slot.fadeInLength;
        SetWeights(slot, FadeEasing(slot.fadeInEasing, slot.fadeTimer, length));
        slot.fadeTimer += frames;
        if (slot.fadeTimer >= length) {
          slot.fadeTimer = 0.0f;
          slot.fadeState = kSteady;
          SetWeights(slot, 1.0f);
        }
        break;
      }
      case kFadingOut: {
        const float length = slot.fadeOutLength;
        SetWeights(slot, 1.0f - FadeEasing(slot.fadeOutEasing, slot.fadeTimer, length));
        slot.fadeTimer += frames;
        if (slot.fadeTimer >= length) {
          BeginRemoval(slot, 1);
        }
        break;
      }
      case kDelayedFadeIn:
        slot.fadeTimer += frames;
        if (slot.fadeTimer < kDelayedFadeInHold) {
          SetWeights(slot, 0.0f);
        } else if (slot.fadeTimer < static_cast<float>(kDelayedFadeInLength)) {
          SetWeights(slot,
                     FadeEasing(slot.fadeInEasing, slot.fadeTimer - kDelayedFadeInHold, kDelayedFadeInRamp));
        } else {
          slot.fadeTimer = 0.0f;
          slot.fadeState = kSteady;
          SetWeights(slot, 1.0f);
        }
        break;
      default:
        break;
    }
  }
}

void CharaMotionSlotController::StartAdditive() {
  if (additivePlayer_ != nullptr) {
    QueueRelease(additivePlayer_);
    additivePlayer_ = nullptr;
  }
  MotionPlayer* player = host_.FindMotion(additiveName_.data());
  if (player == nullptr) {
    return;
  }
  additivePlayer_ = player;
  player->SetPriority(kAdditivePriority);
  player->SetWeight(additiveWeight_);
  player->SetBlendLength(1.0f);
  player->SetAdditive(1);
  player->SetTime(Common::FrameTicks());
  player->SetPlayState(kPlayState);
  additiveState_ = 2;
  for (MotionSlot& slot : slots_) {
    if (slot.InUse() && slot.players[0] == additiveTarget_) {
      slot.flags |= kBound | kKeep;
      for (MotionPlayer* bound : slot.players) {
        if (bound != nullptr) {
          bound->SetBlendLength(0.0f);
        }
      }
    }
  }
}

void CharaMotionSlotController::AdditivePass(float frames) {
  if (additiveName_[0] != '\0') {
    StartAdditive();
    additiveName_.fill('\0');
    additiveTarget_ = nullptr;
  }
  if (additiveState_ == 3) {
    additiveWeight_ -= frames;
    if (additivePlayer_ != nullptr) {
      additivePlayer_->SetWeight(additiveWeight_);
    }
    if (additiveWeight_ <= 0.0f) {
      if (additivePlayer_ != nullptr) {
        QueueRelease(additivePlayer_);
        additivePlayer_ = nullptr;
      }
      additiveState_ = 0;
    }
  }
}

}  // namespace Application::Scene::MotionSlot
