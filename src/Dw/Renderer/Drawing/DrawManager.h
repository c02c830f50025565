#pragma once

// The renderer's per-world drawing object: the world's drawables sorted into
// named draw layers (each with a spatial index), the per-view draw context,
// the draw-tag collector and the occlusion culler, and the passes of a view.
// The engine framework calls it at fixed points of the frame.

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Context/DefaultDrawEnvHolder.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Culling/CullingOcclusion.h"
#include "src/Dw/Renderer/Drawables/DrawLayer.h"
#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"
#include "src/Dw/Renderer/Drawables/IDrawLayerList.h"
#include "src/Dw/Renderer/Lighting/LightGathering.h"
#include "src/Dw/Renderer/Shadows/ProjectionShadow.h"
#include "src/Dw/Renderer/Shadows/ShadowMapCalculator.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawEnv;
class GaussFilter;
class RenderTexture;
class VarianceBlurFilter;

class DrawManager final : public IDrawLayerList {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
  static constexpr std::uint32_t kVisibleMask = 1;
  static constexpr std::size_t kRegistryReserve = 512;
  static constexpr float kFarRangeNear = 100.0f;
  static constexpr float kFarRangeFar = 10000.0f;
  static constexpr float kNearRangeNear = 0.1f;
  static constexpr float kNearRangeFar = 2000.0f;
  // Shadow maps are drawn only for casters within this distance of the camera.
  static constexpr float kShadowCasterDistance = 500.0f;
  static constexpr std::uint32_t kShadowCasterMask = 17;
  static constexpr std::uint32_t kProjectionCasterMask = 5;
  static constexpr std::uint32_t kProjectionReceiverMask = 9;
  // Depth-bias scale of splits 0, 1 and 2.
  static constexpr float kSplitBiasScale[3] = {1.0f, 1.2f, 2.0f};

  // Called around the layers of every Draw (the effects engine prepares and
  // releases its projection mappings there).
  class SetupProjectionMappingListener {
   public:
    virtual ~SetupProjectionMappingListener() = default;
    virtual void OnBeforeLayers() = 0;
    virtual void OnAfterLayers() = 0;
  };

  // Scene-copy hooks of the multi-screen manager: A copies the scene drawn so
  // far (colour, depth, auxiliary wanted), B makes the composite's copy. Both
  // receive the pointer given with them (the object that installed them).
  using SceneCopyHook = void (*)(void* user, bool colour, bool depth, bool auxiliary);
  using CompositeCopyHook = void (*)(void* user);

  // The scene world's culling distances, kept for the renderer's users.
  struct CullingDistances {
    float mapNear = 0.0f;
    float mapFar = 0.0f;
    float lowDetailNear = 0.0f;
    float lowDetailFar = 0.0f;
  };

  DrawManager();
  ~DrawManager();
  DrawManager(const DrawManager&) = delete;
  DrawManager& operator=(const DrawManager&) = delete;

  std::int32_t AddLayer(const char* name, std::int32_t bucketSet);
  void ClearLayers();
  std::int32_t FindLayer(const char* name) const;
  std::int32_t CreateBucketSet(std::uint32_t depthBits, std::uint32_t opaqueBits, std::uint32_t priorityBits,
                               std::uint32_t mode);
  void SetBucketMask(std::uint32_t mask) { collector_.SetBucketMask(mask); }
  void SetDepthTarget(RenderTexture* target) { depthTarget_ = target; }
  void SetProjectionShadowTextures(RenderTexture* first, RenderTexture* second, std::uint32_t blur);

  void AddDrawable(DrawableNode* drawable);
  void RemoveDrawable(DrawableNode* drawable);
  std::int32_t GetDrawableCount() const;
  DrawEnv* FindLayerDrawEnv() const;

  void Draw();
  void DrawShadows();
  // Shadow maps of the view for the draw environment's light.
  void DrawShadowMaps(DrawEnv* env);
  // Casters of projected shadows for every drawable of the layer that projects.
  void CastProjectionShadows(DrawLayer& layer);
  // The projector's view-projection, direction and fade, from its world box.
  ProjectionShadowParams ComputeProjectionShadowFrustum(const DrawableNode& drawable) const;
  void DepthPass(std::uint32_t mask);
  void DrawDepth();
  void EndDepthPass();
  void Update(Common::FrameTicks elapsed);
  void UpdateModelClip();
  // The frame update of every drawable: transforms first, then clip and
  // bounds with the culling structures.
  void UpdateDrawables();
  // Drops what the layers keep between queries (after layouts are unloaded).
  void ResetLayerCaches();
  void NotifyDrawables();
  void UpdateCamera(const Math::Matrix& cameraView);
  void ResetFrame();
  void DetachDrawEnvs(const std::vector<std::int32_t>& layerIndices);
  void PushCameraDistance(bool push) { cameraDistanceCounter_ += push ? 1 : -1; }
  // Each drawable object of every layer updates its skeleton's joints.
  void UpdateSkinning();

  void AddListener(SetupProjectionMappingListener* listener);
  void RemoveListener(SetupProjectionMappingListener* listener);

