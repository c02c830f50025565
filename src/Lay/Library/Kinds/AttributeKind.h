#pragma once

// The attribute kind (type 11): a collision shape from physics data placed
// in the level, with a table of named attributes taken from the definition
// or, once the physics data is bound, from its attribute section. Each
// instance owns one rigid body made from the physics data, scaled by the
// instance and its parent. Attribute indexes are checked against the count.

#include <cstdint>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Library/Kinds/BoxKinds.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace AttributeRecord {
inline constexpr std::uint32_t kEntries = 0x14;
inline constexpr std::uint32_t kEntryCount = 0x18;
inline constexpr std::uint32_t kNamedValues = 0x1C;
inline constexpr std::uint32_t kNamedValueCount = 0x20;
inline constexpr std::uint32_t kPhysicsId = 0x24;
inline constexpr std::uint32_t kCollisionGroup = 0x28;
inline constexpr std::uint32_t kEntrySize = 24;
inline constexpr std::uint32_t kNamedValueSize = 16;
inline constexpr std::uint32_t kNamedValueWord = 0x0C;
// Per instance: own named values, their count, flags (bit 0: they replace the object's).
inline constexpr std::uint32_t kInstanceValues = 0x00;
inline constexpr std::uint32_t kInstanceValueCount = 0x04;
inline constexpr std::uint32_t kInstanceFlags = 0x08;
}  // namespace AttributeRecord

class IAttributeBaseObject : public ILayoutBaseObject {
 public:
  virtual const char* GetPhysicsResourceId() const = 0;
  virtual std::uint32_t GetAttributeCount() const = 0;
  virtual std::int32_t FindAttribute(const char* name) const = 0;
  virtual const char* GetAttributeName(std::uint32_t index) const = 0;
  virtual std::int32_t GetAttributeValueA(std::uint32_t index) const = 0;
  virtual const char* GetAttributeText(std::uint32_t index) const = 0;
  virtual std::uint32_t GetAttributeElementCount(std::uint32_t index) const = 0;
  virtual std::uintptr_t GetAttributeData(std::uint32_t index) const = 0;
  virtual std::uintptr_t GetNamedValue(const char* name, std::uint32_t* outSize) const = 0;
  virtual bool UsesPhysicsAttributes() const = 0;
  virtual void SetUsePhysicsAttributes(bool on) = 0;
  virtual bool GetAttributeFlag(std::uint32_t index) const = 0;
  virtual Kinds::IKindRigidBody* CreateRigidBody(const Math::Matrix& frame, const Math::Vector& scale) = 0;
};

class AttributeBaseObject : public Kinds::KindBaseObject<IAttributeBaseObject, 11> {
 public:
  void BindResources(const LayoutBindContext& context) override;
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  bool ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) override;
  bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) override;
  std::uint32_t GetResourceCount() const override { return 1; }
  const char* GetResourceId(std::uint32_t) const override { return GetPhysicsResourceId(); }
  std::uint32_t GetResourceType(std::uint32_t) const override { return Kinds::ResourceType::kPhysics; }
  bool AreResourcesReady() const override { return physics_.Get() != nullptr; }
  ResourceNode* FindResource(const std::uint32_t& typeCode, const char* name16) override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  void SetPhysicsResource(ResourceNode* node) { physics_ = node; }
  ResourceNode* GetPhysicsResource() const { return physics_.Get(); }
  const char* GetPhysicsResourceId() const override { return TextField(AttributeRecord::kPhysicsId); }
  std::uint32_t GetAttributeCount() const override;
  std::int32_t FindAttribute(const char* name) const override;
  const char* GetAttributeName(std::uint32_t index) const override;
  std::int32_t GetAttributeValueA(std::uint32_t index) const override;
  const char* GetAttributeText(std::uint32_t index) const override;
  std::uint32_t GetAttributeElementCount(std::uint32_t index) const override;
  // The record's data word, or the address of the physics data's attribute data.
  std::uintptr_t GetAttributeData(std::uint32_t index) const override;
  std::uintptr_t GetNamedValue(const char* name, std::uint32_t* outSize) const override;
  bool UsesPhysicsAttributes() const override { return table_ != 0; }
  void SetUsePhysicsAttributes(bool on) override;
  bool GetAttributeFlag(std::uint32_t index) const override;
  // A rigid body of the physics data (the caller holds its reference), or null.
  Kinds::IKindRigidBody* CreateRigidBody(const Math::Matrix& frame, const Math::Vector& scale) override;

 private:
  Record Entry(std::uint32_t index) const;
  void BuildTable();

  Dw::SceneGraph::Held<ResourceNode> physics_;
  std::uintptr_t table_ = 0;
};

class IAttributeInstanceObjectProperty {
 public:
  virtual ~IAttributeInstanceObjectProperty() = default;
  virtual std::uintptr_t FindNamedValue(const char* name) const = 0;
  virtual void UpdateRigidBodyPose(const Math::Matrix& parent) = 0;
};

class AttributeInstanceObjectProperty : public BoxInstancePropertyBase<11>,
                                        public IAttributeInstanceObjectProperty {
 public:
  ~AttributeInstanceObjectProperty() override;

  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject* instance) override;
  void OnInstanceTransformChanged(ILayoutInstanceObject* instance) override;
  void OnBaseObjectNotify1(ILayoutBaseObject*&) override { BaseInstanceBound(); }
  bool BuildIfNeeded() override;
  void DumpDebugInfo(Common::DebugLines&) override {}
  bool RebuildRigidBody() override;

  // The instance's own value when its own values replace the object's, else the object's.
  std::uintptr_t FindNamedValue(const char* name) const override;
  void UpdateRigidBodyPose(const Math::Matrix& parent) override;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
