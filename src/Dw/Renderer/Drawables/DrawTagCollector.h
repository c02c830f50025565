#pragma once

// Files the draw tags of a layer's visible drawables into the bucket lists of
// the layer's bucket set, by depth and priority, then runs the lists in a
// fixed order. Nothing is sorted in general: drawables go through 4096 depth
// lists and tags through fixed bucket arrays with head insertion; every link
// lives in the drawables and tags themselves.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class DrawEnv;
class DrawTag;
class DrawableNode;

class DrawBucketSet {
 public:
  // Filing modes: by depth and priority, or by each tag's bucket byte.
  static constexpr std::uint32_t kModeDepth = 0;
  static constexpr std::uint32_t kModeBucket = 1;

  DrawBucketSet(std::uint32_t depthBits, std::uint32_t opaqueBits, std::uint32_t priorityBits,
                std::uint32_t mode);

  // Empties the heads a tag was filed under since the last clear.
  void Clear();
  // A tag was filed under sorted[g] / depth[g].
  void MarkSorted(std::size_t g) { sortedFilled[g / 64] |= std::uint64_t{1} << (g % 64); }
  void MarkDepth(std::size_t g) { depthFilled[g / 64] |= std::uint64_t{1} << (g % 64); }

  std::vector<DrawTag*> sorted;  // 2^(D + P) heads
  std::vector<DrawTag*> depth;   // 2^B heads
  // One bit per head, set when a tag is filed under it: a frame fills few of
  // the thousands of heads, and the runs and the clear visit those alone.
  std::vector<std::uint64_t> sortedFilled;
  std::vector<std::uint64_t> depthFilled;
  float depthScale;  // (2^(D + P) - 1) / 320
  std::uint32_t depthBits;
  std::uint32_t priorityBits;
  std::uint32_t mode;
};

class DrawTagCollector {
 public:
  static constexpr std::int32_t kDepthLists = 4096;
  static constexpr float kMaximumDepth = 320.0f;
  static constexpr float kDrawableDepthScale = 12.796875f;  // 4095 / 320
  // Widths beyond these would make bucket arrays no machine can hold.
  static constexpr std::uint32_t kMaximumBits = 20;

  DrawTagCollector();
  ~DrawTagCollector();
  DrawTagCollector(const DrawTagCollector&) = delete;
  DrawTagCollector& operator=(const DrawTagCollector&) = delete;

  void Begin(DrawContext* context, DrawEnv* defaultEnvironment, std::uint32_t stampLow,
             std::uint32_t stampHigh);
  void CollectLayer(const std::vector<DrawableNode*>& visible, std::int32_t bucketSetIndex);
  void CollectDrawable(DrawableNode* node);
  void Add(DrawTag* tag);
  void Flush();
  void End() { Flush(); }
  void ResetBuckets();
  // -1 when the bit counts are beyond what a bucket array can hold.
  std::int32_t CreateBucketSet(std::uint32_t depthBits, std::uint32_t opaqueBits, std::uint32_t priorityBits,
                               std::uint32_t mode);
  void DestroyBucketSets();
  // Runs the filed tags of the sets in the bucket mask (ascending set index;
  // inside a set the depth buckets, then the sorted ones, each from the
  // highest index down, each list from its head), after the optional
  // pre-layer run and with the context's phase callback between them.
  void DrawMeshTags();

  // Asked after every tag the loop draws: true makes the next tag set up
  // its common state again.
  using AfterDrawCallback = bool (*)(void* user, DrawTag& tag);
  void SetAfterDrawCallback(AfterDrawCallback callback, void* user) {
    afterDraw_ = callback;
    afterDrawUser_ = user;
  }
  // The pre-layer run: the depth buckets of the first enabled bucket set are
  // drawn once more before the bucket sets (unless the process-wide skip
  // switch is on); "only" draws that run and nothing else.
  void SetPreLayer(bool on) { preLayer_ = on; }
  void SetPreLayerOnly(bool on) { preLayerOnly_ = on; }
  bool GetPreLayer() const { return preLayer_; }
  bool GetPreLayerOnly() const { return preLayerOnly_; }
  static void SetSkipPreLayer(bool on);
  static bool GetSkipPreLayer();

  void SetBucketMask(std::uint32_t mask) { bucketMask_ = mask; }
  std::uint32_t GetBucketMask() const { return bucketMask_; }
  std::uint32_t GetTagCount() const { return tagCount_; }
  std::int32_t GetBucketSetCount() const { return static_cast<std::int32_t>(sets_.size()); }
  DrawBucketSet* GetBucketSet(std::int32_t index) const;
  DrawBucketSet* GetCurrentBucketSet() const { return current_; }
  DrawEnv* GetDefaultDrawEnv() const { return defaultEnvironment_; }
  DrawableNode* GetCurrentDrawable() const { return currentDrawable_; }
  DrawContext* GetContext() const { return context_; }
  float GetFadeDepth() const { return fadeDepth_; }

 private:
  void InsertDepthMode(DrawTag* tag, DrawBucketSet& set);
  void InsertBucketMode(DrawTag* tag, DrawBucketSet& set);
  void RaiseFadeKey(std::uint32_t key);
  // What a node's tags read of it: environment, receive flag, colours, lights.
  void SetUpNode(DrawableNode& node, bool sortedBuckets);
  static constexpr std::uint32_t kNodeReceivesShadows = 0x20;
  // Where the phase callback stands in one DrawMeshTags call.
  struct PhaseState {
    bool depthDone = false;   // (1, 0, 0) called
    bool sortedDone = false;  // (0, 1, 1) called
  };
  enum class RunKind { PreLayer, Depth, Sorted };
  // One run over a bucket array, from the last bucket to the first.
  void RunBuckets(std::vector<DrawTag*>& heads, const std::vector<std::uint64_t>& filled, RunKind kind,
                  std::uint32_t priorityBits, PhaseState* phase);
  // The tags filed under one head, in order.
  void RunHead(DrawTag* head, bool sortedBuckets, std::int32_t highest, const DrawableNode*& previous,
               PhaseState* phase);
  void CallPhase(std::int32_t a, std::int32_t b, std::int32_t c);
  float ViewDepthOfBoxCentre(const DrawableNode* node) const;

  DrawContext* context_ = nullptr;
  DrawableNode* currentDrawable_ = nullptr;
  DrawEnv* currentEnvironment_ = nullptr;
  DrawEnv* defaultEnvironment_ = nullptr;
  std::vector<DrawableNode*> depthLists_;
  std::vector<DrawBucketSet*> sets_;
  DrawBucketSet* current_ = nullptr;
  std::uint32_t bucketMask_ = ~0u;
  float maximumDepth_ = 0.0f;
  Math::Matrix view_;
  float drawableDepthScale_ = 0.0f;
  float fadeDepth_ = 0.0f;
  std::uint8_t fading_ = 0;
  std::uint32_t stamp_[2] = {0, 0};
  std::uint32_t tagCount_ = 0;
  AfterDrawCallback afterDraw_ = nullptr;
  void* afterDrawUser_ = nullptr;
  bool preLayer_ = false;
  bool preLayerOnly_ = false;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
