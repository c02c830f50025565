#include "Application/Scene/Model/TalmereModelObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "Application/Scene/Model/ModelJoints.h"
#include "Application/Scene/Model/TalmereModelObjectFactory.h"
#include "SceneModelDoubles.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/ElementIdBinaryParser.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

namespace Math = YORB::Ulka::Engine::Math;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

using namespace Application::Scene::Model::ModelTest;
using Application::Scene::Model::ModelJoints;
using Application::Scene::Model::TalmereModelObject;
using Math::Matrix;
using Math::Vector;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kTolerance = 2e-5f;
constexpr std::int32_t kPoint = ModelJoints::kAttachPointBit;

// Our matrices are row-vector (v x M); glm's are column-vector (M x v). Row
// i of ours is glm's column i, so the same transform has the same numbers.
glm::mat4 ToGlm(const Matrix& m) {
  glm::mat4 g;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) g[i][j] = m.m[i][j];
  return g;
}

Matrix FromGlm(const glm::mat4& g) {
  Matrix m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = g[i][j];
  return m;
}

// Euler angles as the engine applies them: x first, then y, then z.
glm::mat4 GlmRotation(float x, float y, float z) {
  const glm::mat4 one(1.0f);
  return glm::rotate(one, z, glm::vec3(0, 0, 1)) * glm::rotate(one, y, glm::vec3(0, 1, 0)) *
         glm::rotate(one, x, glm::vec3(1, 0, 0));
}

glm::mat4 GlmPlacement(const glm::vec3& position, const glm::vec3& angles, const glm::vec3& scale) {
  return glm::translate(glm::mat4(1.0f), position) * GlmRotation(angles.x, angles.y, angles.z) *
         glm::scale(glm::mat4(1.0f), scale);
}

::testing::AssertionResult Near(const Matrix& actual, const glm::mat4& expected,
                                float tolerance = kTolerance) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!(std::fabs(actual.m[i][j] - expected[i][j]) <= tolerance))
        return ::testing::AssertionFailure() << "element [" << i << "][" << j << "] is " << actual.m[i][j]
                                             << ", expected " << expected[i][j];
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const Matrix& actual, const Matrix& expected) {
  return Near(actual, ToGlm(expected), 0.0f);
}

Matrix Identity() {
  Matrix m;
  m.SetIdentity();
  return m;
}

Matrix Explicit() {
  return FromGlm(GlmPlacement({3.0f, -2.0f, 5.0f}, {0.4f, -0.2f, 1.1f}, {2.0f, 2.0f, 2.0f}));
}

// A model object of a plain engine actor; with an instance on request.
struct Fixture {
  explicit Fixture(bool withInstance) {
    if (!withInstance) return;
    SO::ResourceNode* none = nullptr;
    EXPECT_TRUE(model.CreateModel(&none, 1, false, 0, true));
    node = creator.last;
  }
  InstanceCreator creator;
  SO::ModelObjectContainer container{nullptr, nullptr, &creator};
  SO::Actor actor{"actor", 0, nullptr};
  TalmereModelObject model{&actor, &container};
  InstanceDouble* node = nullptr;
};

struct EdgeCase {
  const char* name;
  bool withInstance;
  std::function<void(Fixture&)> act;
  std::function<void(Fixture&)> check;
};

