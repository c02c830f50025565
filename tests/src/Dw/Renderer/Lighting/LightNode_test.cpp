#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "src/Dw/Renderer/Culling/CullingObject.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/SceneGraph/Joint.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using Math::Matrix;
using Math::Vector;

TEST(LightNodeTest, FreshLightIsAnEnabledWhiteDirectionalLight) {
  LightNode light;
  EXPECT_EQ(light.GetType(), LightType::DIRECTIONAL);
  EXPECT_EQ(light.GetColor().x, 1.0f);
  EXPECT_EQ(light.GetColor().w, 1.0f);
  EXPECT_EQ(light.GetIntensity(), 1.0f);
  EXPECT_TRUE(light.IsEnabled());
  EXPECT_EQ(light.GetCategory(), 0);
  EXPECT_EQ(light.GetPriority(), 0);
  EXPECT_EQ(light.GetRadius(), 1.0f);
  EXPECT_EQ(light.GetDecayRate(), 0.0f);
  EXPECT_FLOAT_EQ(light.GetMinimumDistance(), 0.001f);
  EXPECT_EQ(light.GetDirection(false).w, 1.0f);
  EXPECT_EQ(light.GetTag(), 0x4C544E44u);
  char bytes[4];
  const std::uint32_t tag = light.GetTag();
  std::memcpy(bytes, &tag, 4);
  EXPECT_EQ(std::string(bytes, 4), "DNTL") << "the tag reads D, N, T, L in memory";
  EXPECT_TRUE(SceneGraph::IsKindOf(&light, SceneGraph::TransformNode::kType));
}

TEST(LightNodeTest, FloatAttributesLookAtTheFirstTwoLetters) {
  LightNode light;
  EXPECT_TRUE(light.SetFloatAttribute("cn", 90.0f));
  EXPECT_FLOAT_EQ(light.GetConeAngle(), 1.5707964f);
  EXPECT_TRUE(light.SetFloatAttribute("pa", 45.0f));
  EXPECT_FLOAT_EQ(light.GetPenumbraAngle(), 45.0f * 3.1415927f / 180.0f);
  EXPECT_TRUE(light.SetFloatAttribute("cR", 0.25f));
  EXPECT_TRUE(light.SetFloatAttribute("cGreen", 0.5f));
  EXPECT_TRUE(light.SetFloatAttribute("cB", 0.75f));
  EXPECT_TRUE(light.SetFloatAttribute("cA", 0.125f));
  EXPECT_EQ(light.GetColor().x, 0.25f);
  EXPECT_EQ(light.GetColor().y, 0.5f);
  EXPECT_EQ(light.GetColor().z, 0.75f);
  EXPECT_EQ(light.GetColor().w, 0.125f);
  EXPECT_TRUE(light.SetFloatAttribute("intensity", 3.0f));
  EXPECT_EQ(light.GetIntensity(), 3.0f);
  EXPECT_TRUE(light.SetFloatAttribute("decay", 2.0f));
  EXPECT_EQ(light.GetDecayRate(), 0.0f) << "de is not dr";
  EXPECT_TRUE(light.SetFloatAttribute("drate", 2.0f));
  EXPECT_EQ(light.GetDecayRate(), 2.0f);
  // Translation goes through the same setter and must not move the light.
  EXPECT_TRUE(light.SetFloat("tx", 5.0f));
  EXPECT_EQ(light.GetTranslation()[0], 0.0f);
  EXPECT_EQ(light.GetPosition().x, 0.0f);
  EXPECT_TRUE(light.SetFloatAttribute(nullptr, 1.0f));
}

struct ReachCase {
  const char* name;
  LightType type;
  float distance;
  float decay;
  float intensity;
  float expected;  // written out by hand from intensity / d^decay
};

class LightNodeReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(LightNodeReachTest, IntensityAtABoundingSphere) {
  const ReachCase& c = GetParam();
  LightNode light;
  light.SetType(c.type);
  light.SetRadius(10.0f);
  light.SetDecayRate(c.decay);
  light.SetIntensity(c.intensity);
  light.SetPosition(Vector{1.0f, 2.0f, 3.0f, 1.0f});
  const Vector centre{1.0f + c.distance, 2.0f, 3.0f, 1.0f};
  EXPECT_FLOAT_EQ(light.GetIntensityAt(centre, 3.0f), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LightNodeReachTest,
    ::testing::Values(ReachCase{"PointAt12IsInRange", LightType::POINT, 12.0f, 0.0f, 2.0f, 2.0f},
                      ReachCase{"PointAt14IsOutOfRange", LightType::POINT, 14.0f, 0.0f, 2.0f, 0.0f},
                      ReachCase{"PointAtTheEdge", LightType::POINT, 13.0f, 1.0f, 26.0f, 2.0f},
                      ReachCase{"SpotWithSquareDecay", LightType::SPOT, 4.0f, 2.0f, 8.0f, 0.5f},
                      ReachCase{"DirectionalIgnoresDistance", LightType::DIRECTIONAL, 100.0f, 2.0f, 1.5f,
                                1.5f},
                      ReachCase{"AmbientIgnoresDistance", LightType::AMBIENT, 100.0f, 2.0f, 0.5f, 0.5f},
                      ReachCase{"NoneGivesNothing", LightType::NONE, 1.0f, 0.0f, 1.0f, 0.0f}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

TEST(LightNodeTest, ZeroDistanceWithDecayWeighsInfinitely) {
  LightNode light;
  light.SetType(LightType::POINT);
  light.SetDecayRate(2.0f);
  EXPECT_TRUE(std::isinf(light.ComputeAttenuation(Vector{0, 0, 0, 1}, 1.0f)));
}

TEST(LightNodeTest, ResourceLightsRaiseTheMinimumDistanceAndKeepPlacement) {
  ModelLight source;
  source.type = 3;
  source.color[0] = 0.5f;
  source.intensity = 4.0f;
  source.decayRate = 1.0f;
  source.coneAngle = 0.3f;
  source.penumbraAngle = 0.1f;
  source.radius = 7.0f;
  source.priority = -2;
  source.minimumDistance = 0.0f;
  LightNode light;
  light.SetPosition(Vector{9, 8, 7, 1});
  light.SetEnabled(false);
  light.SetFromResource(source);
  EXPECT_EQ(light.GetType(), LightType::POINT);
  EXPECT_FLOAT_EQ(light.GetMinimumDistance(), 0.001f);
  EXPECT_EQ(light.GetColor().x, 0.5f);
  EXPECT_EQ(light.GetRadius(), 7.0f);
  EXPECT_EQ(light.GetPriority(), -2);
  EXPECT_EQ(light.GetConeAngle(), 0.3f);
  EXPECT_EQ(light.GetPosition().x, 9.0f);
  EXPECT_FALSE(light.IsEnabled());
  source.minimumDistance = 0.5f;
  light.SetFromResource(source);
  EXPECT_EQ(light.GetMinimumDistance(), 0.5f);
}

TEST(LightNodeTest, DirectionKeepsWZeroAndNormalisesOverFourComponents) {
  LightNode light;
  light.SetDirection(Vector{1, 2, 3, 4});
  const Vector d = light.GetDirection(false);
  EXPECT_EQ(d.x, 1.0f);
  EXPECT_EQ(d.z, 3.0f);
  EXPECT_EQ(d.w, 0.0f);
  const Vector n = light.GetDirection(true);
  const float length = std::sqrt(14.0f);
  EXPECT_FLOAT_EQ(n.y, 2.0f / length);
}

TEST(LightNodeTest, CopyParametersTakesEverythingButTheTag) {
  LightNode source;
  source.SetName("lamp");
  source.SetType(LightType::SPOT);
  source.SetColor(Vector{0.1f, 0.2f, 0.3f, 0.4f});
  source.SetIntensity(5.0f);
  source.SetPosition(Vector{1, 2, 3, 1});
  source.SetDirection(Vector{0, -1, 0, 0});
  source.SetConeAngle(0.5f);
  source.SetPenumbraAngle(0.25f);
  source.SetRadius(12.0f);
  source.SetPriority(3);
  source.SetCategory(2);
  source.SetEnabled(false);
  LightNode copy;
  copy.CopyParameters(source);
  EXPECT_STREQ(copy.GetName(), "lamp");
  EXPECT_EQ(copy.GetType(), LightType::SPOT);
  EXPECT_EQ(copy.GetColor().w, 0.4f);
  EXPECT_EQ(copy.GetIntensity(), 5.0f);
  EXPECT_EQ(copy.GetPosition().y, 2.0f);
  EXPECT_EQ(copy.GetDirection(false).y, -1.0f);
  EXPECT_EQ(copy.GetPenumbraAngle(), 0.25f);
  EXPECT_EQ(copy.GetRadius(), 12.0f);
  EXPECT_EQ(copy.GetPriority(), 3);
  EXPECT_EQ(copy.GetCategory(), 2);
  EXPECT_FALSE(copy.IsEnabled());
}

// A joint over its own blocks, placed under a drawable's world matrix.
struct AttachedLight : ::testing::Test {
  SceneGraph::JointTransformBlock transform{};
  SceneGraph::JointMatrixBlock matrices{};
  SceneGraph::Detail::Joint joint{"light_joint", "root", &transform, &matrices, 4u << 10};
  CullingObject owner;
  LightNode light;

  void SetUp() override {
    // Joint: turned 90 degrees about Y (its -Z axis then points along -X), at (1, 0, 0).
    matrices.world.SetRows(Vector{0, 0, -1, 0}, Vector{0, 1, 0, 0}, Vector{1, 0, 0, 0}, Vector{1, 0, 0, 1});
    Matrix world;
    world.SetTranslation(Vector{10, 20, 30, 1});
    owner.SetMatrix(world);
    light.SetName("own name");
    light.Attach(&joint, &owner);
  }
};

TEST_F(AttachedLight, PositionAndDirectionComeFromTheJointUnderTheOwner) {
  EXPECT_STREQ(light.GetName(), "light_joint");
  const Vector p = light.GetPosition();
  EXPECT_FLOAT_EQ(p.x, 11.0f);
  EXPECT_FLOAT_EQ(p.y, 20.0f);
  EXPECT_FLOAT_EQ(p.z, 30.0f);
  const Vector d = light.GetDirection(false);
  EXPECT_NEAR(d.x, -1.0f, 1e-6);
  EXPECT_NEAR(d.y, 0.0f, 1e-6);
  EXPECT_NEAR(d.z, 0.0f, 1e-6);
}

TEST_F(AttachedLight, PositionWritesGoToTheJoint) {
  light.SetPosition(Vector{4, 5, 6, 7});
  EXPECT_EQ(transform.translation.x, 4.0f);
  EXPECT_EQ(transform.translation.w, 1.0f);
  transform.useStoredMatrix = 1;
  light.SetPosition(Vector{1, 2, 3, 1});
  EXPECT_EQ(transform.storedLocal.m[3][0], 1.0f);
  EXPECT_EQ(transform.storedLocal.m[3][2], 3.0f);
}

TEST_F(AttachedLight, DirectionWritesARotationThatShinesAlongIt) {
  transform.translation = Vector{7, 8, 9, 1};
  const Vector wanted{1.0f, -1.0f, 0.0f, 0.0f};
  light.SetDirection(wanted);
  ASSERT_EQ(transform.useStoredMatrix, 1);
  const Matrix& local = transform.storedLocal;
  EXPECT_EQ(local.m[3][0], 7.0f);
  EXPECT_EQ(local.m[3][2], 9.0f);
  // The joint's -Z row taken through the rotation must point along the wanted direction.
  const float s = 1.0f / std::sqrt(2.0f);
  EXPECT_NEAR(-local.m[2][0], s, 1e-5);
  EXPECT_NEAR(-local.m[2][1], -s, 1e-5);
  EXPECT_NEAR(-local.m[2][2], 0.0f, 1e-5);
}

TEST(LightNodeTest, UnattachedWorldMatrixLooksAlongTheDirection) {
  LightNode light;
  light.SetPosition(Vector{1, 2, 3, 1});
  light.SetDirection(Vector{0, 0, 2, 0});
  const Matrix m = light.GetWorldMatrix();
  EXPECT_NEAR(-m.m[2][2], 1.0f, 1e-6);
  EXPECT_NEAR(m.m[1][1], 1.0f, 1e-6);
  EXPECT_EQ(m.m[3][1], 2.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
