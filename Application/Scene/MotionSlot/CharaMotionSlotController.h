#pragma once

// A character's named body motions: up to eight at once, each with its four
// part variants ('h', 'f', 'm', 't' in the second letter of the name), eased
// fades in and out, loops, a stop frame, a follow-up motion, yielding to a
// later motion, a short removal countdown, and one additive motion that can
// bind itself to a slot. Removed players go back to the character one update
// later. Times given to Update are frames (1/30 s, fractions allowed).

#include <array>
#include <cstdint>
#include <deque>

#include "Application/Scene/MotionSlot/CharaMotionSlotHost.h"

namespace Application::Scene::MotionSlot {

struct MotionPlayParams {
  float blend = 1.0f;
  float startOffset = 0.0f;
  std::int32_t startFrame = 0;
  std::int32_t stopFrame = 0;
  std::int32_t loopCount = 0;
  std::uint8_t endsWithOwner = 0;
  std::uint8_t hold = 0;
  std::uint8_t useBlendTable = 1;
};

class CharaMotionSlotController {
 public:
  static constexpr std::size_t kSlotCount = 8;
  static constexpr std::size_t kPlayerCount = 5;
  // Names hold at most 15 characters and a terminator.
  static constexpr std::size_t kNameSize = 16;

  enum Flag : std::uint8_t {
    kKindA = 0x01,
    kNotKindM = 0x02,
    kHold = 0x04,
    kBound = 0x08,
    kYield = 0x10,
    kFollowUp = 0x20,
    kSuperseded = 0x40,
    kKeep = 0x80,
  };

  enum FadeState : std::uint8_t { kSteady = 0, kFadingIn = 1, kFadingOut = 2, kDelayedFadeIn = 3 };

  struct MotionSlot {
    std::array<MotionPlayer*, kPlayerCount> players{};
    std::int32_t ownerKey = 0;
    float fadeTimer = 0.0f;
    float startOffset = 0.0f;
    std::int16_t startFrame = 0;
    std::int16_t stopFrame = 0;
    std::uint8_t loopCounter = 0;
    std::int8_t loopCount = 0;
    std::uint8_t fadeState = kSteady;
    std::int8_t fadeInEasing = 0;
    std::int8_t fadeInLength = 0;
    std::int8_t fadeOutEasing = 0;
    std::int8_t fadeOutLength = 0;
    std::uint8_t blend = 0;
    std::uint8_t serial = 0;
    std::uint8_t removalCountdown = 0;
    std::uint8_t flags = 0;

    bool InUse() const { return players[0] != nullptr; }
    bool Has(std::uint8_t flag) const { return (flags & flag) != 0; }
  };

  // The host must outlive the controller: the destructor gives the players
  // back through it.
  explicit CharaMotionSlotController(CharaMotionSlotHost& host);
  ~CharaMotionSlotController();
  CharaMotionSlotController(const CharaMotionSlotController&) = delete;
  CharaMotionSlotController& operator=(const CharaMotionSlotController&) = delete;

  // Clears every slot, the names, the additive motion and the hold count;
  // every player still held goes back to the character and a raised
  // motion-hold switch is turned off. Keeps the follow-up name and the
  // next serial.
  void Reset();

  // Serial of the new slot; 0 when nothing plays (unknown name, a name of 16
  // characters or more, or a refused paired motion).
  std::uint8_t PlayMotion(const char* name, const MotionPlayParams& params = {});
  void StopMotion(std::uint8_t serial, bool force);
  void SetMotionOwner(std::uint8_t serial, std::int32_t key);
  void RemoveMotionsByOwner(std::int32_t key);
  void SetYield(std::uint8_t serial);
  void SetSuperseded(std::uint8_t serial);
  void FadeOutSuperseded();
  void SetFollowUp(std::uint8_t serial, const char* name);
  void RestartWithDelayedFadeIn(MotionPlayer* player);
  std::int8_t FadeOutRemaining(MotionPlayer* player);
  void FadeOutOrdinary();

  bool HasOtherNonAdditive(const MotionPlayer* player) const;
  bool HasMotion(const MotionPlayer* player) const;
  bool IsFinitePlaying() const;
  bool IsAdditiveActive() const { return additiveState_ == 1 || additiveState_ == 2; }

  // The character's motion-layer questions: its layered motions are these
  // eight slots, a flagged layer is one of kind 'a'.
  // Another used slot, not of kind 'a', plays a different base player.
  bool IsOtherLayerActive(const MotionPlayer* player) const { return HasOtherNonAdditive(player); }
  bool IsLayeredMotion(const MotionPlayer* player) const { return HasMotion(player); }
  // Weight 0 at once, then the delayed fade back in.
  void MuteLayer(MotionPlayer* player) { RestartWithDelayedFadeIn(player); }
  // Fades the layer out over its remaining frames and answers them; 1 for a
  // player that is no layer.
  std::int8_t MarkLayerEnded(MotionPlayer* player) { return FadeOutRemaining(player); }

  void SetAdditiveWeight(float weight);
  void RequestAdditive(const char* name, MotionPlayer* target);
  void EndAdditive();
  void AbortAdditive();

  void Update(float frames);

  // Read access for the character's questions and the tests.
  const MotionSlot& GetSlot(std::size_t index) const { return slots_[index]; }
  const MotionSlot* FindSlot(std::uint8_t serial) const;
  std::size_t GetUsedSlotCount() const;
  std::uint8_t GetHoldCount() const { return holdCount_; }
  std::uint8_t GetAdditiveState() const { return additiveState_; }
  float GetAdditiveWeight() const { return additiveWeight_; }
  MotionPlayer* GetAdditivePlayer() const { return additivePlayer_; }
  const char* GetCurrentName() const { return currentName_.data(); }
  const char* GetPreviousName() const { return previousName_.data(); }
  const char* GetFollowUpName() const { return followUpName_.data(); }
  std::size_t GetPendingReleaseCount() const { return pending_.size(); }

 private:
  using Name = std::array<char, kNameSize>;
  struct PendingRelease {
    std::array<MotionPlayer*, kPlayerCount> players{};
    std::int32_t ownerKey = 0;
  };

  MotionSlot* Find(std::uint8_t serial);
  std::uint8_t TryPlayMotion(const char* name, const MotionPlayParams& params);
  void Insert(const MotionSlot& slot);
  void BeginRemoval(MotionSlot& slot, std::int32_t n);
  void LowerHold(const MotionSlot& slot);
  void RemoveAt(std::size_t index);
  void EndSlot(std::size_t& index);
  void QueueRelease(const std::array<MotionPlayer*, kPlayerCount>& players, std::int32_t ownerKey);
  void QueueRelease(MotionPlayer* player);
  void ReleaseNow(const std::array<MotionPlayer*, kPlayerCount>& players);
  void ReleasePending();
  void StartAdditive();
  void SetWeights(MotionSlot& slot, float weight);
  void ReleaseAll();

  void CountdownPass(float frames);
  void PlayPositionPass();
  void FadePass(float frames);
  void AdditivePass(float frames);

  CharaMotionSlotHost& host_;
  std::array<MotionSlot, kSlotCount> slots_{};
  std::deque<PendingRelease> pending_;
  Name currentName_{};
  Name previousName_{};
  Name followUpName_{};
  Name additiveName_{};
  MotionPlayer* additiveTarget_ = nullptr;
  MotionPlayer* additivePlayer_ = nullptr;
  float additiveWeight_ = 0.0f;
  std::uint8_t additiveState_ = 0;
  std::uint8_t nextSerial_ = 1;
  std::uint8_t holdCount_ = 0;
};

}  // namespace Application::Scene::MotionSlot