TEST(TalmereModelObject, EdgeCasesOfTransformVisibilityMirrorJointsAndInstanceDefaults) {
  const Matrix m = Explicit();
  const std::vector<EdgeCase> cases = {
      {"a NaN position is replaced by the origin", true,
       [](Fixture& f) {
         f.model.SetPosition({1.0f, 2.0f, kNaN, 1.0f});
       },
       [](Fixture& f) {
         const Vector p = f.model.GetPosition();
         EXPECT_TRUE(p.x == 0.0f && p.y == 0.0f && p.z == 0.0f && p.w == 1.0f);
       }},
      {"the unchecked setter keeps the NaN", true,
       [](Fixture& f) {
         f.model.SetPositionUnchecked({1.0f, 2.0f, kNaN, 1.0f});
       },
       [](Fixture& f) {
         EXPECT_TRUE(std::isnan(f.model.GetPosition().z));
         EXPECT_EQ(f.model.GetPosition().y, 2.0f);
       }},
      {"the largest finite value is out of range too", true,
       [](Fixture& f) {
         f.model.SetPositionKeepMatrix({3.4028234663852886e38f, 0.0f, 0.0f, 1.0f});
       },
       [](Fixture& f) { EXPECT_EQ(f.model.GetPosition().x, 0.0f); }},
      {"a rotation of 3.9 is kept", true,
       [](Fixture& f) {
         f.model.SetRotation({3.9f, 0.0f, 0.0f, 0.0f});
       },
       [](Fixture& f) { EXPECT_EQ(f.model.GetRotation().x, 3.9f); }},
      {"a rotation of 4.0 gives all zero", true,
       [](Fixture& f) {
         f.model.SetRotation({4.0f, 0.5f, 0.5f, 1.0f});
       },
       [](Fixture& f) {
         const Vector r = f.model.GetRotation();
         EXPECT_TRUE(r.x == 0.0f && r.y == 0.0f && r.z == 0.0f && r.w == 0.0f);
       }},
      {"a rotation of -4.0 gives all zero", true,
       [](Fixture& f) {
         f.model.SetRotation({0.0f, 0.0f, -4.0f, 1.0f});
       },
       [](Fixture& f) { EXPECT_EQ(f.model.GetRotation().w, 0.0f); }},
      {"a NaN rotation gives all zero", true,
       [](Fixture& f) {
         f.model.SetRotation({0.0f, kNaN, 0.0f, 1.0f});
       },
       [](Fixture& f) { EXPECT_EQ(f.model.GetRotation().y, 0.0f); }},
      {"the unchecked rotation keeps 4.0", true,
       [](Fixture& f) {
         f.model.SetRotationUnchecked({4.0f, 0.0f, 0.0f, 0.0f});
       },
       [](Fixture& f) { EXPECT_EQ(f.model.GetRotation().x, 4.0f); }},
      {"after an explicit matrix rotation, scale and uniform scale leave it", true,
       [&m](Fixture& f) {
         f.model.SetWorldMatrix(m);
         f.model.SetRotation({1.0f, 1.0f, 1.0f, 0.0f});
         f.model.SetScale({3.0f, 3.0f, 3.0f, 1.0f});
         f.model.SetUniformScale(0.5f);
       },
       [&m](Fixture& f) { EXPECT_TRUE(Same(f.model.GetWorldMatrix(), m)); }},
      {"after an explicit matrix the position still moves its translation row", true,
       [&m](Fixture& f) {
         f.model.SetWorldMatrix(m);
         f.model.SetPosition({7.0f, 8.0f, 9.0f, 1.0f});
       },
       [&m](Fixture& f) {
         Matrix expected = m;
         expected.m[3][0] = 7.0f;
         expected.m[3][1] = 8.0f;
         expected.m[3][2] = 9.0f;
         EXPECT_TRUE(Same(f.model.GetWorldMatrix(), expected));
       }},
      {"a position kept off the matrix leaves the explicit matrix", true,
       [&m](Fixture& f) {
         f.model.SetWorldMatrix(m);
         f.model.SetPositionKeepMatrix({7.0f, 8.0f, 9.0f, 1.0f});
       },
       [&m](Fixture& f) {
         EXPECT_TRUE(Same(f.model.GetWorldMatrix(), m));
         EXPECT_EQ(f.model.GetPosition().x, 7.0f);
       }},
      {"a mirror after an explicit matrix rebuilds the matrix with x mirrored", true,
       [&m](Fixture& f) {
         f.model.SetPosition({1.0f, 2.0f, 3.0f, 1.0f});
         f.model.SetRotation({0.3f, 0.2f, 0.1f, 0.0f});
         f.model.SetWorldMatrix(m);
         EXPECT_EQ(f.model.SetMirror(0, true), 0);
       },
       [](Fixture& f) {
         EXPECT_TRUE(f.model.IsMirrored(0));
         EXPECT_TRUE(Near(f.model.GetWorldMatrix(), GlmPlacement({1, 2, 3}, {0.3f, 0.2f, 0.1f}, {-1, 1, 1})));
       }},
      {"an infinite translation in an explicit matrix gives the identity", true,
       [&m](Fixture& f) {
         f.model.SetPosition({1.0f, 2.0f, 3.0f, 1.0f});
         f.model.SetRotation({0.5f, 0.0f, 0.0f, 0.0f});
         Matrix bad = m;
         bad.m[3][1] = kInf;
         f.model.SetWorldMatrix(bad);
       },
       [](Fixture& f) {
         EXPECT_TRUE(Same(f.model.GetWorldMatrix(), Identity()));
         EXPECT_EQ(f.model.GetPosition().z, 3.0f);
         EXPECT_EQ(f.model.GetRotation().x, 0.5f);
         EXPECT_EQ(f.model.GetScale().x, 1.0f);
       }},
      {"a NaN on the diagonal of an explicit matrix gives the identity", true,
       [&m](Fixture& f) {
         Matrix bad = m;
         bad.m[1][1] = kNaN;
         f.model.SetWorldMatrix(bad);
       },
       [](Fixture& f) { EXPECT_TRUE(Same(f.model.GetWorldMatrix(), Identity())); }},
      {"showing a held-hidden instance leaves it hidden", true,
       [](Fixture& f) {
         f.model.SetVisible(false);
         f.node->flags |= SO::ModelObject::kNodeHeldHidden;
         f.model.SetVisible(true);
       },
       [](Fixture& f) {
         EXPECT_TRUE(f.model.IsVisible());
         EXPECT_FALSE(f.node->visible);
       }},
      {"hiding a held-hidden instance still hides it", true,
       [](Fixture& f) {
         f.node->visible = true;
         f.node->flags |= SO::ModelObject::kNodeHeldHidden;
         f.model.SetVisible(false);
       },
       [](Fixture& f) {
         EXPECT_FALSE(f.model.IsVisible());
         EXPECT_FALSE(f.node->visible);
       }},
      {"a mirror on axis 3 changes nothing", true,
       [](Fixture& f) {
         f.model.SetPosition({1.0f, 2.0f, 3.0f, 1.0f});
         EXPECT_EQ(f.model.SetMirror(3, true), 3);
       },
       [](Fixture& f) {
         EXPECT_FALSE(f.model.IsMirrored(3));
         EXPECT_TRUE(Near(f.model.GetWorldMatrix(), GlmPlacement({1, 2, 3}, {0, 0, 0}, {1, 1, 1})));
       }},
      {"a joint index past the skeleton: identity locally, the instance's matrix in the world", true,
       [](Fixture& f) { f.node->world = Explicit(); },
       [](Fixture& f) {
         Matrix out;
         f.model.GetJointLocalMatrix(out, 3);
         EXPECT_TRUE(Same(out, Identity()));
         f.model.GetJointWorldMatrix(out, 3);
         EXPECT_TRUE(Same(out, Explicit()));
       }},
      {"state and previous state reach the instance without an effect actor", true,
       [](Fixture& f) {
         f.model.SetModelState(5);
         f.model.SetPreviousModelState(4);
       },
       [](Fixture& f) {
         EXPECT_EQ(f.model.GetModelState(), 5);
         EXPECT_EQ(f.node->state, 5);
         EXPECT_EQ(f.node->previousState, 4);
       }},
      {"without an instance: neutral colour, factor and masks", false, [](Fixture&) {},
       [](Fixture& f) {
         EXPECT_FALSE(f.model.HasInstance());
         const Vector c = f.model.GetNodeVector();
         EXPECT_TRUE(c.x == 1.0f && c.y == 1.0f && c.z == 1.0f && c.w == 1.0f);
         EXPECT_EQ(f.model.GetNodeScalar(), 1.0f);
         EXPECT_EQ(f.model.GetPartMask(), -1);
         EXPECT_EQ(f.model.GetMeshMask(), -1);
         EXPECT_EQ(f.model.FindJoint("anything"), -1);
         EXPECT_EQ(f.model.GetJointCount(), 0);
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.withInstance);
    c.act(f);
    c.check(f);
  }
}

TEST(TalmereModelObject, BuiltWorldMatrixIsTheGlmComposition) {
  struct Transform {
    glm::vec3 position, angles, scale;
    float uniform;
    bool mirrorY;
  };
  const Transform transforms[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1.0f, false},
      {{1.5f, -2, 10}, {0.3f, -1.2f, 2.9f}, {1, 2, 3}, 1.0f, false},
      {{-4, 0.25f, 8}, {-3.5f, 3.5f, 0.01f}, {0.5f, 0.5f, 4}, 2.5f, false},
      {{9, 9, 9}, {1, 2, 3}, {1, 1, 1}, 0.75f, true},
  };
  for (const Transform& t : transforms) {
    Fixture f(true);
    f.model.SetPosition({t.position.x, t.position.y, t.position.z, 1.0f});
    f.model.SetRotation({t.angles.x, t.angles.y, t.angles.z, 0.0f});
    f.model.SetScale({t.scale.x, t.scale.y, t.scale.z, 1.0f});
    f.model.SetUniformScale(t.uniform);
    f.model.SetMirror(1, t.mirrorY);
    glm::vec3 s = t.scale * t.uniform;
    if (t.mirrorY) s.y = -s.y;
    EXPECT_TRUE(Near(f.model.GetWorldMatrix(), GlmPlacement(t.position, t.angles, s), 1e-4f));
  }
}

