#pragma once

// The look-at joints of a character (0 head, 1 body, 2 walking direction)
// with their layered requests. The requests, holds and enables feed the
// entries' arbitration and state machine (CharaLookAtEntries); the joints
// turn once the physics instance's look-at side is handed in (SetJoints).
// Targets: a world point, a point in the character's frame, another
// character (a locator of it, or its position) and the walking direction,
// which follows a short history of the character's positions and headings.

#include <array>
#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Movement/CharaLookAtEntries.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaLookAtController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr std::uint32_t kJointCount = 3;
  static constexpr std::uint32_t kNoCharacter = 0xC0000000u;

  // The last request made (for the components that read it back).
  struct Request {
    std::int32_t layer = -1;
    std::int32_t joint = -1;
    bool valid = false;
    std::uint32_t target = kNoCharacter;
    std::string locator;
    bool follow = false;
    float blend = 0.0f;
    std::int32_t priority = 0;
    std::int32_t decay = 0;
    std::int32_t delay = 0;
    Vector point{0.0f, 0.0f, 0.0f, 0.0f};
  };

  explicit CharaLookAtController(CharaActor* owner) : owner_(owner) {}
  CharaLookAtController(const CharaLookAtController&) = delete;
  CharaLookAtController& operator=(const CharaLookAtController&) = delete;

  // Looks the joints up again in the physics instance's look-at side.
  void Setup();
  // Every entry back to its defaults (no joint), the walking history cleared.
  void Reset();
  void Update();
  // The physics instance's look-at side (null: no joint turns).
  void SetJoints(Chara::Movement::ILookAtJoints* joints) {
    joints_ = joints;
    entries_.Setup(joints);
  }
  const Chara::Movement::CharaLookAtEntries& GetEntries() const { return entries_; }
  void Refresh() { TraceCharaCall(owner_, "LookAt.Refresh"); }
  void EnableJoints(bool j0, bool j1, bool j2) {
    TraceCharaCall(owner_, "LookAt.EnableJoints");
    enabled_ = {j0, j1, j2};
    entries_.EnableJoints(j0, j1, j2);
  }
  const std::array<bool, kJointCount>& GetEnabledJoints() const { return enabled_; }

  // Layer 0 (standing) form.
  void LookAtCharacter(std::int32_t joint, bool valid, std::uint32_t target, const char* locator, bool follow,
                       float blend, const Vector& offset);
  // Layer 1 (prioritised) form.
  void LookAtCharacter(std::int32_t joint, bool valid, std::int32_t priority, std::int32_t decay,
                       std::int32_t delay, std::uint32_t target, const char* locator, bool follow,
                       float blend, const Vector& offset);
  void LookAtPoint(std::int32_t joint, bool valid, const Vector& point, bool follow, float blend);
  void LookAtLocalPoint(std::int32_t joint, bool valid, const Vector& point, bool follow, float blend);
  // Every few frames the position and heading (the previous ones while
  // `enable` is off) enter the three-slot history; joints above 2 are ignored.
  void RecordHistory(std::int32_t joint, const Vector& position, float heading, bool enable,
                     std::int32_t frames);
  // The walking-direction entries' angles from the two newest history slots.
  void UpdateWalkDirection(float delta);
  // Layer 0: look along the walk; also enters the position and heading
  // into the history. The short form is the actor's reset request (valid,
  // following, blend time 1).
  void LookAlongWalk(std::int32_t joint, bool valid, const Vector& position, float heading, bool follow,
                     float blend);
  void LookAlongWalk(std::int32_t joint, const Vector& position, float heading) {
    LookAlongWalk(joint, true, position, heading, true, 1.0f);
  }
  // The target point of an entry this frame; false when it has none.
  bool ComputeTarget(const Chara::Movement::LookAtEntry& entry, Vector& out) const;
  // Angles wrapped to -pi..pi.
  static float WrapAngle(float angle);
  // The hold bit of the layer-0 entry of joints 0-2; higher joints are ignored.
  void SetHold(std::uint32_t joint, bool on) {
    if (joint < kJointCount) hold_[joint] = on;
    entries_.SetHold(static_cast<std::int32_t>(joint), on);
  }
  bool GetHold(std::uint32_t joint) const { return joint < kJointCount && hold_[joint]; }
  // The current layer-1 priority of a joint (it decays frame by frame).
  std::int32_t GetPriority(std::uint32_t joint) const {
    return joint < kJointCount ? entries_.GetPriority(1, static_cast<std::int32_t>(joint)) : 0;
  }
  const Request& GetLastRequest() const { return last_; }
  std::uint32_t GetRequestCount() const { return requests_; }

 private:
  // Layer-0 requests stand at this priority.
  static constexpr std::int32_t kStandingPriority = 100;
  static constexpr std::uint8_t kHistoryFrames = 3;
  static constexpr float kStillFrames = 20.0f;
  struct HistorySlot {
    Vector position{0.0f, 0.0f, 1.0f, 0.0f};
    float heading = 0.0f;
  };
  void Keep(Request request, std::uint32_t kind);
  void AdvanceHistory(const HistorySlot& slot);

  CharaActor* owner_;
  Chara::Movement::ILookAtJoints* joints_ = nullptr;
  std::array<HistorySlot, kJointCount> history_{};
  std::uint8_t historyIndex_ = 0;
  std::uint8_t historyCountdown_ = 0;
  float holdTimer_ = 0.0f;
  std::array<bool, kJointCount> enabled_{};
  std::array<bool, kJointCount> hold_{};
  Chara::Movement::CharaLookAtEntries entries_;
  Request last_;
  std::uint32_t requests_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Core
