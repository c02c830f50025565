#pragma once

// A character's hit reactions and attack schedules. An action the
// character performed plays, per target, the attack schedule of the
// target's direction as a cut-scene object (at most four queued, one at a
// time); a hit plays at once a brace or guard motion and the caster's
// effect schedules, and ten frame units later the main reaction: sway and
// dodge, damage motions by hit direction, guard follow-ups and
// knock-backs, with sounds and pad vibration. Nothing reacts while the
// character is dying. Scene thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Motion/CharaBattleHost.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// The character's own host (CharaActorBattleHost.cpp): the battle reactions
// of every character act on it.
std::unique_ptr<Chara::Motion::ICharaBattleHost> MakeCharaBattleHost(CharaActor& owner);

class CharaBattleReactionController {
 public:
  static constexpr std::size_t kMaxAttackCuts = 4;
  static constexpr float kReactionDelay = 10.0f;  // frame units
  // Effect-word categories.
  static constexpr std::uint32_t kPhysical = 1;
  static constexpr std::uint32_t kMagical = 2;
  static constexpr std::uint32_t kSpecial = 7;
  static constexpr std::uint32_t kGain = 12;
  static constexpr std::uint32_t kStrike = 13;

  struct AttackEntry;

  // With an owner the reactions act on the owner's own host
  // (MakeCharaBattleHost) until SetHost names another.
  explicit CharaBattleReactionController(CharaActor* owner);
  ~CharaBattleReactionController();
  CharaBattleReactionController(const CharaBattleReactionController&) = delete;
  CharaBattleReactionController& operator=(const CharaBattleReactionController&) = delete;

  // The character's side (not owned); without one nothing is queued.
  void SetHost(Chara::Motion::ICharaBattleHost* host) { host_ = host; }

  // Nothing to set up.
  void Setup() { TraceCharaCall(owner_, "BattleReaction.Setup"); }
  // Stops and releases every attack cut and empties the queues.
  void Reset();
  void Update(float frames);
  bool IsBusy() const;
  // Stops and releases the attack cuts of that result (their places stay
  // in the queue, empty).
  void CancelAction(std::uint32_t resultId);
  void SelectAttack(const char*) { TraceCharaCall(owner_, "BattleReaction.SelectAttack"); }
  void SelectDamage(const char*) { TraceCharaCall(owner_, "BattleReaction.SelectDamage"); }

  void OnActionPerformed(const Chara::Motion::CharaActionResult& result);
  void OnHit(const Chara::Motion::CharaActionResult& result);
  // False while an attack cut is queued or when the motion did not play.
  bool PlayReaction(const char* name);
  // Room for an attack cut: none while dying or with four queued. A check
  // only answers; otherwise a new entry is appended and handed out.
  bool MakeRoom(bool checkOnly, AttackEntry** made = nullptr);

  std::size_t GetAttackCutCount() const { return attackCuts_.size(); }
  std::size_t GetDelayedHitCount() const { return delayedHits_.size(); }

 private:
  struct DelayedHit {
    Chara::Motion::CharaActionResult result;
    float countdown = kReactionDelay;
    bool reacted = false;
  };

  // The index of the character's entry among the result's targets, or -1.
  int FindOwnTarget(const Chara::Motion::CharaActionResult& result) const;
  void PlayAttack(const Chara::Motion::CharaActionResult& result);
  void ImmediateReaction(const Chara::Motion::CharaActionResult& result);
  void DelayedReaction(const Chara::Motion::CharaActionResult& result, float overshoot);
  void HitKindThreeMotion(std::uint8_t direction, std::uint32_t variation);
  void PlayCasterSchedule(const Chara::Motion::CharaActionResult& result, const char* name);
  void UpdateAttackCuts();
  void MakeEntry(std::unique_ptr<Chara::Motion::ICharaBattleCut> cut, std::uint32_t targetId,
                 const Chara::Motion::CharaActionResult& result, std::uint8_t targetIndex);
  void ReleaseEntry(AttackEntry& entry);

  CharaActor* owner_;
  std::unique_ptr<Chara::Motion::ICharaBattleHost> ownHost_;
  Chara::Motion::ICharaBattleHost* host_ = nullptr;
  // Null places are cancelled entries.
  std::deque<std::unique_ptr<AttackEntry>> attackCuts_;
  std::deque<Chara::Motion::CharaActionResult> performed_;
  std::deque<Chara::Motion::CharaActionResult> hits_;
  std::deque<DelayedHit> delayedHits_;
};

}  // namespace Application::Scene::Actor::Chara::Core
