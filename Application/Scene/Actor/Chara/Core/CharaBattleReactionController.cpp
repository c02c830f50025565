#include "Application/Scene/Actor/Chara/Core/CharaBattleReactionController.h"

#include <cmath>
#include <set>

#include "Application/Scene/Actor/Chara/Motion/CharaReactionNames.h"
#include "Application/Scene/Cut/Clip/Direction/CastResultReader.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using Cut::Clip::CastResultReader;
using Vector = Chara::Motion::ICharaBattleHost::Vector;

std::uint32_t Bits(std::uint32_t word, unsigned first, unsigned width) {
  return (word >> first) & ((1u << width) - 1u);
}
std::uint32_t Category(std::uint32_t word) {
  return Bits(word, 27, 4);
}
std::uint32_t HitKind(std::uint32_t word) {
  return Bits(word, 9, 6);
}
std::uint32_t Variation(std::uint32_t word) {
  return Bits(word, 0, 2);
}
std::uint32_t SubKind(std::uint32_t word) {
  return Bits(word, 2, 4);
}
std::uint32_t PoseBlendKind(std::uint32_t word) {
  return Bits(word, 21, 3);
}

bool IsHitCategory(std::uint32_t category) {
  return category == CharaBattleReactionController::kPhysical ||
         category == CharaBattleReactionController::kMagical ||
         category == CharaBattleReactionController::kSpecial;
}

}  // namespace

struct CharaBattleReactionController::AttackEntry {
  Vfx::VfxTalmereParameter parameters;
  Chara::Motion::CharaActionResult result;
  std::uint8_t targetIndex = 0;
  bool started = false;
  std::unique_ptr<Chara::Motion::ICharaBattleCut> cut;
  std::uint32_t targetId = 0;
};

CharaBattleReactionController::CharaBattleReactionController(CharaActor* owner)
    : owner_(owner),
      ownHost_(owner != nullptr ? MakeCharaBattleHost(*owner) : nullptr),
      host_(ownHost_.get()) {}

CharaBattleReactionController::~CharaBattleReactionController() {
  for (auto& entry : attackCuts_)
    if (entry != nullptr) ReleaseEntry(*entry);
}

void CharaBattleReactionController::ReleaseEntry(AttackEntry& entry) {
  if (entry.cut == nullptr) return;
  entry.cut->Stop();
  entry.cut.reset();
}

void CharaBattleReactionController::Reset() {
  TraceCharaCall(owner_, "BattleReaction.Reset");
  for (auto& entry : attackCuts_)
    if (entry != nullptr) ReleaseEntry(*entry);
  attackCuts_.clear();
  performed_.clear();
  hits_.clear();
  delayedHits_.clear();
}

bool CharaBattleReactionController::IsBusy() const {
  return !attackCuts_.empty() || !performed_.empty() || !hits_.empty() || !delayedHits_.empty();
}

void CharaBattleReactionController::CancelAction(std::uint32_t resultId) {
  TraceCharaCall(owner_, "BattleReaction.CancelAction");
  for (auto& entry : attackCuts_) {
    if (entry == nullptr || entry->result.id != resultId) continue;
    ReleaseEntry(*entry);
    entry.reset();
  }
}

void CharaBattleReactionController::OnActionPerformed(const Chara::Motion::CharaActionResult& result) {
  if (host_ != nullptr) performed_.push_back(result);
}

void CharaBattleReactionController::OnHit(const Chara::Motion::CharaActionResult& result) {
  if (host_ != nullptr && !host_->IsDying()) hits_.push_back(result);
}

bool CharaBattleReactionController::PlayReaction(const char* name) {
  if (host_ == nullptr || !attackCuts_.empty()) return false;
  return host_->PlayReactionMotion(name);
}

