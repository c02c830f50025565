#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Display/SceneServices.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
constexpr std::int32_t kDepthListMask = DrawTagCollector::kDepthLists - 1;
const Math::Vector kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::D3D9::D3DCOLOR kTagEventColour = 0xFF0000u;
// The bucket mask has one bit per bucket set.
constexpr std::size_t kMaximumBucketSets = 32;
// The phase callback's second point: the sorted buckets fall from priority 3
// or more to below 3. A tag without a priority (negative) counts as 5.
constexpr std::int32_t kPhasePriority = 3;
constexpr std::int32_t kUnsetPriorityLevel = 5;

// Process-wide: the pre-layer run is skipped while it is on.
bool g_skipPreLayer = false;

std::size_t Power(std::uint32_t bits) {
  return static_cast<std::size_t>(1) << bits;
}
}  // namespace

DrawBucketSet::DrawBucketSet(std::uint32_t d, std::uint32_t b, std::uint32_t p, std::uint32_t m)
    : sorted(Power(d + p), nullptr),
      depth(Power(b), nullptr),
      sortedFilled((Power(d + p) + 63) / 64, 0),
      depthFilled((Power(b) + 63) / 64, 0),
      depthScale(static_cast<float>(Power(d + p) - 1) / DrawTagCollector::kMaximumDepth),
      depthBits(d),
      priorityBits(p),
      mode(m) {}

namespace {
// Nulls the heads whose bits are set and clears the bits.
void ClearFilled(std::vector<DrawTag*>& heads, std::vector<std::uint64_t>& filled) {
  for (std::size_t word = 0; word < filled.size(); ++word) {
    for (std::uint64_t bits = filled[word]; bits != 0; bits &= bits - 1)
      heads[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))] = nullptr;
    filled[word] = 0;
  }
}
}  // namespace

void DrawBucketSet::Clear() {
  ClearFilled(sorted, sortedFilled);
  ClearFilled(depth, depthFilled);
}

DrawTagCollector::DrawTagCollector() : depthLists_(kDepthLists, nullptr) {
  view_.SetIdentity();
}

DrawTagCollector::~DrawTagCollector() {
  DestroyBucketSets();
}

DrawBucketSet* DrawTagCollector::GetBucketSet(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(sets_.size())) return nullptr;
  return sets_[static_cast<std::size_t>(index)];
}

void DrawTagCollector::Begin(DrawContext* context, DrawEnv* defaultEnvironment, std::uint32_t stampLow,
                             std::uint32_t stampHigh) {
  context_ = context;
  if (context_ != nullptr) view_.Assign(context_->view);
  maximumDepth_ = kMaximumDepth;
  defaultEnvironment_ = defaultEnvironment;
  drawableDepthScale_ = kDrawableDepthScale;
  current_ = nullptr;
  stamp_[0] = stampLow;
  stamp_[1] = stampHigh;
  fadeDepth_ = 0.0f;
  ResetBuckets();
}

void DrawTagCollector::CollectLayer(const std::vector<DrawableNode*>& visible, std::int32_t bucketSetIndex) {
  DrawBucketSet* set = GetBucketSet(bucketSetIndex);
  if (set == nullptr) return;  // the layer draws nothing
  current_ = set;
  std::fill(depthLists_.begin(), depthLists_.end(), nullptr);
  for (DrawableNode* node : visible) {
    if (node == nullptr) continue;
    float s = node->GetSortDepth();
    if (!(s >= 0.0f)) s = 0.0f;
    if (s > maximumDepth_) s = maximumDepth_;
    const std::int64_t head = static_cast<std::int64_t>(drawableDepthScale_ * s) & kDepthListMask;
    node->SetDepthLink(depthLists_[static_cast<std::size_t>(head)]);
    depthLists_[static_cast<std::size_t>(head)] = node;
  }
  for (std::int32_t i = kDepthListMask; i >= 0; --i) {
    DrawableNode* node = depthLists_[static_cast<std::size_t>(i)];
    while (node != nullptr) {
      DrawableNode* next = node->GetDepthLink();
      CollectDrawable(node);
      node = next;
    }
  }
}

float DrawTagCollector::ViewDepthOfBoxCentre(const DrawableNode* node) const {
  const Math::AABB box = node->GetWorldBox();
  Math::Vector centre;
  box.GetCenter(centre);
  Math::Vector out;
  view_.TransformPoint(out, centre);
  return out.z;
}

