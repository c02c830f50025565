#include "Application/Scene/Actor/Chara/Core/CharaBattleReactionController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "tools/CutData/CharacterClipRecords.h"

namespace Application::Scene::Actor::Chara::Core::chara_battle_test {

using Application::Scene::Actor::Chara::Core::CharaBattleReactionController;
using Application::Scene::Actor::Chara::Motion::CharaActionResult;
using Application::Scene::Actor::Chara::Motion::ICharaBattleCut;
using Application::Scene::Actor::Chara::Motion::ICharaBattleHost;
using CutDataFiles::Chara::CastResultBlock;
using CutDataFiles::Chara::CastResultTargetSpec;
using YORB::Ulka::Engine::Math::Vector;

constexpr std::uint32_t kSelf = 100;
constexpr std::uint32_t kCaster = 200;

struct BattleLog {
  std::vector<std::string> calls;
  std::set<std::string> schedules;  // the character's "bcs" schedules
  std::set<std::string> motions;    // reaction motions that play
  int liveCuts = 0;
};

struct Cut final : ICharaBattleCut {
  Cut(BattleLog& l, std::string n) : log(l), name(std::move(n)) { ++log.liveCuts; }
  ~Cut() override {
    --log.liveCuts;
    log.calls.push_back("release " + name);
  }
  void Start(const Application::Scene::Vfx::VfxTalmereParameter& p) override {
    log.calls.push_back("start " + name + " target " + std::to_string(p.GetTarget(0).targetId));
    playing = true;
  }
  bool IsPlaying() const override { return playing; }
  void Stop() override { log.calls.push_back("stop " + name); }
  BattleLog& log;
  std::string name;
  bool playing = false;
};

struct Host final : ICharaBattleHost {
  explicit Host(BattleLog& l) : log(l) {}
  std::uint32_t GetActorId() const override { return kSelf; }
  bool IsDying() const override { return dying; }
  bool IsAtRest() const override { return atRest; }
  bool IsBattleStance() const override { return battle; }
  float GetLockTimer() const override { return lock; }
  float GetFacing() const override { return facing; }
  Vector GetPosition() const override { return positions.at(kSelf); }
  bool ActorExists(std::uint32_t id) const override { return positions.count(id) != 0; }
  bool GetActorPosition(std::uint32_t id, Vector& out) const override {
    const auto it = positions.find(id);
    if (it == positions.end()) return false;
    out = it->second;
    return true;
  }
  std::unique_ptr<ICharaBattleCut> CreateScheduleCut(const char* name) override {
    log.calls.push_back(std::string("try ") + name);
    if (log.schedules.count(name) == 0) return nullptr;
    auto cut = std::make_unique<Cut>(log, name);
    lastCut = cut.get();
    return cut;
  }
  void AimTargetMotion(std::uint32_t id) override { log.calls.push_back("aim " + std::to_string(id)); }
  bool PlayReactionMotion(const char* name) override {
    log.calls.push_back(std::string("motion ") + name);
    return log.motions.count(name) != 0;
  }
  void QueueReactionMotion(const char* name) override { log.calls.push_back(std::string("queue ") + name); }
  void ClearPreviousReaction() override {}
  void PlayCasterSchedule(std::uint32_t caster, const char* name) override {
    log.calls.push_back("caster " + std::to_string(caster) + " " + name);
  }
  void PlayOwnSound(std::int32_t kind, std::int32_t index) override {
    log.calls.push_back("sound " + std::to_string(kind) + ":" + std::to_string(index));
  }
  void PlayCasterWeaponSound(std::uint32_t, std::int32_t kind, std::int32_t slot,
                             std::int32_t index) override {
    log.calls.push_back("weapon " + std::to_string(kind) + ":" + std::to_string(slot) + ":" +
                        std::to_string(index));
  }
  void RequestVibration(std::uint16_t strength, std::uint16_t frames) override {
    log.calls.push_back("vibrate " + std::to_string(strength) + "x" + std::to_string(frames));
  }
  void KnockBack(const Vector& delta, std::int32_t mode) override {
    knockBack = delta;
    knockMode = mode;
  }
  bool BlendPose(std::uint32_t kind) override { return kind == poseTaken; }
  void TellPerformed(const CharaActionResult&) override {}
  void TellApplied(const CharaActionResult& r) override {
    log.calls.push_back("applied " + std::to_string(r.id));
  }
  void MarkResultDone(std::uint32_t) override {}
  bool ActionQueuesKnow(std::uint32_t id) const override { return known.count(id) != 0; }

