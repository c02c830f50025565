#pragma once

// The node the draw manager can draw: a culling object with colours, fade
// state, draw-environment links, the link of the collector's depth lists,
// the projection-shadow casters that use it as receiver, and its own depth
// tag. Every node is listed in one process-wide registry while it lives.

#include <cstdint>
#include <vector>

#include "src/Dw/Renderer/Culling/CullingObject.h"
#include "src/Dw/Renderer/Drawables/DrawTagDepth.h"
#include "src/Dw/Renderer/Drawables/ITagOwner.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class DrawEnv;
class DrawTagCollector;
class LightEnv;
class LightSet;

class DrawableNode : public CullingObject {
 public:
  static const SceneGraph::NodeType kType;

  static constexpr std::uint32_t kDefaultCullFlags = 0x3D;
  static constexpr std::uint8_t kAlive = 171;
  static constexpr std::uint8_t kDestroyed = 222;
  // node flags
  static constexpr std::uint8_t kLightsGathered = 0x01;
  static constexpr std::uint8_t kTakesLights = 0x02;
  static constexpr std::uint8_t kVerticalFog = 0x08;
  // export flags
  static constexpr std::uint8_t kFadeRunning = 0x01;
  static constexpr std::uint8_t kExportLightSlots = 0x02;
  // layer word
  static constexpr std::uint32_t kLayerMask = 0x7F;
  static constexpr std::uint32_t kFadeModeShift = 18;
  static constexpr std::uint32_t kFadeModeMask = 3u << kFadeModeShift;
  static constexpr std::uint32_t kLowFieldsMask = 0xFFFFF;  // bits 0-19