void DrawTagCollector::CollectDrawable(DrawableNode* node) {
  node->GetDepthTag().frameStamp = stamp_[0];
  const float a = node->GetAlpha();
  if (!(a > 0.0f)) return;
  const bool overridden = context_ != nullptr && context_->pixelProgramOverride != nullptr;
  fading_ = (a < 1.0f || node->GetOpacityFactor() < 1.0f) && !overridden ? 1 : 0;
  currentDrawable_ = node;
  if (fading_ != 0) fadeDepth_ = ViewDepthOfBoxCentre(node);
  if (node->HasTagOwners()) node->SubmitDrawTags(*this);
  node->CollectDrawTags(*this);
  if (fading_ != 0) {
    DepthDrawTag& tag = node->GetDepthTag();
    tag.sortValue = ViewDepthOfBoxCentre(node);
    Add(&tag);
  }
  fadeDepth_ = 0.0f;
  fading_ = 0;
}

void DrawTagCollector::Add(DrawTag* tag) {
  if (tag == nullptr) return;
  tag->next = nullptr;
  tag->owner = currentDrawable_;
  if ((tag->flags & DrawTag::kEnabled) == 0) return;
  if (context_ != nullptr && context_->IsCullingEnabled() && (tag->flags & DrawTag::kCulledOneByOne) != 0 &&
      (tag->secondFlags & DrawTag::kHiddenByCuller) != 0)
    return;
  if ((tag->flags & DrawTag::kFlushBefore) != 0) {
    Flush();
    ResetBuckets();
  }
  if (current_ != nullptr) {
    if (current_->mode == DrawBucketSet::kModeDepth)
      InsertDepthMode(tag, *current_);
    else if (current_->mode == DrawBucketSet::kModeBucket)
      InsertBucketMode(tag, *current_);
  }
  ++tagCount_;
}

void DrawTagCollector::RaiseFadeKey(std::uint32_t key) {
  if (fading_ == 0 || currentDrawable_ == nullptr) return;
  DepthDrawTag& own = currentDrawable_->GetDepthTag();
  own.explicitKey = std::max(own.explicitKey, key);
}

void DrawTagCollector::InsertDepthMode(DrawTag* tag, DrawBucketSet& set) {
  const std::uint32_t d = set.depthBits;
  const std::uint32_t p = set.priorityBits;
  if ((tag->flags & DrawTag::kSorted) != 0 || fading_ != 0) {
    std::int64_t priority = 0;
    if (p != 0) {
      const std::int64_t top = static_cast<std::int64_t>(Power(p)) - 1;
      // A priority of 2^P or more would address a bucket beyond the set: it
      // is taken as the highest priority.
      priority = tag->priority > 0 ? std::min<std::int64_t>(tag->priority, top)
                                   : static_cast<std::int64_t>(Power(p) / 2);
    }
    float v = tag->sortValue;
    if (fadeDepth_ != 0.0f) v = fadeDepth_;
    std::int64_t g;
    std::uint32_t width;
    bool merge;
    if (v == DrawTag::kComputeSortValue) {
      g = static_cast<std::int64_t>(tag->explicitKey);
      width = d + p;
      merge = false;
    } else {
      g = static_cast<std::int64_t>(static_cast<double>(set.depthScale) * -1.0 * static_cast<double>(v));
      width = d;
      merge = true;
    }
    // Depth keys are clamped to D bits although the scale spans D + P: every
    // sorted tag beyond about 40 units shares the last depth key.
    g = std::clamp<std::int64_t>(g, 0, static_cast<std::int64_t>(Power(width)) - 1);
    if (merge) g |= priority << d;
    DrawTag*& head = set.sorted[static_cast<std::size_t>(g)];
    set.MarkSorted(static_cast<std::size_t>(g));
    if ((tag->secondFlags & DrawTag::kOrdered) != 0) {
      DrawTag* last = nullptr;
      for (DrawTag* q = head; q != nullptr; q = q->next) {
        if ((q->secondFlags & DrawTag::kOrdered) != 0 &&
            (q->sortValue > tag->sortValue || (q->sortValue == tag->sortValue && q->order >= tag->order)))
          break;
        last = q;
      }
      if (last != nullptr) {
        tag->next = last->next;
        last->next = tag;
      } else {
        tag->next = head;
        head = tag;
      }
    } else {
      tag->next = head;
      head = tag;
    }
    RaiseFadeKey(static_cast<std::uint32_t>(g));
    return;
  }
  const std::int64_t n = static_cast<std::int64_t>(set.depth.size()) - 1;
  std::int64_t g;
  if (tag->sortValue != DrawTag::kComputeSortValue) {
    g = static_cast<std::int64_t>(tag->sortValue) & n;
  } else {
    float position[4];
    tag->GetPosition(position);
    Math::Vector out;
    view_.TransformPoint(out, Math::Vector{position[0], position[1], position[2], position[3]});
    const std::int64_t c = static_cast<std::int64_t>(-out.z);
    g = c > n ? 0 : (c < 0 ? n : n - c);
  }
  DrawTag*& head = set.depth[static_cast<std::size_t>(g)];
  set.MarkDepth(static_cast<std::size_t>(g));
  tag->next = head;
  head = tag;
}

