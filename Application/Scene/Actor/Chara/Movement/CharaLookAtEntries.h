#pragma once

// The six look-at entries of a character (layer 0: standing requests,
// layer 1: temporary overrides that lose priority frame by frame; joints
// 0 "k0", 1 "s0", 2 "t0" of the physics instance), the per-joint
// arbitration between the layers and the state machine that fades each
// joint's look-at in and out. The target point itself is computed by the
// caller (it needs the world's characters and the actor's locators).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Movement {

// The look-at side of the model's physics instance; -1 = not found.
class ILookAtJoints {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  virtual ~ILookAtJoints() = default;
  virtual std::int32_t FindLookAt(const char* name) = 0;
  virtual void FadeIn(std::int32_t joint) = 0;
  virtual void FadeOut(std::int32_t joint) = 0;
  virtual void SetTarget(std::int32_t joint, const Vector& point) = 0;
  virtual void SetBlendTime(std::int32_t joint, float blend) = 0;
};

struct LookAtEntry {
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr std::uint32_t kStateMask = 0x7;
  static constexpr std::uint32_t kValid = 1u << 3;
  static constexpr std::uint32_t kHold = 1u << 4;
  static constexpr std::uint32_t kChanged = 1u << 5;
  static constexpr std::uint32_t kFollow = 1u << 6;
  static constexpr std::uint32_t kWorldPoint = 1u << 7;
  static constexpr std::uint32_t kLocalPoint = 1u << 8;
  static constexpr std::uint32_t kCharacter = 1u << 9;
  static constexpr std::uint32_t kWalkDirection = 1u << 10;
  static constexpr std::uint32_t kKindMask = kWorldPoint | kLocalPoint | kCharacter | kWalkDirection;
  static constexpr std::uint32_t kWins = 1u << 17;
  static constexpr std::uint32_t kEnabled = 1u << 18;
  static constexpr std::uint32_t kNoCharacter = 0xC0000000u;

  std::int32_t joint = -1;
  std::uint32_t flags = 1 | kEnabled;
  std::uint8_t instant = 0;
  std::int16_t priority = 0;
  std::int16_t decay = 0;
  std::int16_t delay = 0;
  float blend = 1.0f;
  std::uint32_t target = kNoCharacter;
  std::string locator = "EID_LOOK_AT";
  Vector point{0.0f, 0.0f, 0.0f, 0.0f};
  float angle = 0.0f;

  std::uint32_t State() const { return flags & kStateMask; }
  bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
};

struct LookAtRequest {
  using Vector = YORB::Ulka::Engine::Math::Vector;
  std::uint32_t kind = LookAtEntry::kWorldPoint;
  bool valid = true;
  std::int16_t priority = 100;
  std::int16_t decay = 0;
  std::int16_t delay = 0;
  bool follow = false;
  float blend = 1.0f;
  std::uint32_t target = LookAtEntry::kNoCharacter;
  std::string locator = "EID_LOOK_AT";
  Vector point{0.0f, 0.0f, 0.0f, 0.0f};
};

class CharaLookAtEntries {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr std::int32_t kJointCount = 3;
  static constexpr std::int32_t kLayerCount = 2;
  static constexpr std::int32_t kSettleSteps = 3;

  CharaLookAtEntries() { Reset(); }

  void Reset();
  // Finds "k0", "s0", "t0" for both layers and fades out the layer-0 joints
  // found, with blend time 0.
  void Setup(ILookAtJoints* joints);
  // Layer 0 or 1, joint 0-2; others are ignored.
  void Request(std::int32_t layer, std::int32_t joint, const LookAtRequest& request);
  void SetHold(std::int32_t joint, bool on);
  void EnableJoints(bool k0, bool s0, bool t0);
  // -1 for joints above 2.
  std::int32_t GetPriority(std::int32_t layer, std::int32_t joint) const;

  // computeTarget answers false when the entry has no target this frame;
  // settle asks the physics controller for more settle steps.
  using TargetFunction = std::function<bool(const LookAtEntry&, Vector&)>;
  void Update(const TargetFunction& computeTarget, const std::function<void(std::int32_t)>& settle);

  const LookAtEntry& Get(std::int32_t layer, std::int32_t joint) const {
    return entries_[layer * kJointCount + joint];
  }
  LookAtEntry& Get(std::int32_t layer, std::int32_t joint) { return entries_[layer * kJointCount + joint]; }

 private:
  void Step(LookAtEntry& entry, const TargetFunction& computeTarget,
            const std::function<void(std::int32_t)>& settle);
  void ApplyBlend(LookAtEntry& entry, const std::function<void(std::int32_t)>& settle);

  ILookAtJoints* joints_ = nullptr;
  std::array<LookAtEntry, kJointCount * kLayerCount> entries_{};
};

}  // namespace Application::Scene::Actor::Chara::Movement