bool CharaBattleReactionController::MakeRoom(bool checkOnly, AttackEntry** made) {
  if (host_ == nullptr || host_->IsDying() || attackCuts_.size() >= kMaxAttackCuts) return false;
  if (checkOnly) return true;
  attackCuts_.push_back(std::make_unique<AttackEntry>());
  if (made != nullptr) *made = attackCuts_.back().get();
  return true;
}

void CharaBattleReactionController::Update(float frames) {
  TraceCharaCall(owner_, "BattleReaction.Update");
  if (host_ == nullptr) return;
  while (!performed_.empty()) {
    const Chara::Motion::CharaActionResult result = std::move(performed_.front());
    performed_.pop_front();
    if (!host_->IsDying()) PlayAttack(result);
  }
  // A hit reacts once, when its countdown runs out; the first one is
  // removed, one a frame, so a hit that reached 0 behind it waits in the
  // queue without reacting again.
  for (DelayedHit& hit : delayedHits_) {
    hit.countdown -= frames;
    if (hit.countdown <= 0.0f && !hit.reacted) {
      hit.reacted = true;
      if (!host_->IsDying()) DelayedReaction(hit.result, -hit.countdown);
    }
  }
  if (!delayedHits_.empty() && delayedHits_.front().countdown <= 0.0f) delayedHits_.pop_front();
  while (!hits_.empty()) {
    Chara::Motion::CharaActionResult result = std::move(hits_.front());
    hits_.pop_front();
    delayedHits_.push_back(DelayedHit{result, kReactionDelay, false});
    if (!host_->IsDying()) ImmediateReaction(delayedHits_.back().result);
  }
  UpdateAttackCuts();
}

void CharaBattleReactionController::UpdateAttackCuts() {
  while (!attackCuts_.empty()) {
    AttackEntry* entry = attackCuts_.front().get();
    if (entry == nullptr || entry->cut == nullptr) {
      attackCuts_.pop_front();
      continue;
    }
    if (!entry->started) {
      entry->started = true;
      entry->cut->Start(entry->parameters);
      host_->AimTargetMotion(entry->targetId);
      return;
    }
    if (entry->cut->IsPlaying()) {
      // A newer cut of the same action takes over once the move
      // controller's lock has run out.
      const bool newer = attackCuts_.size() > 1 && attackCuts_[1] != nullptr &&
                         attackCuts_[1]->result.id == entry->result.id;
      if (newer && host_->GetLockTimer() <= 0.0f) {
        ReleaseEntry(*entry);
        attackCuts_.pop_front();
      }
      return;
    }
    ReleaseEntry(*entry);
    attackCuts_.pop_front();
  }
}

int CharaBattleReactionController::FindOwnTarget(const Chara::Motion::CharaActionResult& result) const {
  if (!host_->ActorExists(result.casterId)) return -1;
  const CastResultReader reader(result.block.data(), result.block.size());
  const std::uint32_t self = host_->GetActorId();
  if (result.targetIndex < 0) {
    for (std::size_t i = 0; i < reader.GetTargetCount(); ++i)
      if (reader.GetTargetId(i) == self && host_->ActorExists(self)) return static_cast<int>(i);
    return -1;
  }
  const auto index = static_cast<std::size_t>(result.targetIndex);
  return reader.IsTarget(index) && reader.GetTargetId(index) == self ? static_cast<int>(index) : -1;
}

void CharaBattleReactionController::PlayCasterSchedule(const Chara::Motion::CharaActionResult& result,
                                                       const char* name) {
  host_->PlayCasterSchedule(result.casterId, name);
}

