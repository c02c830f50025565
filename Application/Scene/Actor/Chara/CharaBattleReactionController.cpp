#include "Application/Scene/Actor/Chara/CharaBattleReactionController.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include "Application/Scene/Cut/Clip/Direction/CastResultReader.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"

namespace Application::Scene::Actor::Chara {

namespace {

using Cut::Clip::CastResultReader;
using Vector = ICharaBattleHost::Vector;

constexpr float kTwoPi = 6.283185307179586f;
constexpr std::array<int, 16> kSectorDirections = {1, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1};
constexpr std::array<const char*, 3> kAttackPrefixes = {"atk", "rac", "lst"};

constexpr std::array<const char*, 8> kGainActions = {"gkac_nq", "gkac_hq1",  "gkac_hq2",  "gkac_hq3",
                                                     "gkac_cf", "gkac_half", "gkac_resu", "gkac_refa"};
constexpr std::array<const char*, 16> kGainElements = {
    "gkhp_fire", "gkhp_ice",  "gkhp_wind", "gkhp_eart", "gkhp_thun", "gkhp_wate", "gkhp_ligh", "gkhp_dark",
    "gkhp_bfir", "gkhp_bice", "gkhp_bwin", "gkhp_bear", "gkhp_bthu", "gkhp_bwat", "gkhp_blig", "gkhp_bdar"};
// Kinds 8 and 9 both give "gs01"; there is no "gs11".
constexpr std::array<const char*, 23> kGainResults = {
    "gkra_succ", "gkra_grea", "gkra_faul", "gkra_fafa", "gkra_to",   "gkra_sutu", "gkra_sure", "gkra_gs01",
    "gkra_gs01", "gkra_gs02", "gkra_gs03", "gkra_gs04", "gkra_gs05", "gkra_gs06", "gkra_gs07", "gkra_gs08",
    "gkra_gs09", "gkra_gs10", "gkra_gs12", "gkra_gs13", "gkra_gs14", "gkra_gs15", "gkra_gs16"};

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

// The caster's weapon sound index offset of a sub-kind.
std::int32_t SubKindOffset(std::uint32_t s) {
  switch (s) {
    case 1:
      return 0;
    case 2:
      return 10;
    case 3:
      return 20;
    case 4:
      return 30;
    case 5:
      return 10;
    case 15:
      return 40;
    default:
      return static_cast<std::int32_t>(s);
  }
}

}  // namespace

struct CharaBattleReactionController::AttackEntry {
  Vfx::VfxTalmereParameter parameters;
  CharaActionResult result;
  std::uint8_t targetIndex = 0;
  bool started = false;
  std::unique_ptr<ICharaBattleCut> cut;
  std::uint32_t targetId = 0;
};

CharaBattleReactionController::CharaBattleReactionController(CharaActor* owner) : owner_(owner) {}

CharaBattleReactionController::~CharaBattleReactionController() {
  for (auto& entry : attackCuts_)
    if (entry != nullptr) ReleaseEntry(*entry);
}

std::string CharaBattleReactionController::AttackName(const char* prefix, int direction, int variation,
                                                      std::uint32_t category) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%d%d_%d_%d", prefix, direction, 0, variation + 1,
                static_cast<int>(category));
  return text;
}

