#include "Application/Scene/World/WorldDrawLayers.h"

namespace Application::Scene::World {

namespace {

using YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerRecord;
using YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerRule;
using YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerTable;

constexpr std::uint32_t kSelectionMask = 1;

// name, selection index 0, layer number, switch A, the two Booleans that are
// 1 for every layer, switches B, D, C, E (in the record's field order), draw
// hook, selection mask.
constexpr DrawLayerRecord Layer(const char* name, std::uint8_t number, std::uint8_t a, std::uint8_t b,
                                std::uint8_t c, std::uint8_t d, std::uint8_t e) {
  return DrawLayerRecord{name, 0, number, {0, 0}, a, {1, 1}, b, d, c, e, 0, nullptr, kSelectionMask};
}

const DrawLayerRecord kLayers[kWorldLayerCount] = {
    Layer("SKY", 0, 0, 0, 0, 0, 0),    Layer("WTR", 1, 0, 0, 0, 0, 0), Layer("BGLOW", 2, 0, 1, 0, 0, 0),
    Layer("EFFLOW", 3, 0, 0, 0, 0, 0), Layer("BG", 4, 0, 1, 1, 1, 0),  Layer("CHR", 5, 0, 0, 1, 1, 1),
    Layer("WATER", 6, 0, 0, 1, 1, 0),  Layer("EFF", 7, 0, 0, 0, 1, 0), Layer("EFFCAM", 8, 0, 0, 0, 1, 0),
};

const DrawLayerRule kRules[kWorldLayerCount] = {
    {9, 8, 2, 1}, {9, 8, 3, 0}, {9, 8, 2, 1}, {9, 8, 0, 0}, {9, 8, 2, 1},
    {9, 8, 0, 0}, {9, 8, 2, 1}, {9, 8, 0, 0}, {9, 8, 0, 0},
};

const DrawLayerRecord* const kLayerList[kWorldLayerCount] = {&kLayers[0], &kLayers[1], &kLayers[2],
                                                             &kLayers[3], &kLayers[4], &kLayers[5],
                                                             &kLayers[6], &kLayers[7], &kLayers[8]};
const DrawLayerRule* const kRuleList[kWorldLayerCount] = {&kRules[0], &kRules[1], &kRules[2],
                                                          &kRules[3], &kRules[4], &kRules[5],
                                                          &kRules[6], &kRules[7], &kRules[8]};

const DrawLayerTable kTable{kWorldLayerCount, kWorldLayerCount, kLayerList, kRuleList, 0};

}  // namespace

const DrawLayerTable& GetWorldDrawLayerTable() {
  return kTable;
}

WorldDrawLayerTable::WorldDrawLayerTable(void* backgroundDrawHook) : table_(kTable) {
  for (std::int32_t i = 0; i < kWorldLayerCount; ++i) {
    records_[i] = kLayers[i];
    list_[i] = &records_[i];
  }
  records_[kBackgroundLayer].layerObject = backgroundDrawHook;
  table_.layers = list_;
}

}  // namespace Application::Scene::World