void CharaBattleReactionController::ImmediateReaction(const Chara::Motion::CharaActionResult& result) {
  const int index = FindOwnTarget(result);
  if (index < 0) return;
  const CastResultReader reader(result.block.data(), result.block.size());
  const auto i = static_cast<std::size_t>(index);
  const std::uint32_t word = reader.GetTargetFlags(i);
  const std::uint32_t category = Category(word);
  if (IsHitCategory(category)) {
    const std::string motion =
        Motion::Reaction::ImmediateMotion(static_cast<std::int32_t>(HitKind(word)), host_->IsBattleStance(),
                                          host_->IsAtRest(), reader.GetTargetDirection(i));
    if (!motion.empty()) PlayReaction(motion.c_str());
    return;
  }
  const auto play = [&](const char* name) {
    if (name != nullptr) PlayCasterSchedule(result, name);
  };
  if (category == kGain) {
    play(Motion::Reaction::ItemEffectName(static_cast<std::int32_t>(Bits(word, 5, 3)),
                                          static_cast<std::int32_t>(Bits(word, 0, 5))));
    play(Motion::Reaction::ItemResultName(static_cast<std::int32_t>(Bits(word, 8, 6))));
  } else if (category == kStrike) {
    play(Motion::Reaction::StrikeName(static_cast<std::int32_t>(Bits(word, 0, 3))));
    play(Motion::Reaction::StrikeResultName(static_cast<std::int32_t>(Bits(word, 3, 4))));
  }
}

void CharaBattleReactionController::HitKindThreeMotion(std::uint8_t direction, std::uint32_t variation) {
  const bool battle = host_->IsBattleStance();
  const std::vector<std::string> chain = host_->IsAtRest() && attackCuts_.empty() && variation != 0
                                             ? Motion::Reaction::DamageChain(direction, battle)
                                             : Motion::Reaction::AdditiveDamage(direction, battle);
  for (const std::string& name : chain)
    if (PlayReaction(name.c_str())) return;
}

void CharaBattleReactionController::DelayedReaction(const Chara::Motion::CharaActionResult& result,
                                                    float overshoot) {
  (void)overshoot;
  const int index = FindOwnTarget(result);
  if (index < 0) return;
  const CastResultReader reader(result.block.data(), result.block.size());
  const auto i = static_cast<std::size_t>(index);
  const std::uint32_t word = reader.GetTargetFlags(i);
  const std::uint32_t category = Category(word);

  Vector away{0.0f, 0.0f, 0.0f, 0.0f};
  Vector caster;
  if (host_->GetActorPosition(result.casterId, caster)) {
    const Vector self = host_->GetPosition();
    const float dx = self.x - caster.x, dy = self.y - caster.y, dz = self.z - caster.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length > 0.0f) away = Vector{dx / length, dy / length, dz / length, 0.0f};
  }
  const bool poseTaken = host_->BlendPose(PoseBlendKind(word));

  if (IsHitCategory(category)) {
    const std::uint32_t v = Variation(word);
    const auto vi = static_cast<std::int32_t>(v);
    const auto kind = static_cast<std::int32_t>(HitKind(word));
    const bool guard = kind >= 7 && kind <= 10;
    const bool heavy = kind >= 11 && kind <= 19;
    // Vibration (the player's pad only) and the two sound groups.
    if (kind == 3 || kind == 4 || kind == 6 || guard)
      host_->RequestVibration(static_cast<std::uint16_t>(25 * (v + 1)), 5);
    if (heavy) host_->RequestVibration(100, 15);
    if (kind == 1) host_->PlayOwnSound(2, 14);
    if (guard) host_->PlayOwnSound(3, 3);
    if ((kind >= 3 && kind <= 6) || heavy) {
      host_->PlayOwnSound(2, vi + 5);
      host_->PlayOwnSound(3, vi);
    }
    if ((kind >= 3 && kind <= 10) || heavy) {
      const bool magical = category == kMagical;
      host_->PlayCasterWeaponSound(
          result.casterId, magical ? 8 : 7, magical ? 1 : 0,
          vi + Motion::Reaction::SoundOffset(static_cast<std::int32_t>(SubKind(word))));
    }
    if (const char* schedule = Motion::Reaction::KnockScheduleName(kind))
      PlayCasterSchedule(result, schedule);
    // The motion.
    const std::string m = host_->IsBattleStance() ? "cbbm_" : "cbnm_";
    if (kind == 1 && host_->IsAtRest()) PlayReaction((m + "dodge_f").c_str());
    if (kind == 3 && !poseTaken) HitKindThreeMotion(reader.GetTargetDirection(i), v);
    if (guard && attackCuts_.empty()) {
      const bool first = kind == 7 || kind == 9;
      if (PlayReaction(first ? "cbbm_grd1_f_2" : "cbbm_grd2_f_2"))
        host_->QueueReactionMotion(first ? "cbbm_grd1id_3" : "cbbm_grd2id_3");
    }
    if (heavy) PlayReaction((m + (kind <= 15 ? "dmgm_f" : kind <= 17 ? "dmgm_r" : "dmgm_l")).c_str());
    const Motion::Reaction::KnockBack knock = Motion::Reaction::KnockBackOf(kind);
    if (knock.mode != 0)
      host_->KnockBack(
          Vector{away.x * knock.distance, away.y * knock.distance, away.z * knock.distance, 0.0f},
          knock.mode);
  }
  host_->TellApplied(result);
  host_->MarkResultDone(result.id);
}

