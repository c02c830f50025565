#pragma once

// The scene world's draw layers: nine named layers with their switches and
// the nine four-byte rules that the draw layer manager hands the renderer.

#include <cstdint>

#include "src/Fw/Graphics/DrawLayerManager.h"

namespace Application::Scene::World {

inline constexpr std::int32_t kWorldLayerCount = 9;

// The table the world installs; layer i of the table is layer number i. The
// "BG" layer's draw hook (the occlusion-query pass) is empty until that pass
// exists.
const YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerTable& GetWorldDrawLayerTable();

}  // namespace Application::Scene::World
