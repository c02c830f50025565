// The draw manager's skinning pass: before the draws, every model drawable
// recomputes its joints from its world matrix.

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

void DrawManager::UpdateSkinning() {
  for (std::int32_t i = 0; i < GetLayerCount(); ++i) {
    DrawLayer* layer = GetLayer(i);
    if (layer == nullptr) continue;
    for (DrawableNode* node : layer->index.GetRegistry()) {
      if (auto* object = dynamic_cast<DrawableObject*>(node)) object->UpdateSkeletonJoints();
    }
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
