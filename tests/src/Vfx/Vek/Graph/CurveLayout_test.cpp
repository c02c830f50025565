#include <gtest/gtest.h>

#include <vector>

#include "src/Vfx/Vek/Graph/CurveHeader.h"
#include "src/Vfx/Vek/Graph/CurveLayout.h"
#include "tests/src/Vfx/Vek/Graph/CurveTestSupport.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
namespace {

using Testing::PolynomialKey;

std::size_t R16(std::size_t n) {
  return (n + 15) / 16 * 16;
}
const std::size_t kP = sizeof(void*);

TEST(CurveLayout, HeaderSizesFollowThePointerWidth) {
  // 32 and 48 bytes with 4-byte pointers.
  // Five pointers and 16 bytes of smaller fields, padded to 16.
  EXPECT_EQ(kCurveHeaderSize, R16(4 * kP + 16 + (kP == 8 ? 8 : 0)));
  EXPECT_EQ(kRandomCurveHeaderSize, R16(sizeof(CurveHeader) + 3 * kP));
  if (kP == 4) {
    EXPECT_EQ(kCurveHeaderSize, 32u);
    EXPECT_EQ(kRandomCurveHeaderSize, 48u);
  }
}

TEST(CurveLayout, ThreeImmediateCurvesPackAt16) {
  const std::byte* keyBlock = nullptr;
  const GraphCurve curves[3] = {{&keyBlock, nullptr, 1}, {&keyBlock, nullptr, 1}, {&keyBlock, nullptr, 1}};
  const GraphDefinition graph{0x01, 5, curves, 3};
  const GraphType& type = StandardGraphTypes[0x01];
  std::uint16_t strides[3];
  std::int16_t steps[3];
  const PlayerDefinition def(&graph, &type, 64, strides, steps, false);
  const std::size_t size = kCurveHeaderSize + type.instanceSizeCopy;  // 44 with 4-byte pointers
  std::size_t t = 3 * kP, end = 0;
  std::vector<std::size_t> starts;
  for (int i = 0; i < 3; ++i) {
    starts.push_back(R16(t));
    t = end = R16(t) + size;
  }
  EXPECT_EQ(def.firstCurveOffset, starts[0]);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(def.CurveOffset(i), starts[i]) << i;
  EXPECT_EQ(def.dataSize, R16(end));
  EXPECT_EQ(PlayerDataSize(false, type, graph), end);
  EXPECT_EQ(static_cast<std::size_t>(steps[2]), size + (R16(end) - end));
  EXPECT_EQ(def.wrapMode, 0);  // 5 is not a wrap mode
  EXPECT_EQ(strides[0], 4);
  if (kP == 4) {
    EXPECT_EQ(def.dataSize, 160u);
    EXPECT_EQ(PlayerDataSize(false, type, graph), 156u);
  }
}

TEST(CurveLayout, PolynomialSizesAndStridesComeFromTheFirstKey) {
  struct Case {
    int degree, components;
    std::uint16_t stride;
  } strides[] = {{0, 1, 8}, {1, 2, 20}, {2, 4, 52}, {2, 3, 40}, {3, 1, 0}, {1, 0, 0}, {1, 5, 0}};
  for (const Case& c : strides) {
    const auto key = PolynomialKey(c.degree, c.components, {});
    const auto* block = reinterpret_cast<const std::byte*>(key.data());
    const GraphCurve curve{&block, nullptr, 1};
    EXPECT_EQ(KeyStride(StandardGraphTypes[0x34], curve), c.stride) << c.degree << "/" << c.components;
  }
  const auto key = PolynomialKey(1, 4, {});
  const auto* block = reinterpret_cast<const std::byte*>(key.data());
  const GraphCurve curve{&block, nullptr, 1};
  std::uint32_t alignment = 0;
  // 48 + 80 = 128 with 4-byte pointers: the data part is 32 + 8 * 4 + owner.
  EXPECT_EQ(CurveDataSize(true, RandomGraphTypes[0x34], curve, alignment),
            kRandomCurveHeaderSize + R16(32 + 32 + kP));
  EXPECT_EQ(alignment, 16u);
  if (kP == 4) EXPECT_EQ(CurveDataSize(true, RandomGraphTypes[0x34], curve, alignment), 128u);
  // Every instance fits its data: value, owner word and carried offset.
  EXPECT_GE(R16(32 + 32 + kP), 16 + kP + 16);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
