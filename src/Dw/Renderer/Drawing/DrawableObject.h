#pragma once

// The drawable of one model object: owns its model instances (one per model
// of the object), the material instances they use, the list of all their
// mesh draw tags, the lights and light sets it carries, an optional skeleton
// node, named shape (morph) weights, an optional geometry-instancing source
// and a fade value. Each frame it hands its tags to the collector with one
// shared sort depth.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Dw/Renderer/Filters/IDepthShadowAnchors.h"
#include "src/Dw/Renderer/Lighting/ILightContainer.h"
#include "src/Dw/Renderer/Resources/PrtResourceNode.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {
class IAttributeAccessor;
class CharacterSkeletonNode;
class Skeleton;
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph

namespace YORB::Ulka::Engine::Dw::Renderer {

class GeometryInstancing;
class LightNode;
class LightSet;
class MaterialInstanceNode;
class MeshDrawTag;
class ModelInstanceNode;

class DrawableObject : public DrawableNode, public ILightContainer, public IDepthShadowAnchors {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
  static constexpr std::int32_t kMaxGeometryInstances = 65535;
  static constexpr float kFadeStep = 0.1f;
  static constexpr float kFadeSnap = 0.001f;
  static constexpr float kShapeWeightFloor = 0.00001f;
  // flag byte
  static constexpr std::uint8_t kSkeletonFromPool = 0x01;
  static constexpr std::uint8_t kInstancesInPlace = 0x02;
  static constexpr std::uint8_t kMaterialsFromPool = 0x04;
  static constexpr std::uint8_t kDefaultFlag = 0x08;
  static constexpr std::uint8_t kFadeStateShift = 4;
  static constexpr std::uint8_t kDefaultFlagByte = 0x28;

  struct ShapeWeight {
    ShapeWeight* next = nullptr;
    std::string name;
    float weight = 0.0f;
  };

  struct ShadowAnchor {
    std::uint32_t reserved = 0;
    std::uint32_t joint = 0;
  };

  DrawableObject();
  ~DrawableObject() override;

  // DrawableNode slots.
  void DrawProjectionCaster(DrawContext& context) override;
  void DrawDepth(DrawContext& context) override;
  void DrawSortedTags(DrawContext& context) override;
  void DrawProjectionReceiver(DrawContext& context) override;
  void CollectDrawTags(DrawTagCollector& collector) override;
  void UpdateTransform() override;
  void Notify() override;
  void SubmitDrawTags(DrawTagCollector& collector) override;
  void UpdateFade() override;
  // Debug: a line from every joint with a parent to its parent.
  void DrawSkeleton() override;

  // ILightContainer.
  std::uint32_t GetLightCount() const override { return static_cast<std::uint32_t>(lights_.size()); }
  LightNode* GetLight(std::uint32_t index) const override;
  std::uint32_t GetLightSetCount() const override { return static_cast<std::uint32_t>(lightSets_.size()); }
  LightSet* GetLightSet(std::uint32_t index) const override;

  ModelInstanceNode* FindModelInstance(const char* name) const;
  std::int32_t GetGeometryInstanceCount() const;
  bool SetInstanceMatrix(std::int32_t index, const Math::Matrix& matrix);
  bool GetInstanceMatrix(std::int32_t index, Math::Matrix& out) const;
  bool EnableInstancing(std::int32_t count);
  void DisableInstancing();
  GeometryInstancing* GetGeometryInstancing() const { return geometryInstancing_; }
  bool ComputeBounds(Math::Vector& minimum, Math::Vector& maximum) const;
  void RecomputeLocalBounds();
  void UpdateBounds();
  void UpdateSkeletonJoints();

  // Forwards to every model instance.
  void SetVisibleMask(std::uint32_t mask);
  std::uint32_t GetVisibleMask() const;
  void SetGroupVisible(std::uint32_t mask);
  std::uint32_t IsGroupVisible() const;
  void SetColorByMask(std::uint32_t mask, const float color[4]);
  void SetAlphaByMask(std::uint32_t mask, float alpha);
  void SetDepthBiasScale(std::uint32_t mask, float value);
  void SetSlopeScaleScale(std::uint32_t mask, float value);
  void SetBaseAlphaScale(std::uint32_t mask, float value);
  void SetColorFactor(std::int32_t index, std::uint32_t mask, float value);
  void SetBillboardMode(std::uint32_t mode);
  std::uint32_t GetBillboardMode() const { return billboardMode_; }
  void BuildVertexCopies();
  void ReleaseVertexCopies();
  void BuildVertexCopies(std::int32_t instance);
  void ReleaseVertexCopies(std::int32_t instance);
  void SetInstanceFlag3();
  void SetInstanceFlag4(bool on);
  void SetGroupHidden(const char* name, bool hidden);
  void RebuildGroupIndexBuffers();
  void SetMeshFeatureBits(bool on);

  // Shape weights (a list; the most recently pushed entry of a name wins).
  void CreateShapeWeights();
  ShapeWeight* SetShapeWeight(const char* name, float weight);
  float GetShapeWeight(const char* name) const;
  void ApplyShapeWeights();
  void GetShapeNames(std::vector<std::string>& out) const;
  void GetMeshNames(std::vector<std::string>& out) const;