// A skeleton file and an attach-point table as the scene graph's writers
// make them, read and built as the renderer does.
class SkeletonFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    using SceneGraphFiles::SkeletonRecord;
    auto joint = [](const char* name, std::int32_t parent, glm::vec3 t, glm::vec3 r) {
      SkeletonRecord record;
      record.name = name;
      record.parent = parent;
      record.translation[0] = t.x;
      record.translation[1] = t.y;
      record.translation[2] = t.z;
      record.rotation[0] = r.x;
      record.rotation[1] = r.y;
      record.rotation[2] = r.z;
      return record;
    };
    SceneGraphFiles::SkeletonFileWriter writer;
    writer.Add(joint("Root", -1, {0, 1, 0}, {0, 0.3f, 0}));
    writer.Add(joint("Spine", 0, {0, 0.5f, 0.1f}, {0.2f, 0, 0.1f}));
    writer.Add(joint("Hand", 1, {0.3f, 0, 0}, {0, 0, -0.4f}));
    skeletonFile_ = writer.Build();
    ASSERT_TRUE(YORB::Ulka::Engine::Dw::ResourceLoader::ReadSkeletonData(skeletonFile_.data(),
                                                                         skeletonFile_.size(), &hierarchy_));
    YORB::Ulka::Engine::Dw::ResourceLoader::IHierarchyData* sources[] = {&hierarchy_};
    ASSERT_TRUE(skeleton_.Build(1, sources));
    skeleton_.GetBaseMatrix() = FromGlm(GlmPlacement({0.5f, 0, -1}, {0, 0.7f, 0}, {1, 1, 1}));

    std::vector<SceneGraphFiles::Element> elements(4);
    elements[0] = {"Hand", "grip", {0.05f, 0.1f, 0.0f}, {0.1f, 0.2f, 0.3f}};
    elements[1] = {"Spine", "UlkaDefault", {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    elements[2] = {"Root", "Spine", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};  // a point named like a joint
    elements[3] = {"NoSuchJoint", "floating", {0.0f, 0.0f, 2.0f}, {0.0f, 0.5f, 0.0f}};
    pointsFile_ = SceneGraphFiles::WriteElementIds(elements, 3, false);
    points_ = std::make_unique<SG::ElementId::ElementIdBinaryParser>(pointsFile_.data(), pointsFile_.size());
    ASSERT_EQ(points_->Count(), 4);
  }

  // A model whose instance holds the skeleton (with or without the points)
  // and sits at `world`.
  void Attach(Fixture& f, bool withPoints, const Matrix& world) {
    f.node->skeleton = &skeleton_;
    f.node->points = withPoints ? points_.get() : nullptr;
    f.node->world = world;
  }

  glm::mat4 GlmJoint(int joint) const { return ToGlm(skeleton_.GetMatrixBlock(joint)->world); }
  glm::mat4 GlmSkeletonWorld() const { return ToGlm(skeleton_.GetBaseMatrix()); }

  SceneGraphFiles::Bytes skeletonFile_;
  SceneGraphFiles::Bytes pointsFile_;
  YORB::Ulka::Engine::Dw::ResourceLoader::HierarchyDataContainer hierarchy_;
  SG::Skeleton skeleton_;
  std::unique_ptr<SG::ElementId::ElementIdBinaryParser> points_;
};

