#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Vfx/Vek/Graph/GraphType.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

// A curve of a graph as the effect resource holds it.
struct GraphCurve {
  const std::byte* const* keyBlock;  // the word that holds the key block's address
  const std::int32_t* keyTimes;      // key start times in ticks
  std::uint16_t keyCount;
};

// A graph definition of the effect resource.
struct GraphDefinition {
  std::uint16_t typeCode;
  std::uint8_t wrapMode;
  const GraphCurve* curves;
  std::uint16_t curveCount;
};

// Bytes of one curve (header and instance data); alignment is set to 16.
std::uint32_t CurveDataSize(bool random, const GraphType& type, const GraphCurve& curve,
                            std::uint32_t& alignment);
std::uint16_t KeyStride(const GraphType& type, const GraphCurve& curve);
// A polynomial key's header (degree, component count) and the stride it
// gives: 0 for a degree above 2 or a count outside 1 to 4.
inline constexpr std::size_t kPolynomialKeyHeaderSize = 4;
std::uint16_t PolynomialKeyStride(const std::uint8_t* keyHeader);
// Bytes of a graph's data block up to the end of its last curve.
std::uint32_t PlayerDataSize(bool random, const GraphType& type, const GraphDefinition& graph);

// The layout of one graph's curves inside a unit's instance block.
struct PlayerDefinition {
  const GraphDefinition* graph;
  std::uint8_t relocatable;
  const GraphType* type;
  std::uint32_t random;
  std::uint32_t dataSize;          // a multiple of 16
  std::uint32_t firstCurveOffset;  // curve 0's header in the data block
  std::uint32_t dataOffset;        // the data block in the unit's instance block
  std::uint16_t* keyStrides;       // one per curve
  std::int16_t* curveSteps;        // header to next header (last: to the block end)
  std::uint8_t wrapMode;           // 0 or 1

  // Fills keyStrides and curveSteps (graph->curveCount entries each).
  PlayerDefinition(const GraphDefinition* graphDefinition, const GraphType* graphType, std::uint32_t offset,
                   std::uint16_t* strides, std::int16_t* steps, bool randomGraph);
  std::uint32_t CurveOffset(unsigned index) const;
  std::uint16_t CurveCount() const { return graph->curveCount; }
  void Relocate(std::ptrdiff_t delta);
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
