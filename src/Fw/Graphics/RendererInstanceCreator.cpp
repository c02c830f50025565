#include "src/Fw/Graphics/RendererInstanceCreator.h"

#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Fw/Graphics/DrawableModelNode.h"
#include "src/Fw/Graphics/FrameworkDrawManager.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

namespace {

namespace Creator = Dw::Renderer::InstanceCreator;
using Dw::Renderer::FixedPool;
using Dw::SceneGraph::Resource::ResourceUid;

// The model object's solver as the renderer's instance creator asks it.
class CreatorSolverBridge final : public Creator::IReferenceSolver {
 public:
  explicit CreatorSolverBridge(SceneObject::IReferenceSolver* solver) : solver_(solver) {}
  ResourceNode* Solve(const ResourceUid& id, std::uint32_t type, const ResourceUid& contextId,
                      std::uint32_t contextKey) override {
    return solver_->Solve(id.bytes, type, contextId.bytes, contextKey);
  }

 private:
  SceneObject::IReferenceSolver* solver_;
};

}  // namespace

RendererInstanceCreator::~RendererInstanceCreator() {
  // A pool over a block this creator installed must not outlive the build.
  if (installed_) SetNodeBlock(nullptr, 0);
}

std::size_t RendererInstanceCreator::GetPartSize(ResourceNode* const* nodes, std::int32_t count) {
  if (nodes == nullptr || count <= 0) return 0;
  return Creator::EstimateInstanceBytes(nodes, count, nullptr);
}

std::size_t RendererInstanceCreator::GetWorkingSize(ResourceNode* const* nodes, std::int32_t count) {
  if (nodes == nullptr || count <= 0) return 0;
  return Creator::EstimateFinderBytes(nodes, count);
}

void RendererInstanceCreator::SetNodeBlock(void* block, std::size_t size) {
  if (block == nullptr) size = 0;
  installed_ = block != nullptr;
  // The framework draw manager owns the node-block records the renderer and
  // the scene graph allocate from; without one this creator keeps its own.
  if (Framework::Draw::FrameworkDrawManager* draw = Framework::Draw::FrameworkDrawManager::Instance()) {
    draw->SetNodeBlock(block, size);
    const Framework::Draw::FrameworkDrawManager::NodeAllocator& nodes = draw->GetRendererNodeAllocator();
    FixedPool::Install(reinterpret_cast<std::uint8_t*>(nodes.block), nodes.used, nodes.size);
    if (block == nullptr) FixedPool::Uninstall();
    return;
  }
  used_ = 0;
  if (block != nullptr)
    FixedPool::Install(static_cast<std::uint8_t*>(block), &used_, size);
  else
    FixedPool::Uninstall();
}

IModelNode* RendererInstanceCreator::Build(ResourceNode* const* nodes, std::int32_t count, bool composite,
                                           const char* name, IReferenceSolver* solver) {
  if (nodes == nullptr || count <= 0) return nullptr;
  CreatorSolverBridge bridge(solver);
  Creator::IReferenceSolver* asked = solver != nullptr ? &bridge : nullptr;
  Dw::Renderer::DrawableObject* drawable =
      composite ? Creator::CreateMerged(nodes, count, name, asked, &DrawableModelNode::Make)
                : Creator::Create(nodes, count, name, asked, &DrawableModelNode::Make);
  // Every drawable these builds make comes from the maker above.
  return static_cast<DrawableModelNode*>(drawable);
}

void RendererInstanceCreator::Finish(ResourceNode* const* nodes, std::int32_t count,
                                     IReferenceSolver* solver) {
  if (nodes == nullptr || count <= 0) return;
  CreatorSolverBridge bridge(solver);
  Creator::ReleaseSkeletonHierarchies(nodes, count, solver != nullptr ? &bridge : nullptr);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