TEST_F(SkeletonFixture, AttachPointsComeBeforeJointsAndTheDefaultPointIsTheLastResort) {
  struct Lookup {
    const char* name;
    bool withPoints;
    std::int32_t found;
    std::int32_t exact;
  };
  const Lookup lookups[] = {
      {"grip", true, kPoint | 0, kPoint | 0},
      {"Hand", true, 2, 2},
      {"Spine", true, kPoint | 2, kPoint | 2},  // both a point and a joint: the point
      {"x", true, kPoint | 1, -1},              // nothing of that name: the default point
      {"UlkaDefault", true, kPoint | 1, kPoint | 1},
      {"Spine", false, 1, 1},  // no table: joints only
      {"x", false, -1, -1},
      {"grip", false, -1, -1},
  };
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(std::string(l.name) + (l.withPoints ? " with points" : " without points"));
    Fixture f(true);
    Attach(f, l.withPoints, Identity());
    EXPECT_EQ(f.model.FindJoint(l.name), l.found);
    EXPECT_EQ(f.model.FindJointExact(l.name), l.exact);
    EXPECT_EQ(f.model.GetJointCount(), 3);
  }
  Fixture bare(true);  // an instance without a skeleton
  EXPECT_EQ(bare.model.FindJoint("Hand"), -1);
}

