#include "src/Vfx/Vek/Graph/GenesisManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

GenesisManager::GenesisManager(std::uint32_t ringSize, std::uint32_t sureSize)
    : ring_(std::make_unique<RingGenesisBuffer>(this, ringSize)),
      sure_(std::make_unique<SureGenesisBuffer>(this, sureSize)),
      buffers_{ring_.get(), sure_.get()} {}

void GenesisManager::ResetBuffers() {
  for (IGenesisBuffer* buffer : buffers_) buffer->EndFrame();
}

bool GenesisManager::RequestSpawn(unsigned bufferIndex, GenesisChains& chains, std::int32_t ticks,
                                  void* curveData) {
  if (bufferIndex >= static_cast<unsigned>(kBufferCount)) return false;
  return buffers_[bufferIndex]->AddEntry(chains.lists[bufferIndex], ticks, curveData);
}

GenesisManager::Iterator GenesisManager::Begin(const GenesisChains& chains) const {
  for (int b = 0; b < kBufferCount; ++b)
    if (chains.lists[b].head >= 0) return Iterator{b, chains.lists[b].head};
  return Iterator{};
}

GenesisEntry* GenesisManager::Next(const GenesisChains& chains, Iterator& it) const {
  if (it.buffer >= kBufferCount || it.index < 0) return nullptr;
  GenesisEntry* entry = Base(it.buffer)->GetEntry(static_cast<std::uint32_t>(it.index));
  if (entry == nullptr) {
    it = Iterator{};
    return nullptr;
  }
  it.index = entry->next;
  while (it.index < 0 && ++it.buffer < kBufferCount) it.index = chains.lists[it.buffer].head;
  return entry;
}

IGenesisBuffer* GenesisManager::OwnerOf(const GenesisEntry* entry) const {
  for (IGenesisBuffer* buffer : buffers_)
    if (buffer->IndexOf(entry) != IGenesisBuffer::kNoIndex) return buffer;
  return nullptr;
}

int GenesisManager::IndexOfBuffer(const IGenesisBuffer* buffer) const {
  for (int b = 0; b < kBufferCount; ++b)
    if (buffers_[b] == buffer) return b;
  return -1;
}

void GenesisManager::Remove(GenesisChains& chains, GenesisEntry* entry) {
  const int b = IndexOfBuffer(OwnerOf(entry));
  if (b < 0) return;
  BaseGenesisBuffer* buffer = Base(b);
  const std::uint16_t index = buffer->IndexOf(entry);
  if (entry->list == &chains.lists[b]) buffer->Unlink(index);
}

void GenesisManager::ResetChains(GenesisChains& chains) {
  for (int b = 0; b < kBufferCount; ++b) Base(b)->Detach(chains.lists[b]);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
