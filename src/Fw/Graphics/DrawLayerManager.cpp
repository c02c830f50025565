#include "src/Fw/Graphics/DrawLayerManager.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::DrawLayer {

namespace {
constexpr std::uint32_t kBitMask = 31;
constexpr std::int32_t kRecordIndexMask = 0xFF;
std::uint32_t Bit(std::int32_t n) {
  return 1u << (static_cast<std::uint32_t>(n) & kBitMask);
}
}  // namespace

void DrawLayerManager::Initialize(const DrawLayerTable* table, IDrawManager* drawManager) {
  table_ = table;
  drawManager_ = drawManager;
  activeItems_ = 0;
  enableMask_ = ~0u;
  if (drawManager_ == nullptr || table_ == nullptr) return;
  drawManager_->ClearLayers();
  for (std::int32_t i = 0; i < table_->ruleCount; ++i) {
    const DrawLayerRule& r = *table_->rules[i];
    drawManager_->AddRule(r.b1, r.b0, r.b2, r.b3);
  }
  for (std::int32_t i = 0; i < table_->layerCount; ++i) {
    const DrawLayerRecord& record = *table_->layers[i];
    drawManager_->AddLayer(record.name, record.id);
    if (i >= drawManager_->GetLayerCount()) continue;
    IDrawManager::LayerSwitches s;
    s.a = record.switchAOff == 0;
    s.b = record.switchB != 0;
    s.c = record.switchC != 0;
    s.d = record.switchD != 0;
    s.e = record.switchE != 0;
    s.layerObject = record.layerObject;
    drawManager_->SetLayerSwitches(i, s);
  }
}

bool DrawLayerManager::Update(std::uint32_t viewMask, std::uint32_t* layerBits) {
  activeItems_ = 0;
  std::uint32_t bits = 0;
  bool result = false;
  const std::int32_t count = GetLayerCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const DrawLayerRecord& record = *table_->layers[i];
    const bool takesPart = (record.viewMask & viewMask) != 0 && IsGroupEnabled(record.group);
    if (takesPart) {
      bits |= Bit(record.id);
      result = true;
    }
    // The layer made from this record (Initialize made layer i from record i)
    // follows the record; the group byte names an enable group, not a layer.
    if (drawManager_ != nullptr && i < drawManager_->GetLayerCount())
      drawManager_->SetLayerActive(i, takesPart);
  }
  if (layerBits != nullptr) *layerBits = bits;
  if (result && drawManager_ != nullptr) {
    activeItems_ = drawManager_->CountActiveItems();
    if (activeItems_ < 1) result = false;
  }
  return result;
}

std::int32_t DrawLayerManager::FindLayer(const char* name) const {
  return drawManager_ != nullptr ? drawManager_->FindLayer(name) : -1;
}

const DrawLayerRecord* DrawLayerManager::GetLayerRecord(std::int32_t index) const {
  index &= kRecordIndexMask;
  if (table_ == nullptr || index >= table_->layerCount) return nullptr;
  return table_->layers[index];
}

const DrawLayerRule* DrawLayerManager::GetLayerRule(std::int32_t index) const {
  const DrawLayerRecord* record = GetLayerRecord(index);
  if (record == nullptr || record->id >= table_->ruleCount) return nullptr;
  return table_->rules[record->id];
}

void DrawLayerManager::SetGroupEnabled(std::int32_t group, std::int32_t flag) {
  if (flag == 1)
    enableMask_ |= Bit(group);
  else
    enableMask_ &= ~Bit(group);
}

bool DrawLayerManager::IsGroupEnabled(std::int32_t group) const {
  return (enableMask_ & Bit(group)) != 0;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::DrawLayer
