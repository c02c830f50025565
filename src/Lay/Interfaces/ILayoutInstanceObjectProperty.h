#pragma once

// The per-instance part of a kind (its drawable, light, sound, effect or
// rigid body), owned by the instance object that places the kind.

#include <cstdint>

#include "src/Lay/Interfaces/DebugLines.h"
#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutInstanceObjectProperty {
 public:
  virtual ~ILayoutInstanceObjectProperty() = default;
  virtual std::uint32_t GetType() const = 0;
  virtual void SetOwner(ILayoutInstanceObject* instance) = 0;
  virtual const ILayoutInstanceObject* GetOwner() const = 0;
  virtual ILayoutInstanceObject* GetOwner() = 0;
  virtual bool HasTypeObject() const = 0;
  virtual void GetParentTransform(Math::Matrix& out) const = 0;
  virtual void SetParentTransform(const Math::Matrix& matrix) = 0;
  virtual bool NeedsGlobalTimeUpdate() const = 0;
  virtual void UpdateGlobalTime(std::uint64_t time) = 0;
  virtual void HideCounted() = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual const ILayoutDrawable* GetTypeObject(std::uint32_t index) const = 0;
  virtual ILayoutDrawable* GetTypeObject(std::uint32_t index) = 0;
  virtual std::uint32_t GetTypeObjectCount() const = 0;
  virtual const void* GetRigidBody() const = 0;
  virtual void* GetRigidBody() = 0;
  virtual void SetRigidBodyEnabled(bool enabled) = 0;
  virtual bool IsRigidBodyEnabled() const = 0;
  virtual void OnOwnerChanged(ILayoutManager* manager, ILayoutBlock* block,
                              ILayoutInstanceObject* instance) = 0;
  virtual void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject* instance) = 0;
  virtual void OnInstanceTransformChanged(ILayoutInstanceObject* instance) = 0;
  virtual void OnBaseObjectNotify1(ILayoutBaseObject*& object) = 0;
  virtual void OnBaseObjectUpdated(ILayoutBaseObject*& object) = 0;
  virtual void OnBaseObjectNotify3(ILayoutBaseObject*& object) = 0;
  virtual void Release() = 0;
  virtual bool BuildIfNeeded() = 0;
  virtual void DumpDebugInfo(Common::DebugLines& lines) = 0;
};

// The common part of every kind's instance property: its owner, and hooks
// that do nothing, which the kinds call as their core part. Until a kind
// brings its own property, CoreOnlyInstanceObjectProperty<type> stands in.
class LayoutInstanceObjectPropertyBase : public LayoutMemoryObject, public ILayoutInstanceObjectProperty {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.InstProp";
  LayoutInstanceObjectPropertyBase() = default;
  ~LayoutInstanceObjectPropertyBase() override { owner_ = nullptr; }
  LayoutInstanceObjectPropertyBase(const LayoutInstanceObjectPropertyBase&) = delete;
  LayoutInstanceObjectPropertyBase& operator=(const LayoutInstanceObjectPropertyBase&) = delete;

  void SetOwner(ILayoutInstanceObject* instance) override { owner_ = instance; }
  const ILayoutInstanceObject* GetOwner() const override { return owner_; }
  ILayoutInstanceObject* GetOwner() override { return owner_; }
  bool HasTypeObject() const override { return false; }
  void GetParentTransform(Math::Matrix& out) const override { out = parent_; }
  void SetParentTransform(const Math::Matrix& matrix) override { parent_ = matrix; }
  bool NeedsGlobalTimeUpdate() const override { return false; }
  void UpdateGlobalTime(std::uint64_t) override {}
  void HideCounted() override {}
  bool IsVisible() const override { return visible_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  const ILayoutDrawable* GetTypeObject(std::uint32_t) const override { return nullptr; }
  ILayoutDrawable* GetTypeObject(std::uint32_t) override { return nullptr; }
  std::uint32_t GetTypeObjectCount() const override { return 0; }
  const void* GetRigidBody() const override { return nullptr; }
  void* GetRigidBody() override { return nullptr; }
  void SetRigidBodyEnabled(bool) override {}
  bool IsRigidBodyEnabled() const override { return false; }
  void OnOwnerChanged(ILayoutManager*, ILayoutBlock*, ILayoutInstanceObject*) override {}
  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject*) override {
    parent_ = parent;
  }
  void OnInstanceTransformChanged(ILayoutInstanceObject*) override {}
  void OnBaseObjectNotify1(ILayoutBaseObject*&) override {}
  void OnBaseObjectUpdated(ILayoutBaseObject*&) override {}
  void OnBaseObjectNotify3(ILayoutBaseObject*&) override {}
  void Release() override {}
  bool BuildIfNeeded() override { return false; }
  void DumpDebugInfo(Common::DebugLines&) override {}

 private:
  ILayoutInstanceObject* owner_ = nullptr;
  Math::Matrix parent_ = IdentityMatrix();
  bool visible_ = false;

  static Math::Matrix IdentityMatrix() {
    Math::Matrix m;
    m.SetIdentity();
    return m;
  }
};

template <std::uint32_t kType>
class CoreOnlyInstanceObjectProperty final : public LayoutInstanceObjectPropertyBase {
 public:
  std::uint32_t GetType() const override { return kType; }
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
