#include "src/Dw/SceneGraph/BindResourceNode.h"

#include "src/Dw/SceneGraph/ResourceAsyncManager.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

bool BindResourceNode::JoinBinding() {
  ResourceAsyncManager* manager = ResourceAsyncManager::GetInstance();
  if (manager != nullptr && manager->AddToChain(this)) return true;
  return ResourceAsyncManager::WaitUntilBound(this);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
