#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Vfx/Vek/Graph/CurveHeader.h"
#include "src/Vfx/Vek/Graph/GraphType.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph::Testing {

// Records spawn requests; hands out one graph type.
class RecordingPlayer : public CurvePlayer {
 public:
  struct Spawn {
    unsigned buffer;
    std::int32_t ticks;
    void* data;
  };
  explicit RecordingPlayer(const GraphType* type = nullptr) : type_(type) {}
  const GraphType* GetCurveType() const override { return type_; }
  void RequestSpawn(unsigned bufferIndex, std::int32_t ticks, void* curveData) override {
    spawns.push_back({bufferIndex, ticks, curveData});
  }
  std::vector<Spawn> spawns;

 private:
  const GraphType* type_;
};

// One curve: its header and instance data in a 16-byte aligned block.
struct CurveBlock {
  alignas(16) std::byte bytes[256] = {};
  CurveHeader* Header() { return reinterpret_cast<CurveHeader*>(bytes); }
  RandomCurveHeader* RandomHeader() { return reinterpret_cast<RandomCurveHeader*>(bytes); }
  void* Data() { return Header()->Data(); }
  float Float(std::size_t offset) {
    float v;
    std::memcpy(&v, static_cast<std::byte*>(Data()) + offset, sizeof v);
    return v;
  }
  void SetFloat(std::size_t offset, float v) {
    std::memcpy(static_cast<std::byte*>(Data()) + offset, &v, sizeof v);
  }
  void Start(const GraphType& type, CurvePlayer* player, const void* firstKey, bool random = false) {
    if (random) {
      RandomHeader()->Initialize(player, 0, 1, static_cast<const std::byte*>(firstKey), nullptr,
                                 type.keyStride);
    } else {
      Header()->Initialize(player, 0, 1, static_cast<const std::byte*>(firstKey), nullptr, type.keyStride);
    }
  }
};

// Keys built as float words (with a polynomial header when asked).
inline std::vector<std::uint32_t> FloatWords(std::initializer_list<float> values) {
  std::vector<std::uint32_t> words;
  for (float v : values) {
    std::uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    words.push_back(w);
  }
  return words;
}
inline std::vector<std::uint32_t> PolynomialKey(int degree, int components,
                                                std::initializer_list<float> values) {
  std::vector<std::uint32_t> words{static_cast<std::uint32_t>(degree | (components << 8))};
  for (std::uint32_t w : FloatWords(values)) words.push_back(w);
  return words;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph::Testing
