#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Vfx/VekControl/Controls/LeafModules.h"
#include "tests/src/Vfx/VekControl/MatrixReference.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

using MatrixReference::ExpectNear;
using MatrixReference::Identity;
using MatrixReference::M4;
using MatrixReference::Mul;
using MatrixReference::Reference;

ControlCommand Command(std::int32_t code, ControlWord w0 = {}, ControlWord w1 = {}, ControlWord w2 = {}) {
  ControlCommand c;
  c.code = code;
  c.words[0] = w0;
  c.words[1] = w1;
  c.words[2] = w2;
  return c;
}

LeafLifeData MakeLife() {
  alignas(LeafLifeData) unsigned char raw[sizeof(LeafLifeData)];
  std::memset(raw, 0xCD, sizeof raw);
  LeafLifeDescriptor().functions.initialize(raw, nullptr);
  LeafLifeData d;
  std::memcpy(&d, raw, sizeof d);
  return d;
}

void SetLife(LeafLifeData& d, float frame, float length) {
  auto f = Command(kLifeSetFrame, ControlWord::FromFloat(frame));
  LeafLifeCommand(&d, f);
  auto l = Command(kLifeSetLength, ControlWord::FromFloat(length));
  LeafLifeCommand(&d, l);
}

TEST(LeafLife, ModeCodesMapValuesAndStopTheLastTwo) {
  struct Case {
    const char* name;
    std::int64_t value;
    std::uint8_t mode;
    bool keepsRunningBit;
  };
  const Case cases[] = {
      {"0 gives 1", 0, 1, true},
      {"1 gives 2", 1, 2, true},
      {"2 gives 3", 2, 3, true},
      {"3 gives 5 and stops", 3, 5, false},
      {"4 gives 7 and stops", 4, 7, false},
      {"5 has no mode", 5, 9, true},
      {"negative has no mode", -1, 9, true},
  };
  for (const Case& c : cases) {
    LeafLifeData d = MakeLife();
    d.mode = 9;
    d.state = 0x03;
    auto cmd = Command(kLifeSetMode, ControlWord::FromInt(c.value));
    EXPECT_EQ(LeafLifeCommand(&d, cmd), 0) << c.name;
    EXPECT_EQ(d.mode, c.mode) << c.name;
    EXPECT_EQ(d.state, c.keepsRunningBit ? 0x03 : 0x02) << c.name;
  }
}

TEST(LeafLife, QueriesAnswerFromTheRecomputedLife) {
  struct Case {
    const char* name;
    float frame, length;
    std::uint8_t alive, inProgress;
  };
  const Case cases[] = {
      {"no length lives", 50.0f, 0.0f, 1, 0}, {"start", 0.0f, 40.0f, 1, 0},
      {"a quarter in", 10.0f, 40.0f, 1, 1},   {"just before the end", 39.0f, 40.0f, 1, 1},
      {"at the end", 40.0f, 40.0f, 0, 0},     {"past the end", 90.0f, 40.0f, 0, 0},
  };
  for (const Case& c : cases) {
    LeafLifeData d = MakeLife();
    SetLife(d, c.frame, c.length);
    const double reference = c.length > 0.0f ? std::clamp(1.0 - double(c.frame) / c.length, 0.0, 1.0) : 1.0;
    EXPECT_NEAR(d.life, reference, 1e-6) << c.name;
    auto alive = Command(kLifeAlive);
    LeafLifeCommand(&d, alive);
    EXPECT_EQ(alive.words[0].Byte(), c.alive) << c.name;
    auto between = Command(kLifeInProgress);
    LeafLifeCommand(&d, between);
    EXPECT_EQ(between.words[0].Byte(), c.inProgress) << c.name;
    auto rate = Command(kLifeRate, ControlWord::FromFloat(7.0f));
    LeafLifeCommand(&d, rate);
    EXPECT_EQ(rate.words[0].Float(), 1.0f) << c.name;
  }
}

TEST(MatrixLeaf, BuildMatchesScaleRotateTranslate) {
  struct Case {
    const char* name;
    MatrixParts parts;
  };
  const Case cases[] = {
      {"identity", {{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 0}}},
      {"translation only", {{3, -2, 5, 1}, {0, 0, 0, 0}, {1, 1, 1, 0}}},
      {"quarter turn about Y", {{0, 0, 0, 1}, {0, 1.5707963f, 0, 0}, {1, 1, 1, 0}}},
      {"all three", {{1.5f, 2.0f, -4.0f, 1}, {0.3f, -1.1f, 2.4f, 0}, {2.0f, 0.5f, 3.0f, 0}}},
  };
  for (const Case& c : cases) {
    Math::Matrix out;
    auto cmd = Command(kMatrixBuild, ControlWord::FromPointer(&c.parts), ControlWord::FromPointer(&out));
    MatrixLeafCommand(nullptr, cmd);  // needs no instance
    ExpectNear(out, Reference(c.parts), 2e-5, c.name);
  }
}

