#pragma once

// The kinds that feed the draw environments of their layout: the cube map
// (type 20), a list of cube-map textures, and the wind (type 19), up to four
// wind animations loaded as resources or built from data embedded in the
// image. Neither has an instance property; whenever their resources arrive or
// go, the draw-environment objects of the layout that refer to them are told.

#include <cstdint>
#include <vector>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace DrawEnvKindRecord {
inline constexpr std::uint32_t kTable = 20;
inline constexpr std::uint32_t kCount = 24;
inline constexpr std::uint32_t kCubeMapEntrySize = 8;
inline constexpr std::uint32_t kWindValue = 28;
inline constexpr std::uint32_t kWindDefaultData = 32;
inline constexpr std::uint32_t kWindDefaultSize = 36;
inline constexpr std::uint32_t kWindEntrySize = 12;
// The wind manipulator holds four animations.
inline constexpr std::uint32_t kWindAnimations = 4;
}  // namespace DrawEnvKindRecord

// The resource slots both kinds keep: one counted node per table entry.
class DrawEnvResourceSlots {
 public:
  void Resize(std::uint32_t count);
  std::uint32_t Count() const { return static_cast<std::uint32_t>(nodes_.size()); }
  ResourceNode* Get(std::uint32_t index) const {
    return index < nodes_.size() ? nodes_[index].Get() : nullptr;
  }
  void Set(std::uint32_t index, ResourceNode* node) {
    if (index < nodes_.size()) nodes_[index] = node;
  }
  void ReleaseAll() {
    for (auto& slot : nodes_) slot = nullptr;
  }
  bool AllBound() const;
  ResourceNode* Find(std::uint32_t typeCode, const char* name16) const;

 private:
  std::vector<Dw::SceneGraph::Held<ResourceNode>> nodes_;
};

class ICubeMapBaseObject : public ILayoutBaseObject {
 public:
  virtual const char* GetTextureId(std::uint32_t index) const = 0;
  virtual std::uint32_t GetEntryCode(std::uint32_t index) const = 0;
  virtual std::uint32_t GetTextureCount() const = 0;
  virtual ResourceNode* GetTexture(std::uint32_t index) const = 0;
};

class CubeMapBaseObject : public Kinds::KindBaseObject<ICubeMapBaseObject, 20> {
 public:
  CubeMapBaseObject();
  ~CubeMapBaseObject() override;

  void BindResources(const LayoutBindContext& context) override;
  bool ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) override;
  bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) override;
  std::uint32_t GetResourceCount() const override { return GetTextureCount(); }
  const char* GetResourceId(std::uint32_t index) const override { return GetTextureId(index); }
  std::uint32_t GetResourceType(std::uint32_t) const override { return Kinds::ResourceType::kTexture; }
  bool AreResourcesReady() const override { return textures_.AllBound(); }
  ResourceNode* FindResource(const std::uint32_t& typeCode, const char* name16) override {
    return textures_.Find(typeCode, name16);
  }

  // An instance shows the map its resource key names: unless it was given
  // one, the key is the instance's own name, so an instance names the
  // texture of its object it stands for.
  void OnInstanceBound(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;

  // Checked against the count; null / 0 outside.
  const char* GetTextureId(std::uint32_t index) const override;
  std::uint32_t GetEntryCode(std::uint32_t index) const override;
  // 0 when the table does not lie inside the image.
  std::uint32_t GetTextureCount() const override;
  ResourceNode* GetTexture(std::uint32_t index) const override { return textures_.Get(index); }
  // Each texture is also the object's resource under the 16-byte key of
  // its name (`FindResourceByKey`), which is how an instance finds its map.
  void SetTexture(std::uint32_t index, ResourceNode* node);
  void ReleaseAllTextures();
  // Tells the layout's draw-environment objects that use this cube map.
  void UpdateDrawEnvironments();

 private:
  class _CubeMapBaseObjectListenerForUpdateDrawEnv;
  Record Entry(std::uint32_t index) const;

  // The table's slots sized to its entries, each entry keyed by its name.
  void SizeSlots();

  DrawEnvResourceSlots textures_;
  // The keyed resource slot of each texture, by table index.
  std::vector<std::int32_t> keyedSlots_;
  _CubeMapBaseObjectListenerForUpdateDrawEnv* listener_ = nullptr;
  ILayoutManager* layout_ = nullptr;
};

struct WindParameters {
  Kinds::IKindDrawEnvObject* object = nullptr;
  Math::Vector vector{0.0f, 0.0f, 0.0f, 0.0f};
};

class IWindBaseObject : public ILayoutBaseObject {
 public:
  virtual const char* GetEntryId(std::uint32_t index) const = 0;
  virtual std::uint32_t GetWindValue() const = 0;
  virtual bool ApplyWind(const WindParameters& parameters) = 0;
};

class WindBaseObject : public Kinds::KindBaseObject<IWindBaseObject, 19> {
 public:
  WindBaseObject();
  ~WindBaseObject() override;

  void BindResources(const LayoutBindContext& context) override;
  bool ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) override;
  bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) override;
  std::uint32_t GetResourceCount() const override { return slots_.Count(); }
  const char* GetResourceId(std::uint32_t index) const override { return GetEntryId(index); }
  std::uint32_t GetResourceType(std::uint32_t) const override { return Kinds::ResourceType::kMotion; }
  bool AreResourcesReady() const override { return slots_.AllBound(); }
  ResourceNode* FindResource(const std::uint32_t& typeCode, const char* name16) override {
    return slots_.Find(typeCode, name16);
  }

  const char* GetEntryId(std::uint32_t index) const override;
  std::uint32_t GetWindValue() const override { return Field<std::uint32_t>(DrawEnvKindRecord::kWindValue); }
  // Embedded data lying wholly inside the image, else null (size 0).
  const std::uint8_t* GetEntryData(std::uint32_t index) const;
  std::uint32_t GetEntryDataSize(std::uint32_t index) const;
  const std::uint8_t* GetDefaultData() const;
  std::uint32_t GetDefaultDataSize() const {
    return Field<std::uint32_t>(DrawEnvKindRecord::kWindDefaultSize);
  }
  // 0 when the table does not lie inside the image.
  std::uint32_t GetEntryCount() const;
  std::uint32_t GetResourceSlotCount() const { return slots_.Count(); }
  ResourceNode* GetResource(std::uint32_t index) const { return slots_.Get(index); }
  void SetResource(std::uint32_t index, ResourceNode* node) { slots_.Set(index, node); }
  void ReleaseAllResources() { slots_.ReleaseAll(); }
  // False without a manipulator or draw-environment object.
  bool ApplyWind(const WindParameters& parameters) override;
  void SetUserValue(std::uint32_t value) { userValue_ = value; }
  std::uint32_t GetUserValue() const { return userValue_; }
  bool HasManipulator() const { return manipulator_ != nullptr; }
  // Builds the manipulator from the loaded animations, or the embedded data
  // of entries whose resource is missing; a wind without entries from its
  // default data. Entries past the fourth are not used. A failure leaves no
  // manipulator.
  bool BuildWindManipulator();
  void UpdateDrawEnvironments();

 private:
  class _WindBaseObjectListenerForUpdateDrawEnv;
  Record Entry(std::uint32_t index) const;

  DrawEnvResourceSlots slots_;
  Kinds::IKindWindManipulator* manipulator_ = nullptr;
  std::uint32_t userValue_ = 0;
  _WindBaseObjectListenerForUpdateDrawEnv* listener_ = nullptr;
  ILayoutManager* layout_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
