#pragma once

// A character's main status: the requested, next and current status, the
// eight modes that play each status's motions, the ten-step change from one
// status to the next (old mode's closing motion, weapon pose, new mode's
// opening motion), the death sequence, the hover height and the two
// motion-name override tables.

#include <array>
#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Chara/Core/CharaStatusHost.h"
#include "Application/Scene/Actor/Chara/Core/CharaStatusModes.h"
#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionNames.h"
#include "Application/Scene/Actor/Chara/Motion/CharaStatusDelegates.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaMainStatusController {
 public:
  static constexpr std::int32_t kNoChange = -1;
  static constexpr std::uint32_t kDefaultHoverWeight = 128;
  static constexpr std::size_t kCutSlots = 3;
  static constexpr float kLyingFrames = 450.0f;
  static constexpr float kFadeFrames = 30.0f;

  // Flag bits.
  static constexpr std::uint32_t kFlagImmediate = 1U << 17;
  static constexpr std::uint32_t kFlagHoverUnset = 1U << 18;
  static constexpr std::uint32_t kFlagWeaponPose = 1U << 19;
  static constexpr std::uint32_t kFlagDiedInBattle = 1U << 20;
  static constexpr std::uint32_t kFlagAppearDead = 1U << 21;
  static constexpr std::uint32_t kFlagLeft = 1U << 23;
  static constexpr std::uint32_t kFlagEntered = 1U << 24;

  // `owner` may be null (tests): then a host must be set before Update.
  explicit CharaMainStatusController(CharaActor* owner);
  ~CharaMainStatusController();
  CharaMainStatusController(const CharaMainStatusController&) = delete;
  CharaMainStatusController& operator=(const CharaMainStatusController&) = delete;

  // Replaces the character's own host (tests); null restores it.
  void SetHost(CharaStatusHost* host);
  CharaStatusHost& GetHost() const { return *host_; }

  void Reset();
  void Refresh(bool always);
  void Update(float frames);
  // Maps an external status code to the internal status and records it as
  // requested; -1 changes nothing; a code outside the table is the internal
  // status itself (its low four bits). Answers the internal status.
  std::int32_t SetMainStatus(std::int32_t code);
  void SetHoverTarget(float target, std::uint8_t weight);
  float GetHoverHeight() const { return hoverHeight_; }
  void SetNameOverride(std::int32_t table, const char* base, const char* replacement);
  void RemoveNameOverride(std::int32_t table, const char* base);
  void ResolveName(const char* base, Chara::Motion::MotionName& out) const;
  void OnWeaponPoseDone();
  void ReturnToNormal();
  void NotifyLeft() { flags_ |= kFlagLeft; }
  void NotifyEntered() { flags_ |= kFlagEntered; }

  bool IsChanging() const { return step_ != 0; }
  bool IsDying() const { return deathPhase_ != 0; }
  bool IsDeadOrDying() const;
  bool IsBattleStance() const { return current_ == 13 || current_ == 15; }
  bool IsCStatus() const { return current_ >= 7 && current_ <= 9; }
  bool IsSOrG() const { return current_ == 3 || current_ == 4; }
  bool IsCurrent(std::uint32_t status) const { return current_ == status; }
  bool IsNext(std::uint32_t status) const { return next_ == status; }
  bool IsAtRest() const;
  bool TestPoseBlendBit(std::int32_t n) const;
  void SetPoseBlendBit(std::int32_t n, bool on);

  std::uint32_t GetCurrentStatus() const { return current_; }
  std::uint32_t GetNextStatus() const { return next_; }
  std::uint32_t GetRequestedStatus() const { return requested_; }
  std::uint32_t GetDeathPhase() const { return deathPhase_; }
  std::uint32_t GetStep() const { return step_; }
  std::uint32_t GetFlags() const { return flags_; }
  float GetDeathTimer() const { return deathTimer_; }

  CharaStatusF& GetStatusF() { return statusF_; }
  CharaStatusB& GetStatusB() { return statusB_; }
  CharaStatusC& GetStatusC() { return statusC_; }

  // The stance kind of entering `status` (immediate entry or not).
  static std::uint32_t StanceKindOf(std::uint32_t status, bool immediate);
  // The group of a status: a change inside one group skips the leave.
  static std::uint32_t GroupOf(std::uint32_t status);

 private:
  void Transition();
  bool IdleIsOnlyMotion(const char* base) const;
  void BeginTransition();
  bool StartWeaponPose();
  void Leave();
  void Enter();
  void Bind();
  void StartDeath();
  void Revive();
  bool CreateDeathCut(std::size_t slot);
  void ReleaseCuts();
  void HoverAndFall(float frames);
  void DeathPhases(float frames);
  void FinishDeath();

  CharaActor* owner_;
  std::unique_ptr<CharaStatusHost> ownHost_;
  CharaStatusHost* host_;
  CharaStatusB statusB_{*this};
  CharaStatusC statusC_{*this};
  CharaStatusF statusF_{*this};
  CharaStatusN statusN_{*this};
  CharaStatusP statusP_{*this};
  CharaStatusD statusD_{*this};
  CharaStatusG statusG_{*this};
  CharaStatusS statusS_{*this};
  Chara::Motion::CharaNameOverrides overrides_;
  std::array<std::unique_ptr<CharaStatusCut>, kCutSlots> cuts_{};
  Motion::Status::Delegate00 perFrame_;
  float hoverTarget_ = 0.0f;
  float hoverHeight_ = 0.0f;
  float fallSpeed_ = 0.0f;
  float fallTime_ = 0.0f;
  float deathTimer_ = 0.0f;
  std::uint32_t next_ = 0;
  std::uint32_t current_ = 0;
  std::uint32_t requested_ = 0;
  std::uint32_t deathPhase_ = 0;
  std::uint32_t flags_ = kDefaultHoverWeight | kFlagHoverUnset | kFlagLeft | kFlagEntered;
  std::uint8_t poseBlend_ = 0;
  std::uint32_t step_ = 0;
};

// The character actor's answers to its status controller.
std::unique_ptr<CharaStatusHost> MakeCharaStatusHost(CharaActor& owner);

}  // namespace Application::Scene::Actor::Chara::Core
