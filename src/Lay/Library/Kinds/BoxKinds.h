#pragma once

// The collision-box (type 9) and trigger-box (type 8) kinds: one rigid body
// per instance made by the physics manager, sized by the instance (and, for
// collision boxes, its parent's scale), raised so that its bottom rests on
// the instance's origin and moved with the instance. A trigger box reports
// contacts and, when its definition asks, when another body crosses its
// local XY plane.

#include <cstdint>
#include <vector>

#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace BoxRecord {
inline constexpr std::uint32_t kShapeType = 13;
inline constexpr std::uint32_t kByte14 = 14;  // collision box: group; trigger box: mask and crossing bit
inline constexpr std::uint32_t kByte15 = 15;  // collision box: mask
inline constexpr std::uint8_t kMaskBits = 0x07;
inline constexpr std::uint8_t kReportCrossings = 0x08;
inline constexpr std::uint8_t kLastShapeType = 4;
inline constexpr std::uint32_t kTriggerCollisionGroup = 5;
}  // namespace BoxRecord

// The shape a box of this type and size gets; false for an unknown type.
bool BoxShapeOf(std::uint8_t shapeType, const Math::Vector& size, Kinds::RigidBodyShape& out);
// (0, half the instance's height, 0); a sphere (type 1) is raised by half its x scale.
Math::Vector BoxBottomFitOffset(std::uint8_t shapeType, const Math::Vector& instanceScale);

class IBoxInstanceObjectProperty {
 public:
  virtual ~IBoxInstanceObjectProperty() = default;
  virtual Kinds::IKindRigidBody* GetBody() const = 0;
  virtual void SetRigidBody(Kinds::IKindRigidBody* body) = 0;
  virtual bool RebuildRigidBody() = 0;
  virtual Math::Vector GetBottomFitOffset() const = 0;
  virtual void SetBottomFitOffset(const Math::Vector& offset) = 0;
};

// The collision and trigger boxes' own interfaces (the box operations).
class ICollisionBoxInstanceObjectProperty : public IBoxInstanceObjectProperty {};
class ITriggerBoxInstanceObjectProperty : public IBoxInstanceObjectProperty {};

template <std::uint32_t kKindType>
struct BoxPropertyInterface {
  using type = IBoxInstanceObjectProperty;
};
template <>
struct BoxPropertyInterface<9> {
  using type = ICollisionBoxInstanceObjectProperty;
};
template <>
struct BoxPropertyInterface<8> {
  using type = ITriggerBoxInstanceObjectProperty;
};

// What both box properties share: the body (one counted reference), the
// enabled flag and the bottom-fit offset.
template <std::uint32_t kKindType>
class BoxInstancePropertyBase
    : public Kinds::KindInstanceProperty<typename BoxPropertyInterface<kKindType>::type, kKindType> {
 public:
  ~BoxInstancePropertyBase() override { DropBody(); }

  void SetOwner(ILayoutInstanceObject* instance) override {
    LayoutInstanceObjectPropertyBase::SetOwner(instance);
    enabled_ = Kinds::InstanceStartsVisible(instance);
  }
  bool HasTypeObject() const override { return body_ != nullptr; }
  const void* GetRigidBody() const override { return body_; }
  void* GetRigidBody() override { return body_; }
  void SetRigidBodyEnabled(bool enabled) override {
    enabled_ = enabled;
    if (body_ != nullptr) body_->SetEnabled(enabled);
  }
  bool IsRigidBodyEnabled() const override { return enabled_; }
  void OnInstanceTransformChanged(ILayoutInstanceObject* instance) override {
    this->OnParentTransformChanged(this->Parent(), instance);
  }
  void OnBaseObjectUpdated(ILayoutBaseObject*&) override { this->BaseInstanceBound(); }
  void OnBaseObjectNotify3(ILayoutBaseObject*&) override { Release(); }
  void Release() override {
    this->BaseInstanceReleased();
    SetRigidBody(nullptr);
  }
  bool BuildIfNeeded() override {
    this->BaseBuild(this->Parent());
    return true;
  }
  void DumpDebugInfo(Common::DebugLines& lines) override {
    Common::AppendLine(lines, "RigidBody Manip: %s", Common::PointerText(body_).c_str());
    Common::AppendLine(lines, "BottomFit Offset(%.2f, %.2f, %.2f)", static_cast<double>(offset_.x),
                       static_cast<double>(offset_.y), static_cast<double>(offset_.z));
  }

  Kinds::IKindRigidBody* GetBody() const override { return body_; }
  void SetRigidBody(Kinds::IKindRigidBody* body) override {
    if (body == body_) return;
    if (body != nullptr) body->AddRef();
    Kinds::IKindRigidBody* old = body_;
    body_ = body;
    OnBodyChanged(old, body);
    if (old != nullptr) old->Release();
  }
  Math::Vector GetBottomFitOffset() const override { return {offset_.x, offset_.y, offset_.z, 1.0f}; }
  void SetBottomFitOffset(const Math::Vector& offset) override { offset_ = offset; }

 protected:
  virtual void OnBodyChanged(Kinds::IKindRigidBody*, Kinds::IKindRigidBody*) {}
  void DropBody() {
    if (body_ == nullptr) return;
    Kinds::IKindRigidBody* old = body_;
    body_ = nullptr;
    OnBodyChanged(old, nullptr);
    old->Release();
  }
  // Moves the body: pose = T(offset) x instance rotation and translation x parent.
  void PoseBody(const Math::Matrix& parent, bool divideByParentScale);

  Kinds::IKindRigidBody* body_ = nullptr;
  bool enabled_ = true;
  Math::Vector offset_{0.0f, 0.0f, 0.0f, 1.0f};
};