  DrawableNode();
  ~DrawableNode() override;

  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }

  // Slots the derived drawables override; the node itself does nothing.
  virtual void DrawProjectionCaster(DrawContext&) {}
  virtual void DrawDepth(DrawContext&) {}
  virtual void DrawSortedTags(DrawContext&) {}
  virtual void DrawProjectionReceiver(DrawContext&) {}
  virtual void CollectDrawTags(DrawTagCollector&) {}
  virtual void UpdateTransform() {}
  virtual void UpdateClip() {}
  virtual void Notify() {}
  // For each tag owner in chain order: its receiver tag, then its caster tag.
  virtual void SubmitDrawTags(DrawTagCollector& collector);
  virtual void DrawBounds();
  virtual void DrawSkeleton() {}
  // Per-frame fade hook of drawables with per-tag culling (models override).
  virtual void UpdateFade() {}

  void SetLayerIndex(std::int32_t value);
  std::int32_t GetLayerIndex() const;
  std::uint32_t GetLayerWord() const { return layerWord_; }
  void SetLayerWord(std::uint32_t word) { layerWord_ = word; }

  float GetSortDepth() const { return sortDepth_; }
  void SetSortDepth(float depth) { sortDepth_ = depth; }
  void SetDepthLink(DrawableNode* node) { depthLink_ = node; }
  DrawableNode* GetDepthLink() const { return depthLink_; }

  void SetColorRgb(const Math::Vector& c);
  void SetAlpha(float alpha) { colourA_.w = alpha; }
  float GetAlpha() const { return colourA_.w; }
  void SetColorBRgb(const Math::Vector& c);
  void SetParameterVector(const Math::Vector& v) { parameter_ = v; }
  const Math::Vector* GetColorA() const { return &colourA_; }
  const Math::Vector* GetColorB() const { return &colourB_; }
  const Math::Vector* GetParameterVector() const { return &parameter_; }
  // The third colour of drawables that carry one (null: none); the collector
  // hands it to the draw context for drawables with per-tag culling.
  virtual const Math::Vector* GetColorC() const { return nullptr; }
  float GetOpacityFactor() const { return opacity_; }
  void SetOpacityFactor(float value) { opacity_ = value; }
  void SetCode(const char code[4]);
  std::uint32_t GetCode() const { return code_; }

  void StartFade(float target, std::uint32_t mode);
  float GetFadeTarget() const { return fadeTarget_; }
  float GetFadeValue() const { return fadeValue_; }
  void SetFadeValue(float value) { fadeValue_ = value; }
  bool GetFadeChanged() const { return fadeChanged_ != 0; }

  void AddTagOwner(ITagOwner* owner);
  bool HasTagOwners() const { return firstTagOwner_ != nullptr; }
  void ClearTagOwners() { firstTagOwner_ = nullptr; }

  DepthDrawTag& GetDepthTag() { return depthTag_; }
  std::uint8_t GetNodeFlags() const { return nodeFlags_; }
  void SetNodeFlags(std::uint8_t flags) { nodeFlags_ = flags; }
  std::uint8_t GetExportFlags() const { return exportFlags_; }
  void SetExportFlags(std::uint8_t flags) { exportFlags_ = flags; }
  std::uint8_t GetLifeMarker() const { return lifeMarker_; }
  std::uint32_t GetSerialNumber() const { return serialNumber_; }

  DrawEnv* GetDrawEnv() const { return drawEnv_; }
  void SetDrawEnv(DrawEnv* env) { drawEnv_ = env; }
  LightSet* GetLightSet() const { return lightSet_; }
  void SetLightSet(LightSet* set) { lightSet_ = set; }
  // The node's own light environment, asked before the draw environment's.
  LightEnv* GetLightEnv() const { return lightEnv_; }
  void SetLightEnv(LightEnv* env) { lightEnv_ = env; }
  LightSlots& GetLightSlots() { return lightSlots_; }
  const LightSlots& GetLightSlots() const { return lightSlots_; }
  DrawableNode* GetLightParent() const { return lightParent_; }
  void SetLightParent(DrawableNode* node) { lightParent_ = node; }

  // Registry order: draw this node right after / right before the given one.
  DrawableNode* GetDrawAfter() const { return drawAfter_; }
  DrawableNode* GetDrawBefore() const { return drawBefore_; }
  void SetDrawAfter(DrawableNode* node) { drawAfter_ = node; }
  void SetDrawBefore(DrawableNode* node) { drawBefore_ = node; }

  // Two values the drawable's owner hands down for its draws (an effect's
  // units take the effect's, which come from the actor it follows).
  std::int32_t GetDrawValueA() const { return drawValueA_; }
  std::int32_t GetDrawValueB() const { return drawValueB_; }
  void SetDrawValueA(std::int32_t value) { drawValueA_ = value; }
  void SetDrawValueB(std::int32_t value) { drawValueB_ = value; }

  float GetCameraDistance() const { return cameraDistance_; }
  void SetCameraDistance(float d) { cameraDistance_ = d; }
  // The root joint's world matrix when the drawable has a skeleton (null: none).
  virtual const Math::Matrix* GetRootJointWorldMatrix() const { return nullptr; }

  float GetPixelClipNear() const { return pixelClipNear_; }
  float GetPixelClipFar() const { return pixelClipFar_; }

  // The process-wide registry of live nodes, in construction order.
  static std::vector<DrawableNode*>& Registry();

 private:
  std::int32_t drawValueA_ = 0;
  std::int32_t drawValueB_ = 0;
  Math::Vector colourA_{1.0f, 1.0f, 1.0f, 1.0f};
  float opacity_ = 1.0f;
  Math::Vector colourB_{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Vector parameter_{1.0f, 0.0f, 0.0f, 1.0f};
  LightSet* lightSet_ = nullptr;
  DrawEnv* drawEnv_ = nullptr;
  [[maybe_unused]] std::uint32_t environmentWord_ = 0;
  float fadeTarget_ = 0.0f;
  float fadeValue_ = 0.0f;
  [[maybe_unused]] float fadeOutput_ = 0.0f;
  std::uint8_t fadeChanged_ = 0;
  [[maybe_unused]] std::uint32_t word0_ = 0;
  DepthDrawTag depthTag_;
  LightSlots lightSlots_;
  [[maybe_unused]] std::uint32_t word1_ = 0;
  DrawableNode* lightParent_ = nullptr;
  DrawableNode* drawAfter_ = nullptr;
  DrawableNode* drawBefore_ = nullptr;
  DrawableNode* depthLink_ = nullptr;
  float sortDepth_ = 0.0f;
  std::uint8_t nodeFlags_ = kTakesLights | kVerticalFog;
  std::uint8_t lifeMarker_ = kAlive;
  std::uint32_t layerWord_ = 0;
  std::uint8_t exportFlags_ = 0;
  [[maybe_unused]] std::uint32_t word2_ = 0;
  ITagOwner* firstTagOwner_ = nullptr;
  std::uint32_t serialNumber_;
  float pixelClipNear_ = -1.0f;
  float pixelClipFar_ = -1.0f;
  std::uint32_t code_ = 0;
  float cameraDistance_ = 0.0f;
  LightEnv* lightEnv_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
