#pragma once

// The occlusion kind (type 10): each instance registers one occluder with
// the draw manager and keeps its id; the occluder's matrix follows the
// instance under its parent.

#include <cstdint>

#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

inline constexpr std::uint32_t kOccluderModeByte = 13;

class IOcclusionBaseObject : public ILayoutBaseObject {
 public:
  virtual std::uint8_t GetOccluderModeByte() const = 0;
  virtual std::int32_t CreateOccluder(ILayoutInstanceObject* instance, const Math::Matrix* parent) = 0;
};

class OcclusionBaseObject : public Kinds::KindBaseObject<IOcclusionBaseObject, 10> {
 public:
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  std::uint8_t GetOccluderModeByte() const override { return Field<std::uint8_t>(kOccluderModeByte); }
  // The new occluder's id, -1 when the draw manager gives none (0 without an instance).
  std::int32_t CreateOccluder(ILayoutInstanceObject* instance, const Math::Matrix* parent) override;
};

class IOcclusionInstanceObjectProperty {
 public:
  virtual ~IOcclusionInstanceObjectProperty() = default;
  virtual std::int32_t GetOccluderId() const = 0;
  virtual void SetOccluderId(std::int32_t id) = 0;
  virtual bool CreateOccluderFromStoredTransform() = 0;
};

class OcclusionInstanceObjectProperty
    : public Kinds::KindInstanceProperty<IOcclusionInstanceObjectProperty, 10> {
 public:
  ~OcclusionInstanceObjectProperty() override;

  bool HasTypeObject() const override { return id_ != -1; }
  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject* instance) override;
  void OnBaseObjectUpdated(ILayoutBaseObject*&) override { BaseInstanceBound(); }
  void OnBaseObjectNotify3(ILayoutBaseObject*&) override { Release(); }
  void Release() override;
  bool BuildIfNeeded() override;

  std::int32_t GetOccluderId() const override { return id_; }
  // The id held goes back to the draw manager first (whatever it is).
  void SetOccluderId(std::int32_t id) override;
  bool CreateOccluderFromStoredTransform() override;

 private:
  std::int32_t id_ = -1;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
