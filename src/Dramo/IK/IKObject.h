#pragma once

#include <cstdint>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/IK/IKMath.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"

// The common base of the inverse-kinematics kinds an IK instance owns for one
// skeleton: fade weight, time scale, the skeleton accessor and a small state
// machine whose current step routine lives in the object (idle, waiting,
// capture, solve). Every kind writes joints only through SetLocalMatrix of the
// joint proxy and keeps each joint's local translation unless it says otherwise.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

using JointProxy = Fw::SceneObject::Controllers::IJointObjectProxy;

enum IKKind : std::int32_t {
  kHipAdjustmentIK = 0,
  kHipRotateIK = 1,
  kLookAtIK = 2,
  kConstraintDirectionIK = 3,
  kFootPlacementIK = 4,
  kFootFixationIK = 5,
  kJointFixationIK = 6,
  kJointPlacementIK = 7,
  kTwoJointIK = 8,
  kIKKindCount = 9
};

// What a kind's Setup gets: its parameter record inside the physics data, the
// skeleton scale (positional parameters are multiplied by it) and the skeleton.
struct IKSetupRecord {
  const std::uint8_t* record = nullptr;
  float scale = 1.0f;
  JointProxy* joints = nullptr;
};

class IKObject : public Base::Memory::Allocatable {
 public:
  using Routine = void (IKObject::*)(float dt);

  // Weights at or above this fade rate (or a rate of 0) jump at once.
  static constexpr float kInstantFadeRate = 100000.0f;

  IKObject() = default;
  virtual ~IKObject() = default;
  IKObject(const IKObject&) = delete;
  IKObject& operator=(const IKObject&) = delete;

  virtual void Reset();
  virtual void Release() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual std::int32_t GetType() const = 0;
  virtual void Restart();
  virtual void Start();
  virtual void SetActive() { active_ = true; }
  virtual void Tick() {}
  virtual void Update(float dt);
  virtual void Apply() {}
  virtual void DebugDraw() {}
  virtual void UpdateFade(bool fadeIn, float dt);

  bool IsActive() const { return active_; }
  float GetWeight() const { return weight_; }
  void SetWeight(float weight) { weight_ = weight; }
  float GetFadeRate() const { return fadeRate_; }
  void SetFadeRate(float rate) { fadeRate_ = rate; }
  float GetInstanceWeight() const { return instanceWeight_; }
  void SetInstanceWeight(float weight) { instanceWeight_ = weight; }
  float GetTimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale; }
  JointProxy* GetJoints() const { return joints_; }
  void SetJoints(JointProxy* joints) { joints_ = joints; }
  void* GetUserReference() const { return userReference_; }
  void SetUserReference(void* reference) { userReference_ = reference; }
  Routine GetRoutine() const { return routine_; }
  // True while the current routine is the shared do-nothing one.
  bool IsIdle() const { return routine_ == &IKObject::Idle; }

 protected:
  template <typename Kind>
  void SetRoutine(void (Kind::*routine)(float)) {
    routine_ = static_cast<Routine>(routine);
  }
  void SetIdle() { routine_ = &IKObject::Idle; }
  // Defined in the library, not inline: IsIdle tells it by its address, and
  // an inline member's address can differ between shared libraries.
  void Idle(float dt);

  bool active_ = false;
  float unusedParameter_ = 0.1f;
  float fadeRate_ = 10.0f;
  float weight_ = 0.0f;
  float instanceWeight_ = 0.0f;
  float timeScale_ = 1.0f;
  JointProxy* joints_ = nullptr;
  void* userReference_ = nullptr;
  Routine routine_ = nullptr;
};

namespace IKRecord {

// The zero-terminated name a self-relative offset field points at (0: none).
const char* NameAt(const std::uint8_t* field);
// The joint index of the name at a self-relative offset field; -1 for none.
std::int32_t JointAt(JointProxy* joints, const std::uint8_t* field);
std::int32_t ReadInt(const std::uint8_t* at);
float ReadFloat(const std::uint8_t* at);
// x, y, z from three floats, w as given.
Vector ReadVector3(const std::uint8_t* at, float w);
// Entry i of a table of self-relative offsets found through a self-relative
// offset field (each slot counted from itself).
const std::uint8_t* TableEntry(const std::uint8_t* tableField, std::int32_t i);

}  // namespace IKRecord

namespace IKJoints {

Matrix World(JointProxy& joints, std::int32_t joint);
Matrix Local(const JointProxy& joints, std::int32_t joint);
std::int32_t Parent(const JointProxy& joints, std::int32_t joint);
// Writes rotation rows 0-2 and translation t; a matrix or translation that is
// not finite is never written (the joint keeps its pose).
bool Write(JointProxy& joints, std::int32_t joint, const Matrix& rotation, const Vector& t);

}  // namespace IKJoints

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
