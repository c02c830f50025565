#pragma once

// One placement of one model (a MeshContainer) inside a DrawableObject: a
// mesh draw tag and a skin-matrix record (MeshInfo) per mesh, the
// per-instance state the tags read while drawing, mime (per-vertex key)
// animation on the GPU or on the CPU, and optional CPU copies of the vertex
// data. Instances live in a plain array of their drawable and are reached by
// index; "mimePercent" can be set by name.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Drawing/MatrixCollector.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"
#include "src/Dw/SceneGraph/IAttributeAccessor.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {
namespace Detail {
class Joint;
}
namespace Resource {
class ResourceNode;
}
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class DrawTagCollector;
class DrawableObject;
class LightNode;
class MeshDrawTag;

// The skin record of one mesh.
class MeshInfo {
 public:
  MeshInfo() = default;
  virtual ~MeshInfo() = default;
  MeshInfo(const MeshInfo&) = delete;
  MeshInfo& operator=(const MeshInfo&) = delete;
  MatrixCollector collector;
};

// A CPU copy of a mesh's position stream (for the framework's mesh proxy and
// the normal display). Normals and tangents are three biased bytes each
// ((b - 128) / 124) at their offsets, the same for the copy builder, the
// accessors and the normal display.
class VertexCopy {
 public:
  static constexpr std::uint16_t kAbsent = 0xFFFF;
  static constexpr float kNormalScale = 124.0f;
  static constexpr int kNormalBias = 128;

  VertexCopy() = default;
  ~VertexCopy();
  VertexCopy(const VertexCopy&) = delete;
  VertexCopy& operator=(const VertexCopy&) = delete;

  std::uint8_t* LockForRead();
  std::uint8_t* LockForWrite();
  void Unlock();
  std::uint32_t GetVertexCount() const;

  // Vertex i of locked data; (0, 0, 0, 1) / (1, 0, 0, 0) / (0, 0, 1, 0) when absent or past the data.
  Math::Vector GetPosition(const std::uint8_t* data, std::uint32_t i) const;
  void SetPosition(std::uint8_t* data, std::uint32_t i, float x, float y, float z) const;
  Math::Vector GetNormal(const std::uint8_t* data, std::uint32_t i) const;
  Math::Vector GetTangent(const std::uint8_t* data, std::uint32_t i) const;
  void SetNormal(std::uint8_t* data, std::uint32_t i, const Math::Vector& v) const;
  void SetTangent(std::uint8_t* data, std::uint32_t i, const Math::Vector& v) const;
  // The tangent's fourth byte decoded as the others (the binormal's sign); 1 when absent.
  float GetTangentSign(const std::uint8_t* data, std::uint32_t i) const;

  // The byte encoding of one normal or tangent component.
  static std::uint8_t EncodeComponent(float v);
  static float DecodeComponent(std::uint8_t b);

  StreamDescription* description = nullptr;         // owned
  RenderInterface::VertexBuffer* buffer = nullptr;  // owned
  std::uint16_t positionOffset = kAbsent;
  std::uint16_t normalOffset = kAbsent;
  std::uint16_t tangentOffset = kAbsent;
  std::uint16_t stride = 0;

 private:
  bool Holds(std::uint32_t i, std::uint16_t offset, std::uint32_t bytes) const;
};

// The per-instance position buffer of one mesh in CPU mime mode.
class MimeTarget {
 public:
  MimeTarget() = default;
  ~MimeTarget();
  MimeTarget(const MimeTarget&) = delete;
  MimeTarget& operator=(const MimeTarget&) = delete;
  StreamDescription* description = nullptr;         // owned
  RenderInterface::VertexBuffer* buffer = nullptr;  // owned
};

