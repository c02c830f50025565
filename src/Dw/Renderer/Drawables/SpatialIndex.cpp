#include "src/Dw/Renderer/Drawables/SpatialIndex.h"

#include <algorithm>

#include "src/Dw/Renderer/Culling/CullingOcclusion.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
// Scene-thread switches, written by the draw manager before each call.
bool g_useSceneTree = false;
bool g_forceRefresh = false;
constexpr std::size_t kResultGranule = 16;
}  // namespace

bool GetUseSceneTree() {
  return g_useSceneTree;
}

void SetUseSceneTree(bool on) {
  g_useSceneTree = on;
}

void SetSceneTreeForceRefresh(bool on) {
  g_forceRefresh = on;
}

DrawableIndex::DrawableIndex()
    : tree_(std::make_unique<AabbTree>()),
      sceneTree_(std::make_unique<AabbTreeScene>(static_cast<std::int32_t>(kReserve))) {
  result_.reserve(kReserve);
  auxiliary_.reserve(kReserve);
  registry_.reserve(kReserve);
  tree_->SetOwner(this);
}

DrawableIndex::~DrawableIndex() = default;

void DrawableIndex::SetCuller(OcclusionCuller* culler) {
  culler_ = culler;
  sceneTree_->SetCuller(culler);
}

void DrawableIndex::InsertOrdered(DrawableNode* drawable) {
  if (DrawableNode* after = drawable->GetDrawAfter()) {
    auto it = std::find(registry_.begin(), registry_.end(), after);
    if (it != registry_.end()) {
      registry_.insert(it + 1, drawable);
      return;
    }
  }
  if (DrawableNode* before = drawable->GetDrawBefore()) {
    auto it = std::find(registry_.begin(), registry_.end(), before);
    if (it != registry_.end()) {
      registry_.insert(it, drawable);
      return;
    }
  }
  registry_.push_back(drawable);
}

bool DrawableIndex::Add(DrawableNode* drawable) {
  if (drawable == nullptr) return false;
  if (g_useSceneTree) return sceneTree_->Insert(drawable);
  if (!drawable->HasValidBounds()) return false;
  InsertOrdered(drawable);
  return tree_->Insert(drawable);
}

bool DrawableIndex::Remove(DrawableNode* drawable) {
  if (g_useSceneTree) return sceneTree_->Remove(drawable);
  auto it = std::find(registry_.begin(), registry_.end(), drawable);
  if (it == registry_.end()) return false;
  tree_->Remove(drawable);
  registry_.erase(it);
  return true;
}

void DrawableIndex::Update() {
  if (!g_useSceneTree) {
    tree_->Update();
    return;
  }
  sceneTree_->Update(g_forceRefresh);
}

const std::vector<DrawableNode*>& DrawableIndex::FromObjects(const std::vector<CullingObject*>& objects) {
  // Both trees hold only what this index filed: drawable nodes.
  result_.clear();
  result_.reserve(objects.size());
  for (CullingObject* o : objects) result_.push_back(static_cast<DrawableNode*>(o));
  return result_;
}

const std::vector<DrawableNode*>& DrawableIndex::Query(const Math::Matrix& viewProjection,
                                                       std::uint32_t mask) {
  if (g_useSceneTree) return FromObjects(sceneTree_->Query(viewProjection, mask));
  result_.clear();
  if (registry_.empty()) return result_;
  objects_.clear();
  objects_.reserve((registry_.size() + kResultGranule - 1) / kResultGranule * kResultGranule);
  if (culler_ != nullptr && culler_->GetUseOcclusion()) {
    objects_.assign(registry_.size(), nullptr);
    culler_->BeginCull(objects_.data(), objects_.size(), viewProjection);
    culler_->CullIndexNode(tree_->GetRoot(), mask);
    objects_.resize(culler_->CullDrawTags());
    return FromObjects(objects_);
  }
  ComputePlanes(viewProjection);
  tree_->Query(objects_, planes_, mask);
  return FromObjects(objects_);
}

const std::vector<DrawableNode*>& DrawableIndex::QueryByFlags(std::uint32_t mask) {
  if (g_useSceneTree) return FromObjects(sceneTree_->QueryMask(mask));
  result_.clear();
  for (DrawableNode* d : registry_)
    if (d->HasAllFlags(mask)) result_.push_back(d);
  return result_;
}

void DrawableIndex::DrawDebug() {
  if (g_useSceneTree)
    sceneTree_->DrawDebug();
  else
    tree_->DrawDebug();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