void DrawTagCollector::InsertBucketMode(DrawTag* tag, DrawBucketSet& set) {
  std::size_t g = 0;
  if (tag->bucket > 0) g = static_cast<std::size_t>(tag->bucket) & (set.sorted.size() - 1);
  tag->next = set.sorted[g];
  set.sorted[g] = tag;
  set.MarkSorted(g);
  RaiseFadeKey(static_cast<std::uint32_t>(g));
}

void DrawTagCollector::Flush() {
  currentEnvironment_ = nullptr;
  if (context_ != nullptr) {
    context_->colourA = kWhite;
    context_->colourB = kWhite;
    context_->lastStateGroup = 0;
    context_->stateChanged = 1;
  }
  if (current_ != nullptr &&
      (current_->mode == DrawBucketSet::kModeDepth || current_->mode == DrawBucketSet::kModeBucket))
    DrawMeshTags();
  if (context_ != nullptr) context_->drawEnv = nullptr;
}

void DrawTagCollector::SetUpNode(DrawableNode& node, bool sortedBuckets) {
  if (node.GetLifeMarker() == DrawableNode::kDestroyed) return;
  DrawEnv* env = node.GetDrawEnv() != nullptr ? node.GetDrawEnv() : defaultEnvironment_;
  if (env != nullptr && env != currentEnvironment_) {
    context_->drawEnv = env;
    context_->windParameter = env->GetWindParameter();
    env->Apply(*context_);
    currentEnvironment_ = env;
  }
  context_->shadowReceive = (context_->perObjectReceive != 0 && context_->receiveAll == 0 &&
                             (node.GetCullFlags() & kNodeReceivesShadows) != 0)
                                ? 1
                                : 0;
  context_->waveSeed = node.GetSerialNumber();
  context_->pixelClipNear = node.GetPixelClipNear();
  context_->pixelClipFar = node.GetPixelClipFar();
  context_->colourA = *node.GetColorA();
  context_->colourB = *node.GetColorB();
  context_->lightSlots = &node.GetLightSlots();
  if ((node.GetCullFlags() & CullingObject::kPerTagCulling) != 0) {
    if (const Math::Vector* colour = node.GetColorC(); colour != nullptr) context_->colourC = *colour;
  }
  if (!sortedBuckets) {
    context_->colourA.w = 1.0f;
    context_->colourB.w = 1.0f;
    context_->colourC.w = 1.0f;
  }
}

bool DrawTagCollector::GetSkipPreLayer() {
  return g_skipPreLayer;
}

void DrawTagCollector::SetSkipPreLayer(bool on) {
  g_skipPreLayer = on;
}

void DrawTagCollector::CallPhase(std::int32_t a, std::int32_t b, std::int32_t c) {
  context_->phaseCallback(context_->phaseCallbackUser, a, b, c);
  // The callback may have changed any device state: the next tag sets its
  // common state up again.
  context_->lastStateGroup = 0;
  context_->stateChanged = 1;
  GetCurrentDrawState().stateChanged = true;
}

void DrawTagCollector::RunBuckets(std::vector<DrawTag*>& heads, const std::vector<std::uint64_t>& filled,
                                  RunKind kind, std::uint32_t priorityBits, PhaseState* phase) {
  const bool sortedBuckets = kind == RunKind::Sorted;
  const std::int32_t highest = static_cast<std::int32_t>(Power(priorityBits)) - 1;
  // Every run starts without a node, so its first tag sets its node up.
  const DrawableNode* previous = nullptr;
  // The heads from the last to the first, the filled ones only (an empty
  // head draws nothing).
  for (std::size_t word = filled.size(); word-- > 0;)
    for (std::uint64_t bits = filled[word]; bits != 0;) {
      const int bit = 63 - std::countl_zero(bits);
      bits &= ~(std::uint64_t{1} << bit);
      RunHead(heads[word * 64 + static_cast<std::size_t>(bit)], sortedBuckets, highest, previous, phase);
    }
}