class ICollisionBoxBaseObject : public ILayoutBaseObject {
 public:
  virtual std::uint8_t GetShapeType() const = 0;
  virtual bool CreateRigidBody(ILayoutInstanceObject* instance, const Math::Matrix* parent) = 0;
};

class CollisionBoxBaseObject : public Kinds::KindBaseObject<ICollisionBoxBaseObject, 9> {
 public:
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  std::uint8_t GetShapeType() const override { return Field<std::uint8_t>(BoxRecord::kShapeType); }
  std::uint8_t GetCollisionGroup() const { return Field<std::uint8_t>(BoxRecord::kByte14); }
  std::uint16_t GetCollisionMask() const {
    return Field<std::uint8_t>(BoxRecord::kByte15) & BoxRecord::kMaskBits;
  }
  bool CreateRigidBody(ILayoutInstanceObject* instance, const Math::Matrix* parent) override;
};

class CollisionBoxInstanceObjectProperty : public BoxInstancePropertyBase<9> {
 public:
  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject* instance) override;
  bool RebuildRigidBody() override;
};

class ITriggerBoxBaseObject : public ILayoutBaseObject {
 public:
  virtual std::uint8_t GetShapeType() const = 0;
  virtual bool ReportsCrossings() const = 0;
  virtual bool CreateRigidBody(ILayoutInstanceObject* instance, const Math::Matrix* parent) = 0;
};

class TriggerBoxBaseObject : public Kinds::KindBaseObject<ITriggerBoxBaseObject, 8> {
 public:
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  void DumpDebugInfo(Common::DebugLines& lines) override;
  std::uint8_t GetShapeType() const override { return Field<std::uint8_t>(BoxRecord::kShapeType); }
  bool ReportsCrossings() const override {
    return (Field<std::uint8_t>(BoxRecord::kByte14) & BoxRecord::kReportCrossings) != 0;
  }
  std::uint16_t GetCollisionMask() const {
    return Field<std::uint8_t>(BoxRecord::kByte14) & BoxRecord::kMaskBits;
  }
  bool CreateRigidBody(ILayoutInstanceObject* instance, const Math::Matrix* parent) override;
};

struct TriggerContact {
  Kinds::IKindRigidBody* other = nullptr;
  ILayoutInstanceObject* instance = nullptr;
};
struct TriggerCrossing {
  Kinds::IKindRigidBody* other = nullptr;
  ILayoutInstanceObject* instance = nullptr;
  std::uint32_t side = 0;  // 1: now on the front side (local z not negative)
};

class ITriggerBoxEventListener {
 public:
  virtual ~ITriggerBoxEventListener() = default;
  virtual void OnTriggerContact(std::uint32_t kind, const TriggerContact& contact) = 0;
  virtual void OnTriggerCrossing(const TriggerCrossing& crossing) = 0;
};

class TriggerBoxInstanceObjectProperty : public BoxInstancePropertyBase<8> {
 public:
  TriggerBoxInstanceObjectProperty() : listener_(*this) {}
  ~TriggerBoxInstanceObjectProperty() override;

  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject* instance) override;
  bool RebuildRigidBody() override;

  bool IsOnFrontSide(const Math::Vector& point) const;
  void AddEventListener(ITriggerBoxEventListener* listener);
  void RemoveEventListener(ITriggerBoxEventListener* listener);
  std::uint32_t GetEventListenerCount() const { return static_cast<std::uint32_t>(events_.size()); }
  ITriggerBoxEventListener* GetEventListener(std::uint32_t index) const {
    return index < events_.size() ? events_[index] : nullptr;
  }
  void ClearEventListeners() { events_.clear(); }
  // The body's contact, as the physics manager reports it.
  void OnCollision(const Kinds::RigidBodyContact& contact);
  std::uint32_t GetHistoryCount() const { return static_cast<std::uint32_t>(history_.size()); }

 private:
  class _RigidBodyCollisionListener final : public Kinds::IKindRigidBodyCollisionListener {
   public:
    explicit _RigidBodyCollisionListener(TriggerBoxInstanceObjectProperty& owner) : owner_(owner) {}
    void OnCollision(const Kinds::RigidBodyContact& contact) override { owner_.OnCollision(contact); }

   private:
    TriggerBoxInstanceObjectProperty& owner_;
  };
  // One body inside the box: where it is, where it was, and its id.
  struct _RBodyPositionHistoryData_ {
    Math::Vector current;
    Math::Vector previous;
    std::uint64_t otherId = 0;
  };
  void OnBodyChanged(Kinds::IKindRigidBody* old, Kinds::IKindRigidBody* body) override;
  bool Crosses() const;

  _RigidBodyCollisionListener listener_;
  std::vector<ITriggerBoxEventListener*> events_;
  std::vector<_RBodyPositionHistoryData_> history_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