void CharaBattleReactionController::MakeEntry(std::unique_ptr<Chara::Motion::ICharaBattleCut> cut,
                                              std::uint32_t targetId,
                                              const Chara::Motion::CharaActionResult& result,
                                              std::uint8_t targetIndex) {
  host_->ClearPreviousReaction();
  AttackEntry* entry = nullptr;
  if (!MakeRoom(false, &entry)) return;
  entry->cut = std::move(cut);
  entry->targetId = targetId;
  entry->result = result;
  entry->targetIndex = targetIndex;
  entry->parameters.AddTarget(Vfx::VfxTarget{Vfx::ParameterKey::kTarget, targetId, 0});
}

void CharaBattleReactionController::PlayAttack(const Chara::Motion::CharaActionResult& result) {
  host_->TellPerformed(result);
  const CastResultReader reader(result.block.data(), result.block.size());
  std::set<std::uint8_t> groups;
  for (std::size_t i = 0; i < reader.GetTargetCount(); ++i) {
    const std::uint32_t word = reader.GetTargetFlags(i);
    const std::uint32_t category = Category(word);
    if (word == 0 || !(IsHitCategory(category) || category == 6 || category == 9)) continue;
    if (!groups.insert(reader.GetTargetKey(i)).second) continue;
    const std::uint32_t targetId = reader.GetTargetId(i);
    if (!host_->ActorExists(targetId)) continue;
    if (!MakeRoom(true)) break;
    const auto targetIndex = static_cast<std::uint8_t>(i);
    const std::uint32_t kind = HitKind(word);
    const bool reaction = category == kPhysical || category == kSpecial;
    if (reaction && kind == 5) {
      if (auto cut = host_->CreateScheduleCut("atk_cover"))
        MakeEntry(std::move(cut), targetId, result, targetIndex);
      continue;
    }
    std::size_t prefix = 0;
    if (reaction && (kind == 7 || kind == 8)) prefix = 1;
    if (host_->ActionQueuesKnow(result.id)) prefix = 2;
    Vector target;
    host_->GetActorPosition(targetId, target);
    const Vector self = host_->GetPosition();
    const std::int32_t direction = Motion::Reaction::AttackDirection(
        std::atan2(target.x - self.x, target.z - self.z), host_->GetFacing());
    std::unique_ptr<Chara::Motion::ICharaBattleCut> cut;
    for (const std::string& name : Motion::Reaction::AttackCandidates(
             static_cast<std::int32_t>(prefix), direction, static_cast<std::int32_t>(Variation(word)),
             static_cast<std::int32_t>(category))) {
      cut = host_->CreateScheduleCut(name.c_str());
      if (cut != nullptr) break;
    }
    if (cut != nullptr) MakeEntry(std::move(cut), targetId, result, targetIndex);
  }
}

}  // namespace Application::Scene::Actor::Chara::Core