TEST_F(SkeletonFixture, JointAndAttachPointMatricesAreTheGlmCompositions) {
  const Matrix world = FromGlm(GlmPlacement({2, 0, 3}, {0.1f, 1.3f, -0.2f}, {1, 1, 1}));
  Fixture f(true);
  Attach(f, true, world);
  const glm::mat4 w = ToGlm(world);
  const glm::mat4 k = GlmSkeletonWorld();

  // The grip on the hand: its local matrix, then the hand's, then the skeleton's.
  const glm::mat4 gripLocal = GlmJoint(2) * GlmPlacement({0.05f, 0.1f, 0.0f}, {0.1f, 0.2f, 0.3f}, {1, 1, 1});
  // A point whose joint the skeleton lacks hangs on the skeleton's origin.
  const glm::mat4 floatingLocal = GlmPlacement({0, 0, 2}, {0, 0.5f, 0}, {1, 1, 1});
  struct Expectation {
    const char* what;
    std::int32_t joint;
    glm::mat4 local, world, relative;
  };
  const Expectation expectations[] = {
      {"joint 0", 0, GlmJoint(0), k * GlmJoint(0), glm::inverse(w) * k * GlmJoint(0)},
      {"joint 2", 2, GlmJoint(2), k * GlmJoint(2), glm::inverse(w) * k * GlmJoint(2)},
      {"grip", kPoint | 0, gripLocal, k * gripLocal, glm::inverse(w) * k * gripLocal},
      {"floating point", kPoint | 3, floatingLocal, k * floatingLocal, glm::inverse(w) * k * floatingLocal},
      {"point past the table", kPoint | 4, w, w, glm::mat4(1.0f)},
      {"joint past the skeleton", 3, glm::mat4(1.0f), w, w},
      {"-1 carries bit 24: a point past the table", -1, w, w, glm::mat4(1.0f)},
  };
  for (const Expectation& e : expectations) {
    SCOPED_TRACE(e.what);
    Matrix out;
    f.model.GetJointLocalMatrix(out, e.joint);
    EXPECT_TRUE(Near(out, e.local));
    f.model.GetJointWorldMatrix(out, e.joint);
    EXPECT_TRUE(Near(out, e.world));
    f.model.GetJointMatrixRelative(out, e.joint);
    EXPECT_TRUE(Near(out, e.relative, 1e-4f));
  }
}