class ModelInstanceNode : public SceneGraph::IAttributeAccessor {
 public:
  static constexpr int kMaxLights = 4;
  static constexpr std::size_t kModelNameCapacity = 32;
  static constexpr float kPercentPerKey = 100.0f;
  static constexpr std::int32_t kColorFactorCount = 3;
  // flags
  static constexpr std::uint8_t kEnabled = 0x01;
  static constexpr std::uint8_t kSkinned = 0x02;
  static constexpr std::uint8_t kMeshBounds = 0x04;
  static constexpr std::uint8_t kModelBox = 0x08;
  static constexpr std::uint8_t kDrawableFlag = 0x10;
  static constexpr std::uint8_t kTagsFromHeap = 0x20;
  static constexpr std::uint8_t kInfosFromHeap = 0x40;
  static constexpr std::uint8_t kFollowJoint = 0x80;
  static constexpr std::uint8_t kDefaultFlags = 0xE1;
  // mode flags
  static constexpr std::uint8_t kShowNormals = 0x01;
  static constexpr std::uint8_t kGpuMime = 0x02;
  // draw mask
  static constexpr std::uint32_t kDrawInBiasPass = 0x01;
  static constexpr std::uint32_t kReceivesShadows = 0x02;
  static constexpr std::uint32_t kNeverCollected = 0x10;

  ModelInstanceNode() = default;
  ~ModelInstanceNode() override;
  ModelInstanceNode(const ModelInstanceNode&) = delete;
  ModelInstanceNode& operator=(const ModelInstanceNode&) = delete;

  // IAttributeAccessor: only "mimePercent" can be set.
  const char* GetName() const override { return name_.c_str(); }
  const char* GetParentName() const override { return ""; }
  bool GetFloat(const char*, float*) const override { return false; }
  bool SetFloat(const char* channel, float value) override;
  bool GetInteger(const char*, int*) const override { return false; }
  bool GetQuaternionAddress(const char*, float**) override { return false; }
  bool GetVectorAddress(const char*, float**) override { return false; }
  bool GetFloatAddress(const char*, float**) override { return false; }
  float* GetInitialTranslation() override { return nullptr; }
  float* GetInitialRotation() override { return nullptr; }
  float* GetInitialScale() override { return nullptr; }
  int GetUserValue() const override { return 0; }

  void Initialize(MeshContainer* container, DrawableObject* owner);
  void CreateDrawTags();
  void ReleaseDrawTags();
  void SetName(const char* text) { name_ = text != nullptr ? text : ""; }
  void SetJoint(SceneGraph::Detail::Joint* value);
  SceneGraph::Detail::Joint* GetJoint() const { return joint_; }
  void AddLight(LightNode* light);
  std::int32_t GetLightCount() const { return static_cast<std::int32_t>(lightList_.size()); }
  // The instance's lights as its one light list (what light slots read of a tag).
  std::int32_t GetLightListCount() const { return lightList_.empty() ? 0 : 1; }
  const std::vector<LightNode*>* GetLightLists() const { return &lightList_; }
  void BindMaterials(DrawableObject& owner);
  void SetHeldResource(SceneGraph::Resource::ResourceNode* resource) { resource_ = resource; }

  const MatrixCollector* GetSkinRecord(std::int32_t meshIndex) const;
  const MatrixCollector* HasSkinRecord(std::int32_t meshIndex) const;
  MeshDrawTag* GetDrawTag(std::int32_t index) const;
  std::int32_t GetDrawTagCount() const { return drawTagCount_; }
  Math::Matrix GetWorldMatrix() const;
  // The container's box under the joint matrix (identity without joint).
  void GetWorldBounds(Math::Vector& minimum, Math::Vector& maximum) const;
  Math::Matrix GetTranslationMatrix() const;
  Math::Matrix GetRotationMatrix() const;
  VertexCopy* GetVertexCopy(std::int32_t index) const;
  std::int32_t GetVertexCopyCount() const;
  std::uint32_t GetMaxMimeKeyCount() const;

  // Per-tag controls; bit n of a mask selects the tags of slot n.
  std::uint32_t GetVisibleMask() const;
  void SetVisibleMask(std::uint32_t mask);
  void SetColorByMask(std::uint32_t mask, const float color[4]);
  void SetAlphaByMask(std::uint32_t mask, float alpha);
  float GetAlphaOfSlot(std::uint32_t slot) const;
  void SetGroupVisible(std::uint32_t mask);
  bool IsGroupVisible() const;
  void SetTagEnabled(std::int32_t index, bool on);
  bool IsTagEnabled(std::int32_t index) const;
  void SetDepthBiasOverride(std::uint32_t mask, float value);
  void SetSlopeScaleOverride(std::uint32_t mask, float value);
  void SetBaseAlphaOverride(std::uint32_t mask, float value);
  void SetDepthBiasScale(std::uint32_t mask, float value);
  void SetSlopeScaleScale(std::uint32_t mask, float value);
  void SetBaseAlphaScale(std::uint32_t mask, float value);
  // One of the three colour factors (index 0 to 2: red, green, blue) of the
  // tags the mask selects by their second slot byte; other indices change nothing.
  void SetColorFactor(std::int32_t index, std::uint32_t mask, float value);

