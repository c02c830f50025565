#pragma once

// Carries a weapon on a joint of another actor (a hand or a sheath of its
// character): the target actor, the joint name and a local offset; each
// update places the weapon at the joint's world transform combined with the
// offset and writes that transform into the weapon's skeleton root.

#include <array>
#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Controllers {

using Matrix = YORB::Ulka::Engine::Math::Matrix;
using Vector = YORB::Ulka::Engine::Math::Vector;

// The actor that carries the weapon.
class IConstraintTarget {
 public:
  virtual ~IConstraintTarget() = default;
  virtual bool IsPrepared() const = 0;
  // -1 when the actor has no joint of that name.
  virtual std::int32_t FindJoint(const char* name) const = 0;
  virtual Matrix GetJointMatrix(std::int32_t joint) const = 0;
  virtual Vector GetPosition() const = 0;
  // Rotation angles about x, y and z in radians.
  virtual Vector GetRotation() const = 0;
  virtual Vector GetScale() const = 0;
};

// The weapon that is placed.
class IConstraintOwner {
 public:
  virtual ~IConstraintOwner() = default;
  // The weapon's ready bit.
  virtual bool IsPrepared() const = 0;
  virtual void SetPosition(const Vector& position) = 0;
  virtual void SetRotation(const Vector& angles) = 0;
  virtual void SetScale(const Vector& scale) = 0;
  // The model object refreshes its transform.
  virtual void RefreshTransform() = 0;
  // False without a skeleton; otherwise its root matrix takes the three
  // rotation rows and the translation.
  virtual bool SetSkeletonRoot(const Matrix& root) = 0;
};

class TalmereConstraintController {
 public:
  static constexpr std::size_t kJointNameSize = 16;
  static constexpr std::int32_t kJointNotLooked = -2;
  static constexpr float kSmallestScale = 0.000001f;
  enum Mode : std::uint8_t { kPlain = 0, kWithoutJointScale = 1 };

  explicit TalmereConstraintController(IConstraintOwner& owner);
  virtual ~TalmereConstraintController() = default;
  TalmereConstraintController(const TalmereConstraintController&) = delete;
  TalmereConstraintController& operator=(const TalmereConstraintController&) = delete;

  virtual void Reset();
  // At most 15 characters of the joint name are kept.
  virtual void Attach(IConstraintTarget* target, const char* jointName, const Vector& translation,
                      const Vector& rotation);
  virtual void Detach() { attached_ = false; }
  virtual void Update();

  void SetMode(Mode mode) { mode_ = mode; }
  void SetOffsetScale(const Vector& scale) { scale_ = scale; }
  bool IsAttached() const { return attached_; }
  const char* GetJointName() const { return jointName_.data(); }
  std::int32_t GetJointIndex() const { return jointIndex_; }

  // The placement of one update: offset x joint (row vectors, offset first).
  Matrix ComputePlacement() const;

 private:
  IConstraintTarget* target_ = nullptr;
  std::array<char, kJointNameSize> jointName_{};
  std::int32_t jointIndex_ = kJointNotLooked;
  Vector translation_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector rotation_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector scale_{1.0f, 1.0f, 1.0f, 1.0f};
  bool attached_ = false;
  Mode mode_ = kPlain;
  IConstraintOwner& owner_;
};

}  // namespace Application::Scene::Controllers