  // What the framework sets before a draw.
  void SetOverlay(std::uint32_t overlay) { overlay_ = overlay; }
  void SetTimeStamp(std::uint64_t stamp) { timeStamp_ = stamp; }
  void SetSceneTreeSwitch(bool on) { sceneTreeSwitch_ = on ? 1 : 0; }
  void SetSplitDepth(bool on) { splitDepth_ = on ? 1 : 0; }
  void SetView(const Math::Matrix& view) { context_.view.Assign(view); }
  void SetProjection(const Math::Matrix& projection) { context_.projection.Assign(projection); }
  // The draw manager's own environment named "default", for drawables without one.
  DrawEnv* GetDefaultDrawEnv() const { return defaultHolder_.Get(); }
  DefaultDrawEnvHolder& GetDefaultDrawEnvHolder() { return defaultHolder_; }

  // Fills the node's light slots once per frame from its light set, its own
  // light environment and its draw environment (or the holder's default).
  static void GatherLights(const DefaultDrawEnvHolder& holder, DrawableNode* node);
  // A node that takes no lights itself copies those of its nearest
  // light-taking ancestor (gathered first when needed).
  static void InheritLights(const DefaultDrawEnvHolder& holder, DrawableNode* node);
  void SetSceneCopyHooks(SceneCopyHook a, CompositeCopyHook b, void* user) {
    sceneCopyHook_ = a;
    compositeCopyHook_ = b;
    sceneCopyUser_ = user;
  }
  void SetSceneCopyTargets(RenderTexture* colour, RenderTexture* depth) {
    colourCopyTarget_ = colour;
    depthCopyTarget_ = depth;
  }
  RenderTexture* GetColourCopyTarget() const { return colourCopyTarget_; }
  RenderTexture* GetDepthCopyTarget() const { return depthCopyTarget_; }
  // The z ranges of the split-depth projections (far layers, near layers).
  void SetFarDepthRange(float nearDistance, float farDistance) {
    farRange_[0] = nearDistance;
    farRange_[1] = farDistance;
  }
  void SetNearDepthRange(float nearDistance, float farDistance) {
    nearRange_[0] = nearDistance;
    nearRange_[1] = farDistance;
  }
  void SetCullingDistances(const CullingDistances& distances) { cullingDistances_ = distances; }
  const CullingDistances& GetCullingDistances() const { return cullingDistances_; }

  DrawContext& GetContext() { return context_; }
  DrawTagCollector& GetCollector() { return collector_; }
  OcclusionCuller& GetOcclusionCuller() { return *culler_; }
  ShadowMapCalculator& GetShadowMapCalculator() { return shadowMapCalculator_; }
  ProjectionShadowCollector& GetProjectionShadowCollector() { return *projectionShadows_; }
  GaussFilter* GetGaussFilter() const { return gaussFilter_; }
  VarianceBlurFilter* GetVarianceBlurFilter() const { return varianceBlurFilter_; }
  RenderTexture* GetDepthTarget() const { return depthTarget_; }
  std::int32_t GetLayerCount() const override { return static_cast<std::int32_t>(layers_.size()); }
  DrawLayer* GetLayer(std::int32_t index) const override;
  float GetTotalTime() const { return totalTime_; }
  float GetScaledTime() const { return scaledTime_; }
  std::uint32_t GetTagCount() const { return collector_.GetTagCount(); }
  // Shadow-map splits rendered with casters since the manager was made (a
  // split cleared for want of casters does not count), and in the last
  // shadow pass; read by other threads for the run's figures.
  std::uint64_t GetShadowSplitsDrawn() const { return shadowSplitsDrawn_.load(std::memory_order_relaxed); }
  std::int32_t GetLastShadowSplits() const { return lastShadowSplits_.load(std::memory_order_relaxed); }

 private:
  DrawLayer* LayerOf(const DrawableNode* drawable) const;
  void ApplySceneTreeSwitch() const;
  const std::vector<DrawableNode*>& Visible(DrawLayer& layer, const Math::Matrix& viewProjection,
                                            std::uint32_t mask);

  std::set<SetupProjectionMappingListener*> listeners_;
  std::vector<DrawLayer*> layers_;
  DrawContext context_;
  DefaultDrawEnvHolder defaultHolder_;
  DrawTagCollector collector_;
  std::uint8_t splitDepth_ = 0;
  std::uint8_t savedTarget_ = 0;
  void* savedColour_ = nullptr;
  void* savedDepth_ = nullptr;
  Math::Matrix savedView_;
  Math::Matrix savedProjection_;
  RenderTexture* depthTarget_ = nullptr;
  ShadowMapCalculator shadowMapCalculator_;
  std::unique_ptr<ProjectionShadowCollector> projectionShadows_;
  GaussFilter* gaussFilter_ = nullptr;
  VarianceBlurFilter* varianceBlurFilter_ = nullptr;
  std::unique_ptr<OcclusionCuller> culler_;
  std::uint32_t overlay_ = 0;
  float totalTime_ = 0.0f;
  float scaledTime_ = 0.0f;
  std::atomic<std::uint64_t> shadowSplitsDrawn_{0};
  std::atomic<std::int32_t> lastShadowSplits_{0};
  float farRange_[2] = {kFarRangeNear, kFarRangeFar};
  float nearRange_[2] = {kNearRangeNear, kNearRangeFar};
  std::uint8_t sceneTreeSwitch_ = 0;
  std::uint64_t timeStamp_ = 0;
  std::int32_t cameraDistanceCounter_ = 0;
  std::vector<DrawableNode*> visible_;
  SceneCopyHook sceneCopyHook_ = nullptr;
  CompositeCopyHook compositeCopyHook_ = nullptr;
  void* sceneCopyUser_ = nullptr;
  RenderTexture* colourCopyTarget_ = nullptr;
  RenderTexture* depthCopyTarget_ = nullptr;
  CullingDistances cullingDistances_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
