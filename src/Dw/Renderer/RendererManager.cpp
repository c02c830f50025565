#include "src/Dw/Renderer/RendererManager.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

RendererManager::~RendererManager() = default;

}  // namespace YORB::Ulka::Engine::Dw::Renderer
