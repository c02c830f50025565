#pragma once

// Joint-limit overrides of a character: cut clips and scheduled effects
// narrow or reshape the angle limits of joints of the character's physics
// instance for a while. Sets are keyed by their requester and kept in two
// layers (background and foreground); only the sets of the current key are
// applied, and switching keys reverts the old sets first. Nothing is
// applied or reverted while a cut plays.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// The joint-limit side of the model's physics instance; indices are -1
// when not found.
class IJointLimitTarget {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  virtual ~IJointLimitTarget() = default;
  virtual std::int32_t FindGroup(const char* name) = 0;
  virtual std::int32_t FindJoint(std::int32_t group, const char* name) = 0;
  // Four angles in degrees.
  virtual void SetJointLimits(std::int32_t group, std::int32_t joint, const float (&degrees)[4]) = 0;
  virtual void ClearJointLimits(std::int32_t group, std::int32_t joint) = 0;
  virtual std::int32_t FindSubJoint(std::int32_t group, const char* name) = 0;
  virtual void SetSubJoint(std::int32_t group, std::int32_t subJoint, const Vector (&values)[8],
                           float weight) = 0;
  virtual void ClearSubJoint(std::int32_t group, std::int32_t subJoint) = 0;
};

struct JointLimitItem {
  std::string name;
  // Vectors A to H.
  YORB::Ulka::Engine::Math::Vector values[8]{};
};

struct JointLimitEntry {
  std::uint32_t key = 0;
  std::string group;
  std::string joint;
  float limits[4] = {};   // l0..l3, radians
  float offsets[2] = {};  // o0, o1, radians
  std::vector<JointLimitItem> items;
};

class JointLimitStack {
 public:
  static constexpr float kSubJointWeight = 1.0f / 3.0f;

  explicit JointLimitStack(CharaActor* owner) : owner_(owner) {}
  JointLimitStack(const JointLimitStack&) = delete;
  JointLimitStack& operator=(const JointLimitStack&) = delete;

  void SetTarget(IJointLimitTarget* target) { target_ = target; }

  void PushSet(const JointLimitEntry& entry, bool background);
  void UpdateSet(const JointLimitEntry& entry);
  void ClearSet(std::uint32_t key);
  void RemoveSet(std::uint32_t key);
  void Reset();
  void Clear() {
    TraceCharaCall(owner_, "JointLimitStack.Clear");
    Reset();
  }

  std::uint32_t GetCurrentKey() const { return current_; }
  std::size_t GetEntryCount() const { return queues_[0].size() + queues_[1].size(); }

 private:
  void ApplyCurrent();
  void RevertCurrent();
  void ApplyEntry(const JointLimitEntry& entry);
  void RevertEntry(const JointLimitEntry& entry);
  bool IsCutPlaying() const;

  CharaActor* owner_;
  IJointLimitTarget* target_ = nullptr;
  std::deque<JointLimitEntry> queues_[2];  // 0 background, 1 foreground
  std::uint32_t current_ = 0;
  std::uint32_t spare_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Core