  // Mime. A negative percentage counts as 0: no key outside the mesh's keys is addressed.
  void SetMimePercent(float percent);
  void SetMimeMode(bool gpu);
  bool UseGpuMime() const { return (modeFlags & kGpuMime) != 0; }
  std::uint8_t* LockMimeTarget(std::int32_t meshIndex);
  void UnlockMimeTarget(std::int32_t meshIndex);
  MimeTarget* GetMimeTarget(std::int32_t meshIndex) const;
  bool HasMimeTargets() const { return mimeTargets_ != nullptr; }

  void BuildVertexCopies();
  void ReleaseVertexCopies();
  // Only while the renderer's debug-draw settings exist (MeshDrawDebugSettings).
  void SetShowNormals(bool on);
  bool IsShowingNormals() const { return (modeFlags & kShowNormals) != 0; }
  // Debug lines per copied vertex: normal, tangent and binormal at the
  // vertex's world position, each as long as the settings say.
  void DrawNormals() const;
  // Debug boxes: every tag's bounds, white, with the built-in programs 2.
  void DrawTagBounds() const;

  void Apply(DrawContext& context);
  void UpdateTagBounds();
  void DrawAll(DrawContext& context);
  void DrawDepth(DrawContext& context);
  void Collect(DrawTagCollector& collector);

  DrawableObject* GetDrawable() const { return drawable_; }
  const Math::Matrix* GetDrawableMatrix() const;
  std::int8_t GetDrawableStencil() const;
  float GetDrawableFade() const;
  MeshContainer* GetModel() const { return model_; }
  const char* GetModelName() const { return modelName_; }
  std::uint32_t GetModelVersion() const { return modelVersion_; }
  std::uint32_t GetModelVersion2() const { return modelVersion2_; }
  std::int32_t GetMeshInfoCount() const { return meshInfoCount_; }

  std::uint8_t cellEdgeId = 1;
  std::uint32_t instanceValue = 0;
  std::uint32_t drawMask = 15;
  float instanceScalar = -1.0f;
  std::uint32_t groupBit = 0;
  float orientation[4] = {0, 0, 0, 1};
  std::uint32_t billboardMode = 0;
  float mimeWeight = 1.0f;
  std::uint8_t flags = kDefaultFlags;
  std::uint8_t modeFlags = kGpuMime;
  std::uint32_t packed = 0;

 private:
  template <class F>
  void ForTags(std::uint32_t mask, F&& f);
  template <class F>
  void ForSecondSlotTags(std::uint32_t mask, F&& f);
  bool BuildVertexCopy(std::size_t i);
  void FreeMimeTargets();

  std::vector<LightNode*> lightList_;
  char modelName_[kModelNameCapacity] = {};
  std::string name_;
  std::uint16_t modelVersion_ = 0;
  std::uint16_t modelVersion2_ = 0;
  DrawableObject* drawable_ = nullptr;
  MeshContainer* model_ = nullptr;
  std::int32_t drawTagCount_ = 0;
  MeshDrawTag** drawTags_ = nullptr;
  MeshDrawTag* tagStorage_ = nullptr;
  SceneGraph::Detail::Joint* joint_ = nullptr;
  std::int32_t meshInfoCount_ = 0;
  MeshInfo* meshInfos_ = nullptr;
  SceneGraph::Resource::ResourceNode* resource_ = nullptr;
  std::int32_t vertexCopyCount_ = 0;
  VertexCopy* vertexCopies_ = nullptr;
  std::int32_t mimeTargetCount_ = 0;
  MimeTarget* mimeTargets_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
