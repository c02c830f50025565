#include "src/Vfx/Vek/Graph/CurveLayout.h"

#include "src/Vfx/Vek/Graph/CurveHeader.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

namespace {

constexpr std::uint32_t kLayoutAlignment = 16;
constexpr std::uint32_t kPolynomialKeyHeader = 4;
constexpr int kMaxPolynomialDegree = 2;
constexpr int kMaxComponents = 4;

const std::uint8_t* FirstKey(const GraphCurve& curve) {
  return curve.keyBlock != nullptr ? reinterpret_cast<const std::uint8_t*>(*curve.keyBlock) : nullptr;
}

// Room for the value and carried offset (8 bytes per component) plus the
// owner word, over a base that depends on the element.
std::uint32_t PolynomialInstanceSize(const GraphType& type, const GraphCurve& curve) {
  const std::uint8_t* key = FirstKey(curve);
  const std::uint32_t components = key != nullptr ? key[1] : 0;
  std::uint32_t base = 0;
  switch (ElementOf(type.code)) {
    case GraphElement::Float32:
      base = 8;
      break;
    case GraphElement::Float32X2:
    case GraphElement::Float32X3:
      base = 16;
      break;
    case GraphElement::Float32X4:
      base = 32;
      break;
    case GraphElement::Genesis:
      base = 12;
      break;
    default:
      break;
  }
  return static_cast<std::uint32_t>(RoundUp16(base + 8 * components + kOwnerWordSize));
}

}  // namespace

std::uint32_t CurveDataSize(bool random, const GraphType& type, const GraphCurve& curve,
                            std::uint32_t& alignment) {
  alignment = kLayoutAlignment;
  const auto header = static_cast<std::uint32_t>(random ? kRandomCurveHeaderSize : kCurveHeaderSize);
  std::uint32_t data = type.instanceSizeCopy;
  if ((type.flags & kGraphFlagSizeFromKey) != 0)
    data = KindOf(type.code) == GraphKind::Polynomial ? PolynomialInstanceSize(type, curve) : 0;
  return header + data;
}

std::uint16_t KeyStride(const GraphType& type, const GraphCurve& curve) {
  if ((type.flags & kGraphFlagStrideFromKey) == 0) return type.keyStride;
  if (KindOf(type.code) != GraphKind::Polynomial) return 0;
  const std::uint8_t* key = FirstKey(curve);
  if (key == nullptr) return 0;
  return PolynomialKeyStride(key);
}

std::uint16_t PolynomialKeyStride(const std::uint8_t* keyHeader) {
  const int degree = keyHeader[0];
  const int components = keyHeader[1];
  if (degree > kMaxPolynomialDegree || components < 1 || components > kMaxComponents) return 0;
  return static_cast<std::uint16_t>(kPolynomialKeyHeader + 4 * (degree + 1) * components);
}

std::uint32_t PlayerDataSize(bool random, const GraphType& type, const GraphDefinition& graph) {
  if (graph.curveCount == 0) return 0;
  auto t = static_cast<std::uint32_t>(kCurveSlotSize * graph.curveCount);
  for (unsigned i = 0; i < graph.curveCount; ++i) {
    std::uint32_t alignment = 0;
    t = static_cast<std::uint32_t>(RoundUp16(t)) + CurveDataSize(random, type, graph.curves[i], alignment);
  }
  return t;
}

PlayerDefinition::PlayerDefinition(const GraphDefinition* graphDefinition, const GraphType* graphType,
                                   std::uint32_t offset, std::uint16_t* strides, std::int16_t* steps,
                                   bool randomGraph)
    : graph(graphDefinition),
      relocatable(1),
      type(graphType),
      random(randomGraph ? 1u : 0u),
      dataSize(0),
      firstCurveOffset(0),
      dataOffset(offset),
      keyStrides(strides),
      curveSteps(steps),
      wrapMode(graphDefinition->wrapMode >= 2 ? 0 : graphDefinition->wrapMode) {
  const unsigned n = graph->curveCount;
  if (n == 0) return;
  for (unsigned i = 0; i < n; ++i) keyStrides[i] = KeyStride(*type, graph->curves[i]);
  auto t = static_cast<std::uint32_t>(kCurveSlotSize * n);
  std::uint32_t end = 0;
  for (unsigned i = 0; i < n; ++i) {
    std::uint32_t alignment = 0;
    const std::uint32_t size = CurveDataSize(randomGraph, *type, graph->curves[i], alignment);
    const auto start = static_cast<std::uint32_t>(RoundUp16(t));
    curveSteps[i] = static_cast<std::int16_t>(size);
    if (i == 0) {
      firstCurveOffset = start;
    } else {
      curveSteps[i - 1] = static_cast<std::int16_t>(curveSteps[i - 1] + (start - end));
    }
    t = end = start + size;
  }
  dataSize = static_cast<std::uint32_t>(RoundUp16(end));
  curveSteps[n - 1] = static_cast<std::int16_t>(curveSteps[n - 1] + (dataSize - end));
}

std::uint32_t PlayerDefinition::CurveOffset(unsigned index) const {
  std::uint32_t offset = firstCurveOffset;
  for (unsigned i = 0; i < index; ++i) offset += static_cast<std::uint32_t>(curveSteps[i]);
  return offset;
}

void PlayerDefinition::Relocate(std::ptrdiff_t delta) {
  if (relocatable != 0)
    graph = reinterpret_cast<const GraphDefinition*>(reinterpret_cast<const std::byte*>(graph) + delta);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