void DrawTagCollector::RunHead(DrawTag* head, bool sortedBuckets, std::int32_t highest,
                               const DrawableNode*& previous, PhaseState* phase) {
  std::int32_t previousPriority = highest;
  for (DrawTag* tag = head; tag != nullptr; tag = tag->next) {
    if (sortedBuckets) {
      const std::int32_t priority = tag->priority < 0 ? kUnsetPriorityLevel : tag->priority;
      if (phase != nullptr && !phase->sortedDone && context_->phaseCallback != nullptr &&
          priority < kPhasePriority && previousPriority >= kPhasePriority) {
        phase->sortedDone = true;
        CallPhase(0, 1, 1);
      }
      previousPriority = priority;
    }
    if (tag->owner != nullptr && tag->owner != previous) {
      SetUpNode(*tag->owner, sortedBuckets);
      previous = tag->owner;
    }
    Platform::D3D9::D3DPERF_BeginEvent(kTagEventColour, u"MeshDrawTag::Draw");
    tag->Draw(*context_);
    Platform::D3D9::D3DPERF_EndEvent();
    context_->lastStateGroup = tag->stateGroup;
    if (afterDraw_ != nullptr && afterDraw_(afterDrawUser_, *tag)) context_->lastStateGroup = 0;
    // A see-through node in the sorted buckets leaves no state for the
    // next tag to rely on.
    if (sortedBuckets && tag->owner != nullptr &&
        (tag->owner->GetColorA()->w < 1.0f || tag->owner->GetOpacityFactor() < 1.0f))
      context_->lastStateGroup = 0;
  }
}

void DrawTagCollector::DrawMeshTags() {
  if (context_ == nullptr) return;
  const std::size_t setCount = std::min<std::size_t>(sets_.size(), kMaximumBucketSets);
  std::size_t firstEnabled = setCount;
  for (std::size_t s = 0; s < setCount && firstEnabled == setCount; ++s)
    if ((bucketMask_ & (1u << s)) != 0) firstEnabled = s;

  if (((preLayer_ && !g_skipPreLayer) || preLayerOnly_) && firstEnabled < setCount) {
    DrawBucketSet& set = *sets_[firstEnabled];
    RunBuckets(set.depth, set.depthFilled, RunKind::PreLayer, set.priorityBits, nullptr);
  }
  context_->colourA = kWhite;
  context_->colourB = kWhite;
  context_->lastStateGroup = 0;
  if (preLayerOnly_) return;

  PhaseState phase;
  for (std::size_t s = firstEnabled; s < setCount; ++s) {
    if ((bucketMask_ & (1u << s)) == 0) continue;
    DrawBucketSet& set = *sets_[s];
    const int index = static_cast<int>(s);
    const bool first = s == firstEnabled;
    RenderInterface::GRC::NotifyBucketSetBegin(index);
    context_->lastStateGroup = 0;
    RunBuckets(set.depth, set.depthFilled, RunKind::Depth, set.priorityBits, &phase);
    if (first && context_->phaseCallback != nullptr) {
      phase.depthDone = true;
      CallPhase(1, 0, 0);
    }
    RunBuckets(set.sorted, set.sortedFilled, RunKind::Sorted, set.priorityBits, &phase);
    if (first && !phase.sortedDone && context_->phaseCallback != nullptr) {
      phase.sortedDone = true;
      CallPhase(0, 1, 1);
    }
    RenderInterface::GRC::NotifyBucketSetEnd(index);
  }
}

void DrawTagCollector::ResetBuckets() {
  tagCount_ = 0;
  for (DrawBucketSet* set : sets_) set->Clear();
}

std::int32_t DrawTagCollector::CreateBucketSet(std::uint32_t depthBits, std::uint32_t opaqueBits,
                                               std::uint32_t priorityBits, std::uint32_t mode) {
  if (depthBits + priorityBits > kMaximumBits || opaqueBits > kMaximumBits) return -1;
  sets_.push_back(new DrawBucketSet(depthBits, opaqueBits, priorityBits, mode));
  const std::int32_t index = static_cast<std::int32_t>(sets_.size()) - 1;
  RenderInterface::GRC::NotifyBucketSetCreated(index);
  return index;
}

void DrawTagCollector::DestroyBucketSets() {
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    delete sets_[i];
    RenderInterface::GRC::NotifyBucketSetDestroyed(static_cast<int>(i));
  }
  sets_.clear();
  current_ = nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