  // PRT data per model instance (one list each) and mesh (one entry each):
  // every tag whose instance and mesh have an entry gets a buffer of `kind`
  // made from it. Returns the number of buffers handed to tags.
  using PrtTable = std::vector<PrtList>;
  std::int32_t SetPrtBuffers(std::int32_t block, std::uint32_t kind, const PrtTable& table, bool force);
  // The joints, the material instances, each light's accessor (null when it
  // has none), then the model instances.
  void CollectAnimationTargets(std::vector<SceneGraph::IAttributeAccessor*>& out) const;

  void CreateMaterialInstances(std::int32_t count);
  void ReleaseMaterialInstances();
  std::int32_t GetMaterialInstanceCount() const { return materialInstanceCount_; }
  MaterialInstanceNode* GetMaterialInstance(std::int32_t index) const;

  // Model instances: built by the instance creator.
  bool CreateModelInstances(std::int32_t count);
  std::int32_t GetModelInstanceCount() const { return modelInstanceCount_; }
  ModelInstanceNode* GetModelInstance(std::int32_t index) const;
  std::vector<MeshDrawTag*>& GetDrawTags() { return drawTags_; }
  const std::vector<MeshDrawTag*>& GetDrawTags() const { return drawTags_; }

  // Lights and light sets (referenced / owned).
  void AddLight(LightNode* light) { lights_.push_back(light); }
  void AddLightSet(LightSet* set) { lightSets_.push_back(set); }

  void SetSkeleton(SceneGraph::CharacterSkeletonNode* node, bool fromPool);
  SceneGraph::CharacterSkeletonNode* GetSkeletonNode() const { return skeleton_; }
  SceneGraph::Skeleton* GetSkeleton() const;

  std::uint32_t GetShadowAnchorCount();
  const ShadowAnchor* GetShadowAnchor(std::uint32_t index);
  // The anchors' joints placed in the world for the depth-shadow pass.
  std::int32_t GetDepthShadowJointCount() override;
  bool GetDepthShadowJoint(std::int32_t index, Math::Matrix* world) override;
  // The first joint of the skeleton with the name; -1 when none.
  std::int32_t FindJointIndex(const char* name) const;

  // The object's own eased fade (the node's fade words are DrawableNode's).
  float GetFade() const { return fade_; }
  float GetObjectFadeTarget() const { return fadeTargetValue_; }
  void SetFadeForTest(float fade, float target) {
    fade_ = fade;
    fadeTargetValue_ = target;
  }
  std::uint8_t GetFlagByte() const { return flagByte_; }
  void SetFlagByte(std::uint8_t value) { flagByte_ = value; }
  void SetHeapOrigin(bool fromHeap) { fromHeap_ = fromHeap; }
  bool IsFromHeap() const { return fromHeap_; }

  // Fields the framework's model object writes and reads that no drawing
  // path uses: kept as plain values.
  struct FrameworkFields {
    std::uintptr_t ownerActor = 0;
    std::uint32_t drawMaskWord = 0;
    std::uint32_t drawParameterWord = 0;
    std::uint8_t switchByte = 0;
    bool skinning = true;
    std::uint32_t stateWord = 0;
    std::uint32_t previousStateWord = 0;
    bool stateBlendInterrupted = false;
    bool stateBlendDone = false;
    bool destroyImmediately = false;
    float minimumElementAlpha = 1.0f;
    float exAlpha = 1.0f;
    std::uint32_t mapFlagBits = 0;  // the layout's bits 2-5
    std::uint8_t mapStateBits = 0;  // the layout's state bit 3
    float fadeNear = 0.0f;
    float fadeFar = 0.0f;
  };
  FrameworkFields& GetFrameworkFields() { return fields_; }
  const FrameworkFields& GetFrameworkFields() const { return fields_; }
  const Math::Vector* GetColorC() const override { return &colorC; }

  Math::Vector boundsMin{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 1.0f};
  Math::Vector boundsMax{3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 1.0f};
  Math::Vector colorC{1.0f, 1.0f, 1.0f, 1.0f};
  std::uint8_t boundsJoint = 0;
  std::uint8_t bucketByte = 0;

 private:
  void SetupShadowAnchors();
  void DrawTagsWithFlag(DrawContext& context, std::uint8_t bit, bool set);

  SceneGraph::CharacterSkeletonNode* skeleton_ = nullptr;
  std::vector<LightNode*> lights_;
  std::vector<LightSet*> lightSets_;
  std::int32_t materialInstanceCount_ = 0;
  MaterialInstanceNode* materialInstances_ = nullptr;
  std::int32_t modelInstanceCount_ = 0;
  ModelInstanceNode* modelInstances_ = nullptr;
  ShapeWeight* shapeWeights_ = nullptr;
  GeometryInstancing* geometryInstancing_ = nullptr;
  std::uint32_t shadowAnchorKind_ = 0;
  ShadowAnchor* shadowAnchors_ = nullptr;
  float fade_ = 1.0f;
  float fadeTargetValue_ = 1.0f;
  [[maybe_unused]] float spare_ = 0.0f;
  std::uint8_t debugFlag_ = 0;
  std::uint32_t billboardMode_ = 0;
  std::uint8_t flagByte_ = kDefaultFlagByte;
  std::uint32_t flagsWord_ = 0;
  bool fromHeap_ = true;
  FrameworkFields fields_;
  std::vector<MeshDrawTag*> drawTags_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
