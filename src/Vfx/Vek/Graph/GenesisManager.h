#pragma once

#include <cstdint>
#include <memory>

#include "src/Vfx/Vek/Graph/AnimationPlayer.h"
#include "src/Vfx/Vek/Graph/GenesisBuffer.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

// An effect's chains: [0] in the ring buffer, [1] in the sure buffer.
struct GenesisChains {
  GenesisList lists[2];
};

// Owns the context's two spawn-request buffers.
class GenesisManager {
 public:
  static constexpr int kBufferCount = 2;
  static constexpr std::uint32_t kDefaultRingSize = 4096;
  static constexpr std::uint32_t kDefaultSureSize = 1024;

  struct Iterator {
    int buffer = kBufferCount;  // kBufferCount: at the end
    std::int16_t index = -1;
  };

  GenesisManager(std::uint32_t ringSize, std::uint32_t sureSize);
  GenesisManager(const GenesisManager&) = delete;
  GenesisManager& operator=(const GenesisManager&) = delete;

  IGenesisBuffer* GetBuffer(int index) const {
    return index >= 0 && index < kBufferCount ? buffers_[index] : nullptr;
  }
  int GetBufferCount() const { return kBufferCount; }

  void ResetBuffers();
  bool RequestSpawn(unsigned bufferIndex, GenesisChains& chains, std::int32_t ticks, void* curveData);

  Iterator Begin(const GenesisChains& chains) const;
  // The current entry (null at the end); moves on.
  GenesisEntry* Next(const GenesisChains& chains, Iterator& it) const;
  IGenesisBuffer* OwnerOf(const GenesisEntry* entry) const;
  int IndexOfBuffer(const IGenesisBuffer* buffer) const;
  void Remove(GenesisChains& chains, GenesisEntry* entry);
  // Empties both chains; their entries no longer name them.
  void ResetChains(GenesisChains& chains);
  static bool HasRequests(const GenesisChains& chains) {
    return chains.lists[0].head >= 0 || chains.lists[1].head >= 0;
  }

 private:
  BaseGenesisBuffer* Base(int index) const {
    return index == 0 ? static_cast<BaseGenesisBuffer*>(ring_.get()) : sure_.get();
  }

  std::unique_ptr<RingGenesisBuffer> ring_;
  std::unique_ptr<SureGenesisBuffer> sure_;
  IGenesisBuffer* buffers_[kBufferCount];
};

// The spawn target of one effect's players: the manager and that effect's
// chains.
class GenesisSpawnTarget : public ISpawnTarget {
 public:
  GenesisSpawnTarget(GenesisManager& manager, GenesisChains& chains) : manager_(manager), chains_(chains) {}
  void RequestSpawn(unsigned bufferIndex, std::int32_t ticks, void* curveData) override {
    manager_.RequestSpawn(bufferIndex, chains_, ticks, curveData);
  }

 private:
  GenesisManager& manager_;
  GenesisChains& chains_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
