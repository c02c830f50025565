#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "src/Vfx/Vek/Graph/GraphType.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
namespace {

TEST(GraphTypeRegistry, CodesEqualIndicesAndEmptySlotsAreNone) {
  for (bool random : {false, true}) {
    const GraphTypeTable& table = random ? RandomGraphTypes : StandardGraphTypes;
    int used = 0;
    for (unsigned i = 0; i < kGraphTypeCount; ++i) {
      const GraphType& type = table[i];
      ASSERT_NE(type.name, nullptr);
      if (type.IsEmpty()) {
        EXPECT_STREQ(type.name, "...none") << i;
        EXPECT_EQ(FindGraphType(random, i), nullptr);
        continue;
      }
      ++used;
      EXPECT_EQ(type.code, i);
      EXPECT_EQ(type.keyStride, type.keySize) << type.name;
      EXPECT_EQ(type.instanceSize, type.instanceSizeCopy) << type.name;
      const std::string name = type.name;
      EXPECT_EQ(name.rfind(random ? "Random" : "Standard", 0), 0u) << name;
      const bool genesis = (type.flags & kGraphFlagGenesis) == kGraphFlagGenesis;
      EXPECT_EQ(genesis, name.find("Genesis") != std::string::npos) << name;
      EXPECT_EQ((type.flags & kGraphFlagSureGenesis) != 0, name.find("SureGenesis") != std::string::npos)
          << name;
      EXPECT_EQ((type.flags & 0x03) != 0, KindOf(type.code) == GraphKind::Polynomial) << name;
    }
    EXPECT_EQ(used, random ? 24 : 25);
  }
  EXPECT_TRUE(RandomGraphTypes[0].IsEmpty());
  EXPECT_STREQ(StandardGraphTypes[0].name, "StandardImmediateObjectRef");
  EXPECT_EQ(FindGraphType(false, 64), nullptr);
  EXPECT_EQ(FindGraphType(false, 0x07), nullptr);
  EXPECT_STREQ(FindGraphType(false, 0x24)->name, "StandardParabolicalFloat32X4");
}

TEST(GraphTypeRegistry, InstanceSizesWidenWithThePointer) {
  const std::size_t p = sizeof(void*);
  auto r16 = [](std::size_t n) { return (n + 15) / 16 * 16; };
  struct Case {
    bool random;
    unsigned code;
    std::size_t size;
  } cases[] = {
      {false, 0x00, 4 + p},
      {false, 0x01, 8 + p},
      {false, 0x02, r16(8 + p) + 16},
      {false, 0x03, r16(12 + p) + 16},
      {false, 0x04, r16(16 + p) + 16},
      {false, 0x05, 8 + 2 * p},
      {true, 0x01, 4 + p},
      {true, 0x03, r16(12 + p)},
      {true, 0x04, r16(16 + p)},
      {true, 0x15, 4 + 2 * p},
  };
  for (const Case& c : cases) {
    const GraphType& type = (c.random ? RandomGraphTypes : StandardGraphTypes)[c.code];
    EXPECT_EQ(type.instanceSize, c.size) << type.name;
  }
  // With 4-byte pointers these are the 32-bit sizes 8, 12, 32, 32, 48, 16.
  if (p == 4) EXPECT_EQ(StandardGraphTypes[0x04].instanceSize, 48);
}

TEST(WrapCarry, FoldsOnlyBeyondAMillion) {
  const double twoPi = static_cast<double>(6.2831854820251465f);
  struct Case {
    const char* name;
    float x;
    std::uint32_t mode;
    double expected;
  } cases[] = {
      {"limit kept", 1000000.0f, 0, 1000000.0},  {"mode 0 above", 1000001.0f, 0, 1.0},
      {"mode 0 below", -1000001.0f, 0, -1.0},    {"mode 2 kept", 2000000.0f, 2, 2000000.0},
      {"mode 1 inside", 999999.0f, 1, 999999.0}, {"mode 1 above", 1000005.0f, 1, std::fmod(1000005.0, twoPi)},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(WrapCarry(c.x, c.mode), static_cast<float>(c.expected)) << c.name;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