  BattleLog& log;
  bool dying = false;
  bool atRest = true;
  bool battle = false;
  float lock = 0.0f;
  float facing = 0.0f;
  std::uint32_t poseTaken = 99;
  std::map<std::uint32_t, Vector> positions{{kSelf, Vector{0.0f, 0.0f, 0.0f, 1.0f}},
                                            {kCaster, Vector{3.0f, 0.0f, 4.0f, 1.0f}}};
  std::set<std::uint32_t> known;
  Cut* lastCut = nullptr;
  Vector knockBack{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t knockMode = 0;
};

std::uint32_t Word(std::uint32_t category, std::uint32_t hitKind, std::uint32_t low = 0) {
  return (category << 27) | (hitKind << 9) | low;
}

CharaActionResult HitOnSelf(std::uint32_t word, std::uint8_t direction = 1, std::uint32_t id = 7) {
  CastResultTargetSpec target;
  target.id = kSelf;
  target.flags = word;
  target.direction = direction;
  return CharaActionResult{id, kCaster, -1, CastResultBlock(kSelf, {target})};
}

std::vector<std::string> Matching(const BattleLog& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : log.calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

struct Fixture {
  Fixture() { controller.SetHost(&host); }
  BattleLog log;
  Host host{log};
  CharaBattleReactionController controller{nullptr};
};

TEST(CharaBattleReaction, AFrontalHitInNormalStanceTriesTheDamageChainByDirection) {
  struct Row {
    const char* name;
    bool battle;
    std::uint8_t direction;
    std::uint32_t variation;
    std::vector<std::string> tried;
  };
  const Row rows[] = {
      {"right, variation 1, normal stance",
       false,
       2,
       1,
       {"motion cbnm_dmgm_r", "motion cbnm_dmgm_f", "motion cbna_add_dmgh_r", "motion cbna_add_dmgh_f"}},
      {"front, variation 1, battle stance", true, 1, 1, {"motion cbbm_dmgm_f", "motion cbba_add_dmgh_f"}},
      {"back, variation 0: additive only", true, 4, 0, {"motion cbba_add_dmg_b", "motion cbba_add_dmg_f"}},
      {"front, variation 0", false, 1, 0, {"motion cbna_add_dmg_f"}},
  };
  for (const Row& row : rows) {
    Fixture f;
    f.host.battle = row.battle;
    f.controller.OnHit(HitOnSelf(Word(1, 3, row.variation), row.direction));
    f.controller.Update(1.0f);
    f.log.calls.clear();
    f.controller.Update(10.0f);
    EXPECT_EQ(Matching(f.log, "motion "), row.tried) << row.name;
  }
}

TEST(CharaBattleReaction, TheMainReactionComesTenFrameUnitsAfterTheBrace) {
  Fixture f;
  f.controller.OnHit(HitOnSelf(Word(1, 3, 1), 1));
  f.controller.Update(1.0f);
  EXPECT_EQ(Matching(f.log, "motion "), (std::vector<std::string>{"motion cbnm_dmg_brace"}));
  EXPECT_TRUE(Matching(f.log, "caster ").empty());
  f.controller.Update(9.5f);
  EXPECT_TRUE(Matching(f.log, "caster ").empty()) << "9.5 of 10 frame units";
  EXPECT_TRUE(f.controller.IsBusy());
  f.controller.Update(0.5f);
  EXPECT_EQ(Matching(f.log, "caster "), (std::vector<std::string>{"caster 200 dkdt_norm"}));
  EXPECT_EQ(Matching(f.log, "vibrate "), (std::vector<std::string>{"vibrate 50x5"}));
  EXPECT_EQ(Matching(f.log, "applied "), (std::vector<std::string>{"applied 7"}));
  EXPECT_FALSE(f.controller.IsBusy());
}

TEST(CharaBattleReaction, TwoHitsDueInTheSameFrameReactOnceEach) {
  Fixture f;
  f.controller.OnHit(HitOnSelf(Word(1, 4), 1, 1));
  f.controller.OnHit(HitOnSelf(Word(1, 4), 1, 2));
  f.controller.Update(1.0f);
  f.controller.Update(12.0f);
  f.controller.Update(1.0f);
  f.controller.Update(1.0f);
  EXPECT_EQ(Matching(f.log, "applied "), (std::vector<std::string>{"applied 1", "applied 2"}));
  EXPECT_FALSE(f.controller.IsBusy());
}

TEST(CharaBattleReaction, KnockBacksPushAwayFromTheCasterByKindDistanceAndMode) {
  struct Row {
    std::uint32_t kind;
    float distance;
    std::int32_t mode;
    const char* schedule;
  };
  const Row rows[] = {{11, 1.0f, 1, "dkdt_kb_1"}, {15, 10.0f, 1, "dkdt_kb_5"}, {16, 2.0f, 3, "dkdt_kb_2"},
                      {17, 5.0f, 3, "dkdt_kb_4"}, {18, 2.0f, 2, "dkdt_kb_2"},  {19, 5.0f, 2, "dkdt_kb_4"}};
  for (const Row& row : rows) {
    Fixture f;
    f.host.positions[kCaster] = Vector{1.0f, 2.0f, -2.0f, 1.0f};
    f.controller.OnHit(HitOnSelf(Word(1, row.kind), 1));
    f.controller.Update(1.0f);
    f.controller.Update(10.0f);
    const double length = std::sqrt(1.0 + 4.0 + 4.0);
    EXPECT_NEAR(f.host.knockBack.x, -1.0 / length * row.distance, 1e-5) << row.kind;
    EXPECT_NEAR(f.host.knockBack.y, -2.0 / length * row.distance, 1e-5) << row.kind;
    EXPECT_NEAR(f.host.knockBack.z, 2.0 / length * row.distance, 1e-5) << row.kind;
    EXPECT_EQ(f.host.knockMode, row.mode) << row.kind;
    EXPECT_EQ(Matching(f.log, "caster "),
              (std::vector<std::string>{std::string("caster 200 ") + row.schedule}))
        << row.kind;
    EXPECT_EQ(Matching(f.log, "vibrate "), (std::vector<std::string>{"vibrate 100x15"})) << row.kind;
  }
}

TEST(CharaBattleReaction, GainAndStrikeResultsPlayTheCastersEffectSchedules) {
  struct Row {
    const char* name;
    std::uint32_t word;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"family 1 kind 8, result 8",
       Word(12, 0, (1u << 5) | 8u | (8u << 8)),
       {"caster 200 gkac_refa", "caster 200 gkra_gs01"}},
      {"family 2 kind 16, result 9",
       Word(12, 0, (2u << 5) | 16u | (9u << 8)),
       {"caster 200 gkhp_bdar", "caster 200 gkra_gs01"}},
      {"result 19 skips gs11", Word(12, 0, 19u << 8), {"caster 200 gkra_gs12"}},
      {"family 1 kind 9: none", Word(12, 0, (1u << 5) | 9u), {}},
      {"strike 3, size 1", Word(13, 0, 3u | (1u << 3)), {"caster 200 skpv_m", "caster 200 skra_l"}},
      {"strike 5, size 9", Word(13, 0, 5u | (9u << 3)), {"caster 200 skra_s"}},
  };
  for (const Row& row : rows) {
    Fixture f;
    f.controller.OnHit(HitOnSelf(row.word));
    f.controller.Update(1.0f);
    EXPECT_EQ(Matching(f.log, "caster "), row.expected) << row.name;
  }
}

TEST(CharaBattleReaction, AttackSchedulesAreTriedByTheTargetsSectorWithTheirFallbacks) {
  Fixture f;
  f.host.positions[300] = Vector{-2.0f, 0.0f, 0.0f, 1.0f};  // left: bearing -pi/2, sector -4 -> 12 -> 3
  f.host.known.insert(9);
  CastResultTargetSpec target;
  target.id = 300;
  target.flags = Word(1, 7, 1);
  CharaActionResult result{9, kSelf, -1, CastResultBlock(300, {target})};
  f.controller.OnActionPerformed(result);
  f.controller.Update(1.0f);
  EXPECT_EQ(Matching(f.log, "try "),
            (std::vector<std::string>{"try lst30_2_1", "try lst30_1_1", "try lst10_2_1", "try atk30_2_1"}));
  EXPECT_EQ(f.controller.GetAttackCutCount(), 0u);
}

TEST(CharaBattleReaction, AttackCutsQueueUpToFourAndPlayOneAtATime) {
  Fixture f;
  f.log.schedules = {"atk10_1_1"};
  for (std::uint32_t id = 301; id <= 306; ++id) f.host.positions[id] = Vector{0.0f, 0.0f, 2.0f, 1.0f};
  std::vector<CastResultTargetSpec> targets;
  for (std::uint32_t id = 301; id <= 306; ++id) {
    CastResultTargetSpec t;
    t.id = id;
    t.flags = Word(1, 3);
    t.key = static_cast<std::uint8_t>(id);  // each its own group
    targets.push_back(t);
  }
  // Two targets of one group: only the first is attacked.
  targets[1].key = targets[0].key;
  f.controller.OnActionPerformed(CharaActionResult{5, kSelf, -1, CastResultBlock(301, targets)});
  f.controller.Update(1.0f);
  EXPECT_EQ(f.controller.GetAttackCutCount(), 4u);
  EXPECT_EQ(Matching(f.log, "start "), (std::vector<std::string>{"start atk10_1_1 target 301"}));
  EXPECT_EQ(Matching(f.log, "aim "), (std::vector<std::string>{"aim 301"}));
  // While queued, reactions do not play.
  f.log.motions.insert("cbnm_dmg_brace");
  EXPECT_FALSE(f.controller.PlayReaction("cbnm_dmg_brace"));
  // The lock keeps the first cut; once it runs out the newer one of the
  // same action takes over.
  f.host.lock = 1.0f;
  f.controller.Update(1.0f);
  EXPECT_EQ(f.controller.GetAttackCutCount(), 4u);
  f.host.lock = 0.0f;
  f.controller.Update(1.0f);
  EXPECT_EQ(f.controller.GetAttackCutCount(), 3u);
  f.controller.Update(1.0f);
  EXPECT_EQ(Matching(f.log, "start ").back(), "start atk10_1_1 target 303");
  f.controller.CancelAction(5);
  EXPECT_EQ(f.log.liveCuts, 0);
  f.controller.Update(1.0f);
  EXPECT_EQ(f.controller.GetAttackCutCount(), 0u);
  EXPECT_TRUE(f.controller.PlayReaction("cbnm_dmg_brace"));
}

TEST(CharaBattleReaction, ADyingCharacterNeitherQueuesNorReacts) {
  Fixture f;
  f.host.dying = true;
  f.controller.OnHit(HitOnSelf(Word(1, 3, 1)));
  f.controller.Update(20.0f);
  EXPECT_TRUE(f.log.calls.empty());
  EXPECT_FALSE(f.controller.MakeRoom(true));
  f.host.dying = false;
  EXPECT_TRUE(f.controller.MakeRoom(true));
  // A hit whose caster is gone brings no reaction.
  f.host.positions.erase(kCaster);
  f.controller.OnHit(HitOnSelf(Word(1, 3, 1)));
  f.controller.Update(11.0f);
  EXPECT_TRUE(Matching(f.log, "motion ").empty());
  EXPECT_TRUE(Matching(f.log, "applied ").empty());
}

TEST(CharaBattleReaction, ResetReleasesEveryCutAndEmptiesTheQueues) {
  Fixture f;
  f.log.schedules = {"atk10_1_1"};
  f.host.positions[301] = Vector{0.0f, 0.0f, 2.0f, 1.0f};
  CastResultTargetSpec t;
  t.id = 301;
  t.flags = Word(1, 3);
  f.controller.OnActionPerformed(CharaActionResult{5, kSelf, -1, CastResultBlock(301, {t})});
  f.controller.OnHit(HitOnSelf(Word(1, 3)));
  f.controller.Update(1.0f);
  ASSERT_EQ(f.log.liveCuts, 1);
  f.controller.Reset();
  EXPECT_EQ(f.log.liveCuts, 0);
  EXPECT_FALSE(f.controller.IsBusy());
}

}  // namespace Application::Scene::Actor::Chara::Core::chara_battle_test
