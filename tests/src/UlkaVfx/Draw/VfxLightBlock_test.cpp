// The effect model renderer's light block filled from a light set: one
// record per light by the type's rule, the ambient from the ambient lights.

#include "src/UlkaVfx/Draw/VfxLightBlock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"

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

}  // namespace
