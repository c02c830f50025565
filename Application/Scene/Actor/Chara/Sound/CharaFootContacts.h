#pragma once

// When a character's sound feet touch the ground, and which foot leads.
// Nine sound feet (right and left of four pairs, then the body) each keep
// a contact state (above, or on or below the ground) and a cool-down: a
// foot touches when its locator goes below the ground after being above it
// and no cool-down runs; at most one foot touches per frame, the first in
// table order. The two motion feet tell which foot moves forward and which
// is ahead.

#include <array>
#include <cstdint>

namespace Application::Scene::Actor::Chara::Sound {

class CharaFootContacts {
 public:
  static constexpr std::int32_t kFootCount = 9;
  static constexpr std::uint8_t kAbove = 1;
  static constexpr std::uint8_t kBelow = 255;
  static constexpr float kCoolDownFrames = 8.0f;
  static constexpr const char* kSoundFootNames[kFootCount] = {
      "EID_SE_FOOT_R",  "EID_SE_FOOT_L",  "EID_SE_FOOT_R2", "EID_SE_FOOT_L2",      "EID_SE_FOOT_R3",
      "EID_SE_FOOT_L3", "EID_SE_FOOT_R4", "EID_SE_FOOT_L4", "EID_SE_FOOT_BODY_DYN"};
  static constexpr std::uint8_t kLeadMoved = 0x1;
  static constexpr std::uint8_t kRightAhead = 0x2;

  void Reset();
  // Every positive cool-down is lowered by delta.
  void CountDown(float delta);
  // heights[i]: the height of foot i's locator in the actor's space, or
  // nothing for a foot the model lacks (present[i] false). `canTouch` is
  // false when the actor is neither drawn nor the player's own character.
  // The touching foot, or -1.
  std::int32_t Detect(const std::array<float, kFootCount>& heights,
                      const std::array<bool, kFootCount>& present, bool canTouch);
  // Forward coordinates of the right and left motion feet this frame.
  void TrackLead(float right, float left);

  // 1 when the lead bit is set, else -1.
  std::int32_t GetLeadFoot() const { return (lead_ & kLeadMoved) != 0 ? 1 : -1; }
  std::int32_t GetFrontFoot() const { return (lead_ & kRightAhead) != 0 ? 1 : -1; }
  std::uint8_t GetState(std::int32_t foot) const { return states_[foot]; }
  float GetCoolDown(std::int32_t foot) const { return coolDowns_[foot]; }

 private:
  std::array<std::uint8_t, kFootCount> states_{};
  std::array<float, kFootCount> coolDowns_{};
  float lastRight_ = 0.0f;
  float lastLeft_ = 0.0f;
  std::uint8_t lead_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Sound