TEST(MatrixLeaf, CodesSetAndAnswerTheMatrices) {
  alignas(16) unsigned char raw[sizeof(MatrixLeafData)];
  MatrixLeafDescriptor().functions.initialize(raw, nullptr);
  auto* d = reinterpret_cast<MatrixLeafData*>(raw);
  const MatrixParts pa{{1, 2, 3, 1}, {0.2f, 0.4f, -0.6f, 0}, {1, 2, 1, 0}};
  const MatrixParts pb{{-5, 0, 4, 1}, {1.0f, 0.0f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}};
  Math::Matrix a, b;
  BuildMatrix(a, pa);
  BuildMatrix(b, pb);

  struct Query {
    const char* name;
    std::int32_t code;
    const void* answer;
  };
  const Query queries[] = {{"1 matrix A", kMatrixGetA, &d->a},
                           {"3 matrix B", kMatrixGetB, &d->b},
                           {"4 world", kMatrixGetWorld, &d->world}};
  for (const Query& q : queries) {
    auto cmd = Command(q.code);
    MatrixLeafCommand(d, cmd);
    EXPECT_EQ(cmd.words[0].Pointer<const void>(), q.answer) << q.name;
  }
  ExpectNear(d->world, Identity(), 0.0, "initial world");

  auto setA = Command(kMatrixSetA, ControlWord::FromPointer(&a));
  MatrixLeafCommand(d, setA);
  ExpectNear(d->world, Reference(pa), 2e-5, "after A");
  auto setB = Command(kMatrixSetB, ControlWord::FromPointer(&b));
  MatrixLeafCommand(d, setB);
  ExpectNear(d->world, Mul(Reference(pa), Reference(pb)), 5e-5, "A then B");

  // A null matrix is ignored instead of read.
  auto setNull = Command(kMatrixSetA, ControlWord::FromPointer(nullptr));
  MatrixLeafCommand(d, setNull);
  ExpectNear(d->world, Mul(Reference(pa), Reference(pb)), 5e-5, "null A");
}

TEST(ColorRGBALeaf, CommandCodes) {
  ColorRGBALeafData d;
  ColorRGBALeafDescriptor().functions.initialize(&d, nullptr);
  const float colour[4] = {0.25f, 0.5f, 0.75f, 0.125f};
  auto set = Command(kColorSet, ControlWord::FromPointer(colour));
  EXPECT_EQ(ColorRGBALeafCommand(&d, set), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d.color[i], colour[i]);
    EXPECT_EQ(d.result[i], colour[i]);
  }
  struct Case {
    const char* name;
    std::int32_t code;
    const void* word0;
  };
  const Case cases[] = {{"1 colour address", kColorGet, d.color},
                        {"4 result address", kColorGetResult, d.result}};
  for (const Case& c : cases) {
    auto cmd = Command(c.code);
    ColorRGBALeafCommand(&d, cmd);
    EXPECT_EQ(cmd.words[0].Pointer<const void>(), c.word0) << c.name;
  }

  int marker = 0;
  auto drawData = Command(kColorDrawData, ControlWord::FromInt(3), ControlWord::FromPointer(&marker));
  EXPECT_EQ(ColorRGBALeafCommand(nullptr, drawData), 0);
  EXPECT_EQ(drawData.words[1].Pointer<const void>(), nullptr);

  auto bounds = Command(kColorBounds, ControlWord::FromInt(0), ControlWord::FromFloat(2.0f),
                        ControlWord::FromFloat(3.0f));
  ColorRGBALeafCommand(nullptr, bounds);
  EXPECT_EQ(bounds.words[1].Float(), -1.0f);
  EXPECT_EQ(bounds.words[2].Float(), -1.0f);

  // Other codes change nothing.
  for (std::int32_t code : {2, 3, 6, 12, 14, 99}) {
    auto other = Command(code, ControlWord::FromInt(77), ControlWord::FromInt(78), ControlWord::FromInt(79));
    ColorRGBALeafCommand(&d, other);
    EXPECT_EQ(other.words[0].Int(), 77) << code;
    EXPECT_EQ(other.words[1].Int(), 78) << code;
    EXPECT_EQ(other.words[2].Int(), 79) << code;
    EXPECT_EQ(d.result[3], colour[3]) << code;
  }
}

TEST(LeafModules, AbstractBasesGiveTheFallbackOutputs) {
  const auto* life = static_cast<const LeafLifeData*>(AbstractLeafLifeDescriptor().defaultOutput);
  ASSERT_NE(life, nullptr);
  EXPECT_EQ(life->life, 1.0f);
  const auto* matrix = static_cast<const Math::Matrix*>(AbstractMatrix3DDescriptor().defaultOutput);
  ASSERT_NE(matrix, nullptr);
  ExpectNear(*matrix, Identity(), 0.0, "identity");
  EXPECT_STREQ(LeafLifeDescriptor().baseClassPath, kAbstractLeafLifePath);
  EXPECT_STREQ(MatrixLeafDescriptor().baseClassPath, kAbstractMatrix3DPath);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
