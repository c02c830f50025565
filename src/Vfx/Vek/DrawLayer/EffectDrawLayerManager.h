#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Vek::DrawLayer {

// What the effects engine reads of one layer of the world's draw-layer table;
// the engine adapter fills these from the world's records.
struct WorldLayerInfo {
  const char* name;
  std::uint8_t information;
  std::uint8_t bitField;       // the lowest set bit of bits 0-7 is the priority bit
  std::uint8_t flags[3];       // exclusive, then two further switches
  std::uint8_t sizeShifts[3];  // each count is 2 to this power (31 gives 1)
  std::uint8_t defaultOrder;
};

struct DrawLayerRecord {
  std::uint8_t index;  // 255 for the default layer
  std::uint8_t information;
  std::uint8_t priorityBit;  // 8 when no bit is set
  std::uint8_t exclusive;
  std::uint8_t flagB;
  std::uint8_t flagC;
  std::uint8_t isDefault;
  std::uint32_t counts[3];  // the second: slots; the third: orders of unit entries
  std::uint8_t defaultOrder;
  std::uint32_t width;
  std::uint32_t height;

  DrawLayerRecord();
  void Fill(std::uint8_t layerIndex, const WorldLayerInfo& world);
};

// The draw layers of the world as the effects engine places units in them,
// with the world's layer named "EFF" once more as the default layer (byte
// index 255).
class DrawLayerManager {
 public:
  static constexpr std::int32_t kMaxLayers = 128;  // indices are signed bytes
  static constexpr std::uint32_t kWidth = 1280;
  static constexpr std::uint32_t kHeight = 720;
  static constexpr const char* kDefaultLayerName = "EFF";

  DrawLayerManager() = default;
  ~DrawLayerManager();
  DrawLayerManager(const DrawLayerManager&) = delete;
  DrawLayerManager& operator=(const DrawLayerManager&) = delete;

  // False (with a printed message, and no layers) for a world of more than
  // 128 layers, which signed-byte indices cannot address, or without memory.
  bool Initialize(const WorldLayerInfo* worldLayers, std::int32_t count);
  // 0 to 127: that layer; -1: the default layer; null otherwise.
  const DrawLayerRecord* GetLayer(std::int8_t index) const;
  std::int32_t GetLayerCount() const { return layerCount_; }

 private:
  void Free();

  DrawLayerRecord* layers_ = nullptr;
  std::int32_t layerCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::DrawLayer
