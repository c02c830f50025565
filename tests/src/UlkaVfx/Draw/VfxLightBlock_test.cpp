// The effect model renderer's light block filled from a light set: one
// record per light by the type's rule, the ambient from the ambient lights.

#include "src/UlkaVfx/Draw/VfxLightBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
using Engine::Dw::Renderer::LightNode;
using Engine::Dw::Renderer::LightType;
using Engine::Math::Vector;
using Engine::UlkaVfx::Draw::VfxLightBlock;

void ExpectVector(const Vector& v, float x, float y, float z, float w) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
  EXPECT_FLOAT_EQ(v.w, w);
}

TEST(VfxLightBlock, LightRecordsFollowTheirTypes) {
  LightNode spot, point, directional, ambient;
  spot.SetType(LightType::SPOT);
  spot.SetColor(Vector{1.0f, 0.5f, 0.25f, 1.0f});
  spot.SetIntensity(2.0f);
  spot.SetConeAngle(1.0f);
  spot.SetPenumbraAngle(0.25f);
  spot.SetMinimumDistance(3.0f);
  spot.SetRadius(40.0f);
  spot.SetPosition(Vector{1.0f, 2.0f, 3.0f, 1.0f});
  spot.SetDirection(Vector{0.0f, -1.0f, 0.0f, 0.0f});
  point.SetType(LightType::POINT);
  point.SetColor(Vector{0.5f, 0.5f, 0.5f, 1.0f});
  point.SetIntensity(4.0f);
  point.SetMinimumDistance(0.5f);
  point.SetRadius(10.0f);
  point.SetPosition(Vector{-4.0f, 5.0f, 6.0f, 1.0f});
  directional.SetType(LightType::DIRECTIONAL);
  directional.SetColor(Vector{1.0f, 1.0f, 1.0f, 1.0f});
  directional.SetIntensity(0.5f);
  directional.SetDirection(Vector{1.0f, 0.0f, 0.0f, 0.0f});
  ambient.SetType(LightType::AMBIENT);
  ambient.SetColor(Vector{0.2f, 0.4f, 0.6f, 1.0f});
  ambient.SetIntensity(0.5f);
  Engine::Dw::Renderer::LightSet set;
  for (LightNode* light : {&spot, &point, &directional, &ambient}) set.AddLight(light, false);

  VfxLightBlock block;
  block.uploadedLights = 7;
  SetLights(block, static_cast<const Engine::Dw::Renderer::LightSet*>(nullptr));  // nothing without a set
  EXPECT_EQ(block.uploadedLights, 7u);
  SetLights(block, &set);
  EXPECT_EQ(block.changeFlags, VfxLightBlock::kAllChanged);
  EXPECT_EQ(block.uploadedLights, 0u);
  ASSERT_EQ(block.lightCount, 4u);
  ExpectVector(block.ambient, 0.1f, 0.2f, 0.3f, 1.0f);

  const auto& s = block.lights[0];
  EXPECT_EQ(s.type, 2u);
  ExpectVector(s.colour, 2.0f, 1.0f, 0.5f, 2.0f);
  ExpectVector(s.direction, 0.0f, -1.0f, 0.0f, 1.0f);
  ExpectVector(s.parameters, static_cast<float>(std::cos(0.75)), static_cast<float>(std::cos(0.5)), 3.0f,
               40.0f);
  ExpectVector(s.position, 1.0f, 2.0f, 3.0f, 1.0f);

  const auto& p = block.lights[1];
  EXPECT_EQ(p.type, 3u);
  ExpectVector(p.colour, 2.0f, 2.0f, 2.0f, 4.0f);
  ExpectVector(p.direction, 0.0f, 0.0f, 1.0f, 1.0f);
  ExpectVector(p.parameters, -1.0f, -1.0f, 0.5f, 10.0f);
  ExpectVector(p.position, -4.0f, 5.0f, 6.0f, 1.0f);

  const auto& d = block.lights[2];
  EXPECT_EQ(d.type, 1u);
  ExpectVector(d.colour, 0.5f, 0.5f, 0.5f, 0.0f);
  ExpectVector(d.direction, 1.0f, 0.0f, 0.0f, 0.0f);
  ExpectVector(d.parameters, -1.0f, -1.0f, 0.0f, 0.0f);
  ExpectVector(d.position, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(VfxLightBlock, AtMostEightRecords) {
  LightNode lights[10];
  Engine::Dw::Renderer::LightSet set;
  for (LightNode& light : lights) {
    light.SetType(LightType::POINT);
    set.AddLight(&light, false);
  }
  VfxLightBlock block;
  SetLights(block, &set);
  EXPECT_EQ(block.lightCount, VfxLightBlock::kMaxLights);
}

// The lights a drawable gathered fill the block as a light set of the same
// lights would: the slots' ambient sum, their lights in slot order.
TEST(VfxLightBlock, GatheredLightSlotsFillTheBlockAsTheirLightSetWould) {
  LightNode point, directional;
  point.SetType(LightType::POINT);
  point.SetColor(Vector{0.5f, 0.5f, 0.5f, 1.0f});
  point.SetIntensity(4.0f);
  point.SetRadius(10.0f);
  point.SetPosition(Vector{-4.0f, 5.0f, 6.0f, 1.0f});
  directional.SetType(LightType::DIRECTIONAL);
  directional.SetColor(Vector{1.0f, 0.25f, 1.0f, 1.0f});
  directional.SetIntensity(0.5f);
  directional.SetDirection(Vector{0.0f, 0.0f, -1.0f, 0.0f});
  Engine::Dw::Renderer::LightSlots slots;
  slots.AddAmbient(Vector{0.1f, 0.2f, 0.3f, 0.0f});
  ASSERT_TRUE(slots.Add(&point, Engine::Dw::Renderer::LightSlots::kPerVertex));
  ASSERT_TRUE(slots.Add(&directional, Engine::Dw::Renderer::LightSlots::kPerPixel));
  Engine::Dw::Renderer::LightSet set;
  set.AddLight(&point, false);
  set.AddLight(&directional, false);

  VfxLightBlock fromSlots, fromSet;
  fromSlots.uploadedConstants = 5;
  SetLights(fromSlots, static_cast<const Engine::Dw::Renderer::LightSlots*>(nullptr));
  EXPECT_EQ(fromSlots.uploadedConstants, 5u);  // nothing without slots
  SetLights(fromSlots, &slots);
  SetLights(fromSet, &set);
  ExpectVector(fromSlots.ambient, 0.1f, 0.2f, 0.3f, 1.0f);
  EXPECT_EQ(fromSlots.changeFlags, VfxLightBlock::kAllChanged);
  EXPECT_EQ(fromSlots.uploadedConstants, 0u);
  ASSERT_EQ(fromSlots.lightCount, 2u);
  ASSERT_EQ(fromSet.lightCount, 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fromSlots.lights[i].type, fromSet.lights[i].type);
    for (auto member :
         {&Engine::UlkaVfx::Draw::VfxLightRecord::colour, &Engine::UlkaVfx::Draw::VfxLightRecord::direction,
          &Engine::UlkaVfx::Draw::VfxLightRecord::parameters,
          &Engine::UlkaVfx::Draw::VfxLightRecord::position}) {
      const Vector& a = fromSlots.lights[i].*member;
      ExpectVector(a, (fromSet.lights[i].*member).x, (fromSet.lights[i].*member).y,
                   (fromSet.lights[i].*member).z, (fromSet.lights[i].*member).w);
    }
  }
}

// The light reaching a surface point against a double-precision evaluation
// of the rule written out here: ambient + colour x max(n . l, 0) x range x
// cone, for each kind of record, facing and turned away, inside, across and
// beyond the ranges and cones.
TEST(VfxLightBlock, LightAtASurfacePointFollowsEachRecordsRule) {
  using Engine::UlkaVfx::Draw::VfxLightRecord;
  constexpr std::uint32_t kDirectional = 1, kSpot = 2, kPoint = 3, kAmbient = 4;
  const double cosOuter = std::cos(0.6), cosInner = std::cos(0.3);
  struct Light {
    std::uint32_t type;
    double colour[3];
    double direction[3];  // unit
    double position[3];
    double start, end;  // range
  };
  struct Case {
    const char* name;
    Light light;
    double point[3];
    double normal[3];
  };
  const Case cases[] = {
      {"directional, facing", {kDirectional, {0.5, 0.25, 1.0}, {0, 0, -1}, {}, 0, 0}, {1, 2, 3}, {0, 0, 1}},
      {"directional, at 60 degrees",
       {kDirectional, {0.5, 0.25, 1.0}, {0, -0.8660254037844386, -0.5}, {}, 0, 0},
       {0, 0, 0},
       {0, 0, 2}},
      {"directional, turned away", {kDirectional, {1, 1, 1}, {0, 0, 1}, {}, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"point, within its start",
       {kPoint, {1, 0.5, 0.25}, {0, 0, 1}, {0, 0, 2}, 3, 10},
       {0, 0, 0},
       {0, 0, 1}},
      {"point, across its range", {kPoint, {1, 0.5, 0.25}, {0, 0, 1}, {3, 0, 4}, 2, 8}, {0, 0, 0}, {0, 0, 1}},
      {"point, beyond its end", {kPoint, {1, 1, 1}, {0, 0, 1}, {0, 0, 12}, 2, 8}, {0, 0, 0}, {0, 0, 1}},
      {"spot, on its axis", {kSpot, {0.75, 1, 0.5}, {0, 0, -1}, {0, 0, 4}, 1, 20}, {0, 0, 0}, {0, 0, 1}},
      {"spot, between its cones",
       {kSpot, {0.75, 1, 0.5}, {0, 0, -1}, {0, 0, 4}, 1, 20},
       {4 * 0.5463024898437905, 0, 0},  // 0.5 rad off the axis
       {0, 0, 1}},
      {"spot, outside its cone", {kSpot, {1, 1, 1}, {0, 0, -1}, {0, 0, 4}, 1, 20}, {4, 0, 0}, {0, 0, 1}},
      {"ambient record adds nothing", {kAmbient, {1, 1, 1}, {0, 0, -1}, {}, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"zero normal: ambient only", {kDirectional, {1, 1, 1}, {0, 0, -1}, {}, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  const double ambient[3] = {0.1, 0.2, 0.05};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VfxLightBlock block;
    block.ambient = Vector{0.1f, 0.2f, 0.05f, 1.0f};
    block.lightCount = 1;
    VfxLightRecord& r = block.lights[0];
    const Light& l = c.light;
    r.type = l.type;
    r.colour = Vector{static_cast<float>(l.colour[0]), static_cast<float>(l.colour[1]),
                      static_cast<float>(l.colour[2]), 1.0f};
    r.direction = Vector{static_cast<float>(l.direction[0]), static_cast<float>(l.direction[1]),
                         static_cast<float>(l.direction[2]), 0.0f};
    r.position = Vector{static_cast<float>(l.position[0]), static_cast<float>(l.position[1]),
                        static_cast<float>(l.position[2]), 1.0f};
    r.parameters = l.type == kSpot
                       ? Vector{static_cast<float>(cosOuter), static_cast<float>(cosInner),
                                static_cast<float>(l.start), static_cast<float>(l.end)}
                       : Vector{-1.0f, -1.0f, static_cast<float>(l.start), static_cast<float>(l.end)};

    // The reference.
    double expected[3] = {ambient[0], ambient[1], ambient[2]};
    const double nLength =
        std::sqrt(c.normal[0] * c.normal[0] + c.normal[1] * c.normal[1] + c.normal[2] * c.normal[2]);
    if (nLength > 0 && l.type != kAmbient) {
      double toLight[3];
      double factor = 1.0;
      if (l.type == kDirectional) {
        for (int k = 0; k < 3; ++k) toLight[k] = -l.direction[k];
      } else {
        double d[3], distance = 0;
        for (int k = 0; k < 3; ++k) {
          d[k] = l.position[k] - c.point[k];
          distance += d[k] * d[k];
        }
        distance = std::sqrt(distance);
        for (int k = 0; k < 3; ++k) toLight[k] = d[k] / distance;
        factor = std::clamp((l.end - distance) / (l.end - l.start), 0.0, 1.0);
        if (l.type == kSpot) {
          double along = 0;
          for (int k = 0; k < 3; ++k) along -= toLight[k] * l.direction[k];
          factor *= std::clamp((along - cosOuter) / (cosInner - cosOuter), 0.0, 1.0);
        }
      }
      double facing = 0;
      for (int k = 0; k < 3; ++k) facing += c.normal[k] / nLength * toLight[k];
      for (int k = 0; k < 3; ++k) expected[k] += l.colour[k] * std::max(facing, 0.0) * factor;
    }

    const float point[3] = {static_cast<float>(c.point[0]), static_cast<float>(c.point[1]),
                            static_cast<float>(c.point[2])};
    const float normal[3] = {static_cast<float>(c.normal[0]), static_cast<float>(c.normal[1]),
                             static_cast<float>(c.normal[2])};
    const Vector got = LightAt(block, point, normal);
    EXPECT_NEAR(got.x, expected[0], 1e-5);
    EXPECT_NEAR(got.y, expected[1], 1e-5);
    EXPECT_NEAR(got.z, expected[2], 1e-5);
    EXPECT_EQ(got.w, 1.0f);
  }
}

}  // namespace
