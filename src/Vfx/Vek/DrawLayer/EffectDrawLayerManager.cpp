#include "src/Vfx/Vek/DrawLayer/EffectDrawLayerManager.h"

#include <cstring>
#include <new>

#include "src/Vfx/Common/Io/Printer.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Vek::DrawLayer {

namespace {

constexpr std::int32_t kLayerCategory = 1;
constexpr std::uint32_t kLayerAlignment = 16;
constexpr std::uint8_t kDefaultIndex = 255;
constexpr std::uint8_t kNoPriorityBit = 8;
constexpr std::uint8_t kFullShift = 31;

std::uint32_t CountOf(std::uint8_t shift) {
  return shift == kFullShift || shift > kFullShift ? 1u : (1u << shift);
}

}  // namespace

DrawLayerRecord::DrawLayerRecord() {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  counts[0] = 1;
  counts[1] = 1;
}

void DrawLayerRecord::Fill(std::uint8_t layerIndex, const WorldLayerInfo& world) {
  index = layerIndex;
  information = world.information;
  priorityBit = kNoPriorityBit;
  for (std::uint8_t bit = 0; bit < 8; ++bit) {
    if ((world.bitField & (1u << bit)) != 0) {
      priorityBit = bit;
      break;
    }
  }
  exclusive = world.flags[0] != 0 ? 1 : 0;
  flagB = world.flags[1] != 0 ? 1 : 0;
  flagC = world.flags[2] != 0 ? 1 : 0;
  for (int i = 0; i < 3; ++i) counts[i] = CountOf(world.sizeShifts[i]);
  defaultOrder = world.defaultOrder;
  width = DrawLayerManager::kWidth;
  height = DrawLayerManager::kHeight;
}

DrawLayerManager::~DrawLayerManager() {
  Free();
}

void DrawLayerManager::Free() {
  if (layers_ == nullptr) return;
  for (std::int32_t i = 0; i <= layerCount_; ++i) layers_[i].~DrawLayerRecord();
  Common::Memory::VfxFree(layers_);
  layers_ = nullptr;
  layerCount_ = 0;
}

bool DrawLayerManager::Initialize(const WorldLayerInfo* worldLayers, std::int32_t count) {
  Free();
  if (count < 0 || count > kMaxLayers || (count > 0 && worldLayers == nullptr)) {
    Common::Io::Warning(Common::Io::GetPrinter(),
                        "DrawLayerManager: the world has %d draw layers; effects address at most %d", count,
                        kMaxLayers);
    return false;
  }
  const auto records = static_cast<std::size_t>(count) + 1;
  void* block =
      Common::Memory::VfxAllocate(sizeof(DrawLayerRecord) * records, kLayerCategory, kLayerAlignment);
  if (block == nullptr) return false;
  layers_ = static_cast<DrawLayerRecord*>(block);
  layerCount_ = count;
  const WorldLayerInfo* effects = nullptr;
  for (std::int32_t i = 0; i < count; ++i) {
    new (&layers_[i]) DrawLayerRecord();
    layers_[i].Fill(static_cast<std::uint8_t>(i), worldLayers[i]);
    if (effects == nullptr && worldLayers[i].name != nullptr &&
        std::strcmp(worldLayers[i].name, kDefaultLayerName) == 0)
      effects = &worldLayers[i];
  }
  DrawLayerRecord* last = new (&layers_[count]) DrawLayerRecord();
  if (effects != nullptr) last->Fill(kDefaultIndex, *effects);
  last->index = kDefaultIndex;
  last->isDefault = 1;
  return true;
}

const DrawLayerRecord* DrawLayerManager::GetLayer(std::int8_t index) const {
  if (layers_ == nullptr) return nullptr;
  if (index == -1) return &layers_[layerCount_];
  if (index < 0 || index >= layerCount_) return nullptr;
  return &layers_[index];
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::DrawLayer
