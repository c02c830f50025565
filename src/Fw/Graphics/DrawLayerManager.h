#pragma once

#include <cstdint>

#include "src/Fw/Base/RendererSeam.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::DrawLayer {

// One named layer of a caller's static table.
struct DrawLayerRecord {
  const char* name;
  std::int8_t group;  // enable group: bit (group mod 32) of the enable mask
  std::uint8_t id;    // layer id: reported as bit (id mod 32)
  std::uint8_t unused0[2];
  std::uint8_t switchAOff;
  std::uint8_t unused1[2];
  std::uint8_t switchB;
  std::uint8_t switchD;
  std::uint8_t switchC;
  std::uint8_t switchE;
  std::uint8_t unused2;
  void* layerObject;
  std::uint32_t viewMask;
};

struct DrawLayerRule {
  std::uint8_t b0, b1, b2, b3;
};

struct DrawLayerTable {
  std::int32_t layerCount;
  std::int32_t ruleCount;
  const DrawLayerRecord* const* layers;
  const DrawLayerRule* const* rules;
  std::uintptr_t word;  // handed back by GetTableWord, not read here
};

class IDrawLayerManager {
 public:
  virtual ~IDrawLayerManager() = default;
  virtual void Initialize(const DrawLayerTable* table, IDrawManager* drawManager) = 0;
  virtual bool Update(std::uint32_t viewMask, std::uint32_t* layerBits) = 0;
  virtual std::uintptr_t GetTableWord() const = 0;
  virtual std::int32_t FindLayer(const char* name) const = 0;
  virtual const DrawLayerRecord* GetLayerRecord(std::int32_t index) const = 0;
  virtual std::int32_t GetLayerCount() const = 0;
  virtual const DrawLayerRule* GetLayerRule(std::int32_t index) const = 0;
  virtual std::int32_t GetActiveItemCount() const = 0;
  virtual void SetGroupEnabled(std::int32_t group, std::int32_t flag) = 0;
  virtual bool IsGroupEnabled(std::int32_t group) const = 0;
};

// Turns a static layer table into the draw manager's layers and decides per
// view which of them take part.
class DrawLayerManager : public IDrawLayerManager, public Memory::Object {
 public:
  DrawLayerManager() = default;
  DrawLayerManager(const DrawLayerManager&) = delete;
  DrawLayerManager& operator=(const DrawLayerManager&) = delete;

  void Initialize(const DrawLayerTable* table, IDrawManager* drawManager) override;
  bool Update(std::uint32_t viewMask, std::uint32_t* layerBits) override;
  std::uintptr_t GetTableWord() const override { return table_ != nullptr ? table_->word : 0; }
  std::int32_t FindLayer(const char* name) const override;
  const DrawLayerRecord* GetLayerRecord(std::int32_t index) const override;
  std::int32_t GetLayerCount() const override { return table_ != nullptr ? table_->layerCount : 0; }
  const DrawLayerRule* GetLayerRule(std::int32_t index) const override;
  std::int32_t GetActiveItemCount() const override { return activeItems_; }
  void SetGroupEnabled(std::int32_t group, std::int32_t flag) override;
  bool IsGroupEnabled(std::int32_t group) const override;

 private:
  const DrawLayerTable* table_ = nullptr;
  IDrawManager* drawManager_ = nullptr;
  std::int32_t activeItems_ = 0;
  std::uint32_t enableMask_ = ~0u;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::DrawLayer
