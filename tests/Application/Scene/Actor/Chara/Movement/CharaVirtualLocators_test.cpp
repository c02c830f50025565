#include "Application/Scene/Actor/Chara/Movement/CharaVirtualLocators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Application::Scene::Actor::Chara::Movement::CharaVirtualLocators;
using Matrix = CharaVirtualLocators::Matrix;
using Vector = CharaVirtualLocators::Vector;
using Party = CharaVirtualLocators::Party;

// Damage points on a circle of radius 1 around the position, point i at
// angle i x 22.5 degrees clockwise from north (+z).
Party Ring(float x, float z) {
  Party p;
  p.position = Vector{x, 0, z, 1};
  for (int i = 0; i < 16; ++i) {
    const double a = i * 22.5 * 3.14159265358979 / 180.0;
    p.damagePoints[i].SetTranslation(
        Vector{x + static_cast<float>(std::sin(a)), 1.0f, z + static_cast<float>(std::cos(a)), 1});
  }
  return p;
}

Vector T(const Matrix& m) {
  return Vector{m.m[3][0], m.m[3][1], m.m[3][2], 1};
}

TEST(CharaVirtualLocators, V01ToV05PickTheNearestDamagePointAndLaterOnesTheirOwnLocator) {
  const Party a = Ring(0, 0);
  const Party b = Ring(0, 10);  // north of a
  Matrix own;
  own.SetTranslation(Vector{7, 7, 7, 1});
  struct Case {
    const char* name;
    std::int32_t index;
    float x, z;  // expected translation
  };
  const Case cases[] = {
      {"V01: b's point facing a (south, S = 8)", 0, 0, 9},
      {"V02: a's point facing b (north, N = 0)", 1, 0, 1},
      {"V05 like V01", 4, 0, 9},
      {"V06: its own locator, not a table position", 5, 7, 7},
      {"V32", 31, 7, 7},
  };
  for (const Case& c : cases) {
    const Vector t = T(CharaVirtualLocators::Between(c.index, &a, &b, own));
    EXPECT_NEAR(t.x, c.x, 1e-5) << c.name;
    EXPECT_NEAR(t.z, c.z, 1e-5) << c.name;
  }
}

TEST(CharaVirtualLocators, MissingCharactersAndOnePlace) {
  const Party a = Ring(2, 3);
  const Party b = Ring(2, 3);
  struct Case {
    const char* name;
    const Party* from;
    const Party* to;
    Vector expected;
  };
  const Case cases[] = {
      {"both at one place: point 0 of the target", &a, &b, Vector{2, 1, 4, 1}},
      {"only from", &a, nullptr, Vector{2, 0, 3, 1}},
      {"only to", nullptr, &b, Vector{2, 0, 3, 1}},
      {"neither", nullptr, nullptr, Vector{0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Vector t = T(CharaVirtualLocators::NearestDamagePoint(c.from, c.to));
    EXPECT_NEAR(t.x, c.expected.x, 1e-5) << c.name;
    EXPECT_NEAR(t.y, c.expected.y, 1e-5) << c.name;
    EXPECT_NEAR(t.z, c.expected.z, 1e-5) << c.name;
  }
}

TEST(CharaVirtualLocators, TableAndNames) {
  std::array<std::int32_t, 32> ids;
  ids.fill(-1);
  ids[0] = 40;
  ids[5] = 41;
  EXPECT_EQ(CharaVirtualLocators::GetVirtualIndex(ids, 40), -1);
  EXPECT_EQ(CharaVirtualLocators::GetVirtualIndex(ids, 41), -6);
  EXPECT_EQ(CharaVirtualLocators::GetVirtualIndex(ids, 12), 12);
  EXPECT_STREQ(CharaVirtualLocators::VirtualName(31), "EID_V32");
  EXPECT_STREQ(CharaVirtualLocators::DamagePointName(15), "EID_DAM_NNW");
  EXPECT_EQ(CharaVirtualLocators::VirtualName(32), nullptr);
}

}  // namespace
