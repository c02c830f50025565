#pragma once

// The scene world's draw layers: nine named layers with their switches and
// the nine four-byte rules that the draw layer manager hands the renderer.

#include <cstdint>

#include "src/Fw/Graphics/DrawLayerManager.h"

namespace Application::Scene::World {

inline constexpr std::int32_t kWorldLayerCount = 9;

// The table the world installs, without draw hooks; layer i of the table is
// layer number i.
const YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerTable& GetWorldDrawLayerTable();

// A world's own copy of the table, with the "BG" layer's draw hook (the
// occlusion-query pass the renderer runs while it draws that layer; null:
// none).
class WorldDrawLayerTable {
 public:
  using DrawLayerRecord = YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerRecord;
  using DrawLayerTable = YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerTable;
  static constexpr std::int32_t kBackgroundLayer = 4;

  explicit WorldDrawLayerTable(void* backgroundDrawHook);
  WorldDrawLayerTable(const WorldDrawLayerTable&) = delete;
  WorldDrawLayerTable& operator=(const WorldDrawLayerTable&) = delete;

  const DrawLayerTable& Get() const { return table_; }

 private:
  DrawLayerRecord records_[kWorldLayerCount];
  const DrawLayerRecord* list_[kWorldLayerCount];
  DrawLayerTable table_;
};

}  // namespace Application::Scene::World