TEST_F(SkeletonFixture, WritingAJointStoresItsSkeletonMatrixAndTransposedSkinningAndSkipsAttachPoints) {
  const Matrix world = FromGlm(GlmPlacement({-1, 2, 0}, {0, 0.4f, 0}, {1, 1, 1}));
  Fixture f(true);
  Attach(f, true, world);
  const glm::mat4 target = GlmPlacement({0.3f, 1.9f, -0.5f}, {0.6f, -0.1f, 0.2f}, {1, 1, 1});

  f.model.SetJointWorldMatrix(1, FromGlm(target));
  const glm::mat4 stored = glm::inverse(GlmSkeletonWorld()) * target;
  EXPECT_TRUE(Near(skeleton_.GetMatrixBlock(1)->world, stored, 1e-4f));
  const glm::mat4 reference = ToGlm(skeleton_.GetTransformBlock(1)->inverseBind);
  EXPECT_TRUE(Near(skeleton_.GetMatrixBlock(1)->skinning, glm::transpose(stored * reference), 1e-4f));
  Matrix out;
  f.model.GetJointWorldMatrix(out, 1);
  EXPECT_TRUE(Near(out, target, 1e-4f));

  // Relative writes are what the relative read answers.
  const glm::mat4 relative = GlmPlacement({0, 0.2f, 0.1f}, {0.3f, 0, 0}, {1, 1, 1});
  f.model.SetJointMatrixRelative(2, FromGlm(relative));
  f.model.GetJointMatrixRelative(out, 2);
  EXPECT_TRUE(Near(out, relative, 1e-4f));

  // Attach points and indices out of range write nothing.
  const Matrix before0 = skeleton_.GetMatrixBlock(0)->world;
  const Matrix before2 = skeleton_.GetMatrixBlock(2)->world;
  f.model.SetJointWorldMatrix(kPoint | 0, Identity());
  f.model.SetJointWorldMatrix(kPoint | 2, Identity());
  f.model.SetJointWorldMatrix(3, Identity());
  EXPECT_TRUE(Same(skeleton_.GetMatrixBlock(0)->world, before0));
  EXPECT_TRUE(Same(skeleton_.GetMatrixBlock(2)->world, before2));
}

TEST(TalmereModelObject, StateAndLightsReachTheOwnersCurrentEffectActor) {
  InstanceCreator creator;
  SO::ModelObjectContainer container(nullptr, nullptr, &creator);
  EffectOwner owner;
  TalmereModelObject model(&owner, &container);
  auto* lights = reinterpret_cast<YORB::Ulka::Engine::Dw::Renderer::LightSet*>(std::uintptr_t{0x1000});

  // No effect actor yet: the model object alone keeps the values.
  model.SetModelState(3);
  EXPECT_EQ(owner.asked, 1);

  auto* effects = new (RecordingEffectActor::kMemoryCategory) RecordingEffectActor("fx");
  owner.current = effects;
  model.SetModelState(5);
  model.SetLightList(lights);
  model.SetLightList(nullptr);
  EXPECT_EQ(effects->states, (std::vector<std::int32_t>{5}));
  ASSERT_EQ(effects->lightLists.size(), 2u);
  EXPECT_EQ(effects->lightLists[0], lights);
  EXPECT_EQ(effects->lightLists[1], nullptr);
  EXPECT_EQ(model.GetModelState(), 5);
  EXPECT_EQ(model.GetLightList(), nullptr);

  // Built later, the instance gets the values handed on from then.
  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(model.CreateModel(&none, 1, false, 0, true));
  model.SetModelState(9);
  model.SetLightList(lights);
  EXPECT_EQ(creator.last->state, 9);
  EXPECT_EQ(creator.last->lightSet, reinterpret_cast<std::uintptr_t>(lights));
  EXPECT_EQ(effects->states.back(), 9);
  owner.current = nullptr;
  delete effects;
}

TEST(TalmereModelObject, TheFactoryMakesApplicationModelObjectsForTheEngineActor) {
  auto& factory = Application::Scene::Model::TalmereModelObjectFactory::Instance();
  EXPECT_EQ(&factory, &Application::Scene::Model::TalmereModelObjectFactory::Instance());
  SO::Actor actor("made", 0, nullptr, &factory);
  auto* model = dynamic_cast<TalmereModelObject*>(actor.GetModelObject());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetActor(), &actor);
  // Its vectors keep their 16-byte alignment inside the engine block.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&model->GetPosition()) % 16, 0u);
}

}  // namespace