int CharaBattleReactionController::AttackDirection(float bearing, float facing) {
  const auto sector = static_cast<int>((bearing - facing) * 16.0f / kTwoPi);
  return kSectorDirections[static_cast<std::size_t>(sector & 15)];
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

void CharaBattleReactionController::OnActionPerformed(const CharaActionResult& result) {
  if (host_ != nullptr) performed_.push_back(result);
}

void CharaBattleReactionController::OnHit(const CharaActionResult& result) {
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
    const CharaActionResult result = std::move(performed_.front());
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
    CharaActionResult result = std::move(hits_.front());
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

int CharaBattleReactionController::FindOwnTarget(const CharaActionResult& result) const {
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

void CharaBattleReactionController::PlayCasterSchedule(const CharaActionResult& result, const char* name) {
  host_->PlayCasterSchedule(result.casterId, name);
}

void CharaBattleReactionController::ImmediateReaction(const CharaActionResult& result) {
  const int index = FindOwnTarget(result);
  if (index < 0) return;
  const CastResultReader reader(result.block.data(), result.block.size());
  const auto i = static_cast<std::size_t>(index);
  const std::uint32_t word = reader.GetTargetFlags(i);
  const std::uint32_t category = Category(word);
  const bool battle = host_->IsBattleStance();
  const std::string brace = std::string(battle ? "cbbm_" : "cbnm_") + "dmg_brace";
  if (IsHitCategory(category)) {
    const std::uint32_t kind = HitKind(word);
    if (kind == 3) {
      if (host_->IsAtRest() && reader.GetTargetDirection(i) == kFront) PlayReaction(brace.c_str());
    } else if (kind == 7 || kind == 9) {
      PlayReaction("cbbm_grd1_f_1");
    } else if (kind == 8 || kind == 10) {
      PlayReaction("cbbm_grd2_f_1");
    } else if (kind >= 11 && kind <= 19) {
      PlayReaction(brace.c_str());
    }
    return;
  }
  if (category == kGain) {
    const std::uint32_t family = Bits(word, 5, 3);
    const std::uint32_t effect = Bits(word, 0, 5);
    if (family == 1 && effect >= 1 && effect <= kGainActions.size())
      PlayCasterSchedule(result, kGainActions[effect - 1]);
    else if (family == 2 && effect >= 1 && effect <= kGainElements.size())
      PlayCasterSchedule(result, kGainElements[effect - 1]);
    const std::uint32_t outcome = Bits(word, 8, 6);
    if (outcome >= 1 && outcome <= kGainResults.size()) PlayCasterSchedule(result, kGainResults[outcome - 1]);
    return;
  }
  if (category == kStrike) {
    static constexpr std::array<const char*, 3> kStrikes = {"skpv_s", "skpv_m", "skpv_l"};
    const std::uint32_t strike = Bits(word, 0, 3);
    if (strike >= 2 && strike <= 4) PlayCasterSchedule(result, kStrikes[strike - 2]);
    const std::uint32_t size = Bits(word, 3, 4);
    if (size == 1)
      PlayCasterSchedule(result, "skra_l");
    else if (size == 2)
      PlayCasterSchedule(result, "skra_m");
    else if (size >= 3 && size <= 9)
      PlayCasterSchedule(result, "skra_s");
  }
}

void CharaBattleReactionController::HitKindThreeMotion(std::uint8_t direction, std::uint32_t variation) {
  const bool battle = host_->IsBattleStance();
  const std::string m = battle ? "cbbm_" : "cbnm_";
  const std::string a = battle ? "cbba_" : "cbna_";
  const char* side = direction == kRight ? "r" : direction == kBack ? "b" : direction == kLeft ? "l" : "f";
  const bool known = direction == kFront || direction == kRight || direction == kBack || direction == kLeft;
  std::vector<std::string> chain;
  if (host_->IsAtRest() && attackCuts_.empty() && variation != 0) {
    if (!known) return;
    if (direction == kFront) {
      chain = {m + "dmgm_f", a + "add_dmgh_f"};
    } else {
      chain = {m + "dmgm_" + side, m + "dmgm_f", a + "add_dmgh_" + side, a + "add_dmgh_f"};
    }
  } else {
    if (!known) return;
    chain = {a + "add_dmg_" + side};
    if (direction != kFront) chain.push_back(a + "add_dmg_f");
  }
  for (const std::string& name : chain)
    if (PlayReaction(name.c_str())) return;
}

void CharaBattleReactionController::DelayedReaction(const CharaActionResult& result, float overshoot) {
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
    const bool battle = host_->IsBattleStance();
    const std::string m = battle ? "cbbm_" : "cbnm_";
    auto soundsA = [&] {
      host_->PlayOwnSound(2, vi + 5);
      host_->PlayOwnSound(3, vi);
    };
    auto soundC = [&] {
      const bool magical = category == kMagical;
      host_->PlayCasterWeaponSound(result.casterId, magical ? 8 : 7, magical ? 1 : 0,
                                   vi + SubKindOffset(SubKind(word)));
    };
    auto knockBack = [&](float distance, std::int32_t mode) {
      host_->KnockBack(Vector{away.x * distance, away.y * distance, away.z * distance, 0.0f}, mode);
    };
    const std::uint32_t kind = HitKind(word);
    const auto hitVibration = static_cast<std::uint16_t>(25 * (v + 1));
    switch (kind) {
      case 1:
        host_->PlayOwnSound(2, 14);
        PlayCasterSchedule(result, "dkdt_sway");
        if (host_->IsAtRest()) PlayReaction((m + "dodge_f").c_str());
        break;
      case 3:
        host_->RequestVibration(hitVibration, 5);
        soundsA();
        soundC();
        PlayCasterSchedule(result, "dkdt_norm");
        if (!poseTaken) HitKindThreeMotion(reader.GetTargetDirection(i), v);
        break;
      case 4:
      case 6:
        host_->RequestVibration(hitVibration, 5);
        soundsA();
        soundC();
        PlayCasterSchedule(result, kind == 4 ? "dkdt_kill" : "dkdt_pier");
        break;
      case 5:
        soundsA();
        soundC();
        PlayCasterSchedule(result, "dkdt_cove");
        break;
      case 7:
      case 8:
      case 9:
      case 10: {
        static constexpr std::array<const char*, 4> kGuards = {"dkdt_shdr", "dkdt_shdl", "dkdt_mshr",
                                                               "dkdt_mshl"};
        host_->RequestVibration(hitVibration, 5);
        host_->PlayOwnSound(3, 3);
        soundC();
        PlayCasterSchedule(result, kGuards[kind - 7]);
        if (attackCuts_.empty()) {
          const bool first = kind == 7 || kind == 9;
          if (PlayReaction(first ? "cbbm_grd1_f_2" : "cbbm_grd2_f_2"))
            host_->QueueReactionMotion(first ? "cbbm_grd1id_3" : "cbbm_grd2id_3");
        }
        break;
      }
      case 11:
      case 12:
      case 13:
      case 14:
      case 15: {
        static constexpr std::array<const char*, 5> kSchedules = {"dkdt_kb_1", "dkdt_kb_2", "dkdt_kb_3",
                                                                  "dkdt_kb_4", "dkdt_kb_5"};
        static constexpr std::array<float, 5> kDistances = {1.0f, 3.0f, 5.0f, 7.0f, 10.0f};
        host_->RequestVibration(100, 15);
        soundsA();
        soundC();
        PlayCasterSchedule(result, kSchedules[kind - 11]);
        PlayReaction((m + "dmgm_f").c_str());
        knockBack(kDistances[kind - 11], 1);
        break;
      }
      case 16:
      case 17:
      case 18:
      case 19: {
        const bool right = kind <= 17;
        const bool far = kind == 17 || kind == 19;
        host_->RequestVibration(100, 15);
        soundsA();
        soundC();
        PlayCasterSchedule(result, far ? "dkdt_kb_4" : "dkdt_kb_2");
        PlayReaction((m + (right ? "dmgm_r" : "dmgm_l")).c_str());
        knockBack(far ? 5.0f : 2.0f, right ? 3 : 2);
        break;
      }
      case 24:
        PlayCasterSchedule(result, "dkdt_blin");
        break;
      case 25:
        PlayCasterSchedule(result, "dkdt_stsk");
        break;
      default:
        break;
    }
  }
  host_->TellApplied(result);
  host_->MarkResultDone(result.id);
}

void CharaBattleReactionController::MakeEntry(std::unique_ptr<ICharaBattleCut> cut, std::uint32_t targetId,
                                              const CharaActionResult& result, std::uint8_t targetIndex) {
  host_->ClearPreviousReaction();
  AttackEntry* entry = nullptr;
  if (!MakeRoom(false, &entry)) return;
  entry->cut = std::move(cut);
  entry->targetId = targetId;
  entry->result = result;
  entry->targetIndex = targetIndex;
  entry->parameters.AddTarget(Vfx::VfxTarget{Vfx::ParameterKey::kTarget, targetId, 0});
}

void CharaBattleReactionController::PlayAttack(const CharaActionResult& result) {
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
    const int direction =
        AttackDirection(std::atan2(target.x - self.x, target.z - self.z), host_->GetFacing());
    const int variation = static_cast<int>(Variation(word));
    std::unique_ptr<ICharaBattleCut> cut;
    // Fewer variations first, then the front direction, then the plain
    // attack prefix.
    for (std::size_t p : {prefix, std::size_t{0}}) {
      for (int d : {direction, 1}) {
        for (int n = variation; n >= 0 && cut == nullptr; --n)
          cut = host_->CreateScheduleCut(AttackName(kAttackPrefixes[p], d, n, category).c_str());
        if (cut != nullptr || d == 1) break;
      }
      if (cut != nullptr || p == 0) break;
    }
    if (cut != nullptr) MakeEntry(std::move(cut), targetId, result, targetIndex);
  }
}

}  // namespace Application::Scene::Actor::Chara
