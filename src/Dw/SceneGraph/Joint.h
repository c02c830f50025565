#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/IAttributeAccessor.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

// Per-joint pose data, 256 bytes, 16-byte aligned.
struct alignas(16) JointTransformBlock {
  static constexpr std::uint8_t kFlagQuaternion = 1u << 0;
  static constexpr std::uint8_t kFlagResetPending = 1u << 1;
  static constexpr std::uint8_t kFlagLocked = 1u << 3;

  Math::Matrix storedLocal;
  Math::Matrix inverseBind;
  Math::Vector translation;
  Math::Vector initialTranslation;
  Math::Vector rotation;  // quaternion, or Euler angles (radians) when kFlagQuaternion is clear
  Math::Vector initialRotation;
  Math::Vector scale;
  Math::Vector initialScale;
  Math::Vector orientation;
  std::int16_t parent;  // -1: the root sentinel
  std::uint8_t flags;
  std::uint8_t useStoredMatrix;
  std::uint8_t reserved[12];
};
static_assert(sizeof(JointTransformBlock) == 256);

// Per-joint results, 160 bytes.
struct alignas(16) JointMatrixBlock {
  Math::Matrix world;
  Math::Matrix skinning;  // inverse bind x world, stored transposed
  Math::Vector accumulatedScale;
  Math::Vector worldRotation;  // accumulated-scale mode only
};
static_assert(sizeof(JointMatrixBlock) == 160);

class Skeleton;

namespace Detail {

// A skeleton joint as an attribute accessor. Float reads and writes go to
// the attribute source (false without one); the addresses point into the
// joint's transform block.
class Joint : public IAttributeAccessor {
 public:
  static constexpr std::uint32_t kUserValueMask = 0x3FFu;
  static constexpr int kKindShift = 10;
  static constexpr std::uint32_t kKindMask = 0x1Fu;
  static constexpr int kSecondValueShift = 15;
  enum Kind : std::uint32_t {
    kNullNode = 0,
    kJointRoot = 1,
    kJointEffector = 2,
    kModel = 3,
    kLight = 4,
    kOther = 5
  };

  Joint(const char* name, const char* parentName, JointTransformBlock* transform, JointMatrixBlock* matrix,
        std::uint32_t word)
      : name_(name), parentName_(parentName), transform_(transform), matrix_(matrix), word_(word) {}
  ~Joint() override = default;

  const char* GetName() const override { return name_; }
  const char* GetParentName() const override { return parentName_; }
  bool GetFloat(const char* channel, float* out) const override;
  bool SetFloat(const char* channel, float value) override;
  bool GetInteger(const char* channel, int* out) const override;
  bool GetQuaternionAddress(const char* channel, float** out) override;
  bool GetVectorAddress(const char* channel, float** out) override;
  bool GetFloatAddress(const char* channel, float** out) override;
  float* GetInitialTranslation() override { return &transform_->initialTranslation.x; }
  float* GetInitialRotation() override { return &transform_->initialRotation.x; }
  float* GetInitialScale() override { return &transform_->initialScale.x; }
  int GetUserValue() const override { return static_cast<int>(word_ & kUserValueMask); }

  std::uint32_t GetKind() const { return (word_ >> kKindShift) & kKindMask; }
  std::uint32_t GetSecondValue() const { return word_ >> kSecondValueShift; }
  std::uint32_t GetWord() const { return word_; }
  JointTransformBlock* GetTransformBlock() const { return transform_; }
  JointMatrixBlock* GetMatrixBlock() const { return matrix_; }
  void SetAttributeSource(IAttributeAccessor* source) { source_ = source; }
  IAttributeAccessor* GetAttributeSource() const { return source_; }

  // Moves the joint: translation only.
  void SetTranslation(const Math::Vector& translation);
  // Uses `local` as the joint's local matrix from now on.
  void SetRotationMatrix(const Math::Matrix& local);

 private:
  friend class SceneGraph::Skeleton;  // re-points the blocks after a copy
  const char* name_;
  const char* parentName_;
  JointTransformBlock* transform_;
  JointMatrixBlock* matrix_;
  std::uint32_t word_;
  IAttributeAccessor* source_ = nullptr;
};

}  // namespace Detail
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
