#include "src/Dw/Renderer/Materials/MaterialCubeMap.h"

#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
constexpr int kCubeMapStandIn = 4;
}

void BindEnvironmentCubeMap(const DrawEnv& environment, int slot, int stage, const std::uint8_t* settings) {
  const TextureResourceNode* node = environment.GetCubeMap(slot);
  if (node == nullptr) {
    const RendererDefaultResources* defaults = RendererDefaultResources::GetCurrent();
    RenderInterface::GRC::SetTexture(
        stage, defaults != nullptr ? defaults->GetDefaultTexture(kCubeMapStandIn) : nullptr);
    return;
  }
  if (const TextureRecord* record = node->GetRecord()) record->Bind(stage, settings);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
