// The layout's default model drawable over real actors and model objects of
// an engine world: the actor it makes per instance kind, its placement
// against double-precision products, the draw switches on the renderer
// drawable, nested suspensions, animations on the model's motion controller,
// and the factory the display manager makes it through (and replaces).

#include "src/Lay/Default/External/Dw/LayDefaultModelObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Lay/Default/External/LayDefaultDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Lay/Library/Kinds/LayoutBaseObjectKinds.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "tests/src/Lay/Default/External/Dw/ModelWorld.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace A = YORB::Ulka::Engine::Dw::Animation;

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace M = YORB::Ulka::Engine::Math;

namespace YORB::Ulka::Engine::Lay::Default::External::Dw::LayDefaultModelObjectTest {
namespace {

using namespace YORB::Ulka::Engine::Lay::Default::External::Dw::LayModelWorld;
namespace D = YORB::Ulka::Engine::Lay::Default::External::Dw;
namespace LApi = YORB::Ulka::Engine::Lay::Parvel::API;
namespace Display = YORB::Ulka::Engine::Lay::Parvel::Display;

template <std::uint32_t kKind>
using Base = L::CoreOnlyBaseObject<kKind, L::ILayoutBaseObject>;

// Row-vector product in double precision: p x m.
std::array<double, 3> PlaceD(const M::Matrix& m, double x, double y, double z) {
  std::array<double, 3> out{};
  for (int c = 0; c < 3; ++c)
    out[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + static_cast<double>(m.m[3][c]);
  return out;
}

M::Matrix Placement(float angle, float scale, float x, float y, float z) {
  M::Matrix m;
  m.SetIdentity();
  const float c = std::cos(angle), s = std::sin(angle);
  m.m[0][0] = c * scale;
  m.m[0][2] = -s * scale;
  m.m[1][1] = scale;
  m.m[2][0] = s * scale;
  m.m[2][2] = c * scale;
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

// a then b in double precision (row vectors).
M::Matrix ProductD(const M::Matrix& a, const M::Matrix& b) {
  M::Matrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a.m[r][k]) * b.m[k][c];
      out.m[r][c] = static_cast<float>(sum);
    }
  return out;
}

class ModelObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(system_.IsCreated());
    L::LayoutWorldConfig config;
    config.engineWorld = &world;
    ASSERT_TRUE(LApi::GetLayoutWorld()->Initialize(&config));
    root = MakeModelRoot("chip");
    instance.base = &chip;
  }
  void TearDown() override {
    drawable.reset();
    root->Release();
  }
  SO::IActorContainer& Actors() { return *world.GetActorContainer(); }
  // A drawable set up for the instance under the identity.
  D::LayDefaultModelObject& Made() {
    drawable = std::make_unique<D::LayDefaultModelObject>();
    M::Matrix identity;
    identity.SetIdentity();
    EXPECT_TRUE(drawable->SetupModel(root, &instance, identity));
    return *drawable;
  }

  LayoutTesting::LayoutSystemScope system_;
  ModelWorld world;
  Base<1> chip;
  ModelInstance instance;
  SG::ResourceRoot* root = nullptr;
  std::unique_ptr<D::LayDefaultModelObject> drawable;
};

TEST_F(ModelObjectTest, SetupMakesOneActorOfTheInstancesKindAndReplacesItOnTheNextSetup) {
  Base<2> parts;
  Base<14> character;
  Base<4> light;
  struct Case {
    const char* name;
    L::ILayoutBaseObject* base;
    std::int32_t kind;
  };
  D::LayDefaultModelObject model;
  M::Matrix identity;
  identity.SetIdentity();
  for (const Case& c :
       {Case{"BG chip", &chip, 3}, Case{"BG parts", &parts, 2}, Case{"character", &character, 1},
        Case{"light", &light, 0}, Case{"no base object", nullptr, 0}}) {
    SCOPED_TRACE(c.name);
    instance.base = c.base;
    instance.name = c.name;
    ASSERT_TRUE(model.SetupModel(root, &instance, identity));
    ASSERT_NE(model.GetSceneObject(), nullptr);
    EXPECT_EQ(model.GetSceneObject()->GetKind(), c.kind);
    EXPECT_STREQ(model.GetSceneObject()->GetName(), c.name);
    EXPECT_EQ(Actors().GetActorCount(), 1) << "the previous actor is destroyed";
    EXPECT_EQ(model.GetResource(), root);
    ASSERT_NE(model.GetNode(), nullptr);
    EXPECT_NE(model.GetNode()->GetFrameworkFields().mapStateBits & D::LayDefaultModelObject::kShadowBit, 0);
  }
  SO::Actor* kept = model.GetSceneObject();
  EXPECT_FALSE(model.SetupModel(nullptr, &instance, identity));
  EXPECT_EQ(model.GetSceneObject(), kept) << "a null resource keeps the actor";
  model.Release();
  EXPECT_EQ(model.GetSceneObject(), nullptr);
  EXPECT_EQ(model.GetResource(), nullptr);
  EXPECT_EQ(Actors().GetActorCount(), 0);
  // Without an engine world nothing is made.
  L::LayoutWorldConfig none;
  ASSERT_TRUE(LApi::GetLayoutWorld()->Initialize(&none));
  EXPECT_FALSE(model.SetupModel(root, &instance, identity));
  EXPECT_EQ(model.GetSceneObject(), nullptr);
}

TEST_F(ModelObjectTest, TheActorStandsAtLocalTimesParentAndItsBoundsFollow) {
  instance.local = Placement(0.5f, 2.0f, 1.0f, -3.0f, 7.0f);
  const M::Matrix parent = Placement(-1.25f, 0.5f, 10.0f, 2.0f, -4.0f);
  instance.SetVisible(false);
  D::LayDefaultModelObject model;
  ASSERT_TRUE(model.SetupModel(root, &instance, parent));
  EXPECT_FALSE(model.IsVisible()) << "the actor takes the instance's visibility";
  const M::Matrix expected = ProductD(instance.local, parent);
  ModelNode* node = world.creator.last;
  ASSERT_NE(node, nullptr);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(node->GetMatrix().m[r][c], expected.m[r][c], 1e-5) << r << c;
  // The world centre is the local box's middle (1, 2, 0) placed.
  const auto centre = PlaceD(expected, 1.0, 2.0, 0.0);
  EXPECT_NEAR(node->centre.x, centre[0], 1e-4);
  EXPECT_NEAR(node->centre.y, centre[1], 1e-4);
  EXPECT_NEAR(node->centre.z, centre[2], 1e-4);
  // World bounds: the box around the eight placed corners.
  M::Vector mn, mx;
  ASSERT_TRUE(model.GetWorldBounds(mn, mx));
  std::array<double, 3> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
  for (int corner = 0; corner < 8; ++corner) {
    const auto p = PlaceD(expected, corner & 1 ? 3.0 : -1.0, corner & 2 ? 4.0 : 0.0, corner & 4 ? 2.0 : -2.0);
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
  EXPECT_NEAR(mn.x, lo[0], 1e-4);
  EXPECT_NEAR(mn.y, lo[1], 1e-4);
  EXPECT_NEAR(mn.z, lo[2], 1e-4);
  EXPECT_NEAR(mx.x, hi[0], 1e-4);
  EXPECT_NEAR(mx.y, hi[1], 1e-4);
  EXPECT_NEAR(mx.z, hi[2], 1e-4);
  M::Vector localMin, localMax;
  ASSERT_TRUE(model.GetLocalBounds(localMin, localMax));
  EXPECT_EQ(localMin.x, -1.0f);
  EXPECT_EQ(localMax.y, 4.0f);
  // The library's face: the same box, and a new matrix moves the node.
  M::Vector viaBox, viaBoxMax;
  ASSERT_TRUE(model.GetBoundingBox(viaBox, viaBoxMax));
  EXPECT_EQ(viaBox.x, mn.x);
  model.SetWorldMatrix(parent);
  EXPECT_EQ(node->GetMatrix().m[3][0], 10.0f);
}

TEST_F(ModelObjectTest, DrawSwitchesReachTheRendererDrawableAndTheModel) {
  D::LayDefaultModelObject& model = Made();
  R::DrawableObject* node = model.GetNode();
  ASSERT_NE(node, nullptr);
  struct Case {
    const char* name;
    std::uint32_t flag;  // the kinds' flag number
    std::uint32_t bit;
  };
  for (const Case& c :
       {Case{"flag 1", 1, 2}, Case{"flag 2", 2, 3}, Case{"flag 3", 3, 4}, Case{"flag 4", 4, 5}}) {
    SCOPED_TRACE(c.name);
    model.SetDrawFlag(c.flag, true);
    EXPECT_EQ(node->GetFrameworkFields().mapFlagBits, 1u << c.bit);
    model.SetDrawFlag(c.flag, false);
    EXPECT_EQ(node->GetFrameworkFields().mapFlagBits, 0u);
  }
  model.SetDrawFlagBit(D::LayDefaultModelObject::kDrawFlag12Bit, true);
  EXPECT_EQ(node->GetFrameworkFields().mapFlagBits, 1u << 12);
  // Flag 5 hides the model (its node) and shows it again.
  ModelNode* modelNode = world.creator.last;
  SO::ModelObject* object = model.GetModelObject();
  ASSERT_NE(object, nullptr);
  object->SetVisible(true);
  model.SetDrawFlag(5, true);
  EXPECT_FALSE(object->IsVisible());
  model.SetDrawFlag(5, false);
  EXPECT_TRUE(object->IsVisible());
  // The draw mode needs bit 7.
  struct ModeCase {
    std::uint8_t value;
    std::uint8_t mode;
  };
  for (const ModeCase& c : {ModeCase{2, 0}, ModeCase{0x82, 2}, ModeCase{0x7F, 2}, ModeCase{0xFD, 1}}) {
    model.SetOptionalMode(c.value);
    EXPECT_EQ(model.GetDrawMode(), c.mode) << int{c.value};
  }
  model.SetDrawGroup(9);
  EXPECT_EQ(model.GetDrawGroup(), 9);
  // The draw environment goes to the model object.
  const std::uint8_t environment[4] = {};
  model.SetDrawEnvironment(environment);
  EXPECT_EQ(object->GetDrawEnv(), reinterpret_cast<std::uintptr_t>(environment));
  // The actor's visibility.
  model.SetVisible(false);
  EXPECT_FALSE(model.GetSceneObject()->IsVisible());
  EXPECT_FALSE(model.IsVisible());
  // State changes: a blend needs a next state and a positive time.
  struct StateCase {
    const char* name;
    std::uint32_t state, next;
    float time;
    std::uint32_t now, source;
    float duration;
  };
  for (const StateCase& c :
       {StateCase{"no next state", 2, 0, 5.0f, 2, 0, 0.0f}, StateCase{"no time", 1, 3, 0.0f, 1, 0, 0.0f},
        StateCase{"blend", 1, 3, 5.0f, 3, 1, 5.0f}}) {
    modelNode->fadeSource = 0;
    model.ChangeState(c.state, c.next, 7, c.time);
    EXPECT_EQ(model.GetInstanceState(), c.now) << c.name;
    EXPECT_EQ(modelNode->fadeSource, c.source) << c.name;
    EXPECT_EQ(modelNode->fadeDuration, c.duration) << c.name;
  }
  // The mesh flags: true with a node; no sub-model of that name.
  EXPECT_TRUE(model.SetMeshFlags(1));
  EXPECT_TRUE(model.Request(0));
  EXPECT_FALSE(model.SetSubModelFlag("wing", true));
}

TEST_F(ModelObjectTest, NestedSuspensionsTakeEffectOnceAndTheLastResumeUndoesThem) {
  D::LayDefaultModelObject& model = Made();
  SO::MotionController* controller = model.GetController();
  SO::ModelObject* object = model.GetModelObject();
  ASSERT_NE(controller, nullptr);
  const auto updating = [&] {
    return controller->IsUpdateEnabled() && (object->GetState() & SO::ModelObject::kUpdateEnabled) != 0;
  };
  EXPECT_TRUE(updating());
  model.SetSuspended(true);
  model.SetSuspended(true);
  EXPECT_FALSE(updating());
  model.SetSuspended(false);
  EXPECT_FALSE(updating()) << "one resume of two suspensions";
  EXPECT_EQ(model.GetSuspendCount(), 1);
  model.SetSuspended(false);
  EXPECT_TRUE(updating());
  model.HideCounted();
  EXPECT_FALSE(updating());
}

TEST_F(ModelObjectTest, AnimationsArePlayedByHandleOnTheModelsMotionController) {
  D::LayDefaultModelObject& model = Made();
  SO::MotionController* controller = model.GetController();
  ASSERT_NE(controller, nullptr);
  A::AnimationResourceNode* sway = MakeMotion("sway", 20.0f);
  A::AnimationResourceNode* longName = MakeMotion("abcdefghijklmnopqrst", 20.0f);
  const std::int32_t a = model.AddAnimation(sway);
  const std::int32_t b = model.AddAnimation(longName);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(model.GetAnimationCount(), 2u);
  EXPECT_EQ(model.GetAnimationHandle(1), b);
  EXPECT_EQ(model.GetAnimationHandle(2), -1);

  struct Find {
    const char* name;
    std::uint32_t type;
    std::string key;  // 16 bytes, zero-padded
    std::int32_t handle;
  };
  for (const Find& f : {Find{"short name", A::kTypeAnimation, "sway", a},
                        Find{"last 15 of 20", A::kTypeAnimation, "fghijklmnopqrst", b},
                        Find{"first 15 of 20", A::kTypeAnimation, "abcdefghijklmno", -1},
                        Find{"other type", 0x786274u, "sway", -1}}) {
    char key[16] = {};
    std::memcpy(key, f.key.data(), std::min<std::size_t>(f.key.size(), 16));
    EXPECT_EQ(model.FindAnimation(f.type, key), f.handle) << f.name;
  }

  model.PlayAnimation(-1, 64);
  EXPECT_EQ(controller->GetPlayingCount(), 0) << "a negative handle plays nothing";
  model.PlayAnimation(a, 64);
  EXPECT_TRUE(model.IsAnimationPlaying(a));
  EXPECT_FALSE(model.IsAnimationPlaying(b));
  EXPECT_EQ(controller->GetFirstList().front().priority, 64);
  model.SetAnimationRate(a, 2.5f);
  EXPECT_EQ(model.GetAnimationRate(a), 2.5f);
  model.SetAnimationRate(a, -1.0f);
  EXPECT_EQ(model.GetAnimationRate(a), 1.0f) << "a negative rate is the animation's own pace";
  EXPECT_EQ(model.GetAnimationRate(99), 0.0f);
  model.SetAnimationLoop(a, 1);
  EXPECT_TRUE(controller->GetMotion(a)->IsLoop());
  model.SetAnimationTimeScale(0.5f);
  EXPECT_EQ(controller->GetSpeed(), 0.5f);
  model.StopAnimation(a);
  EXPECT_FALSE(model.IsAnimationPlaying(a));
  // The model kinds' two-value start and their stop of every motion.
  L::Kinds::IKindModelDrawable& forKinds = model;
  forKinds.StartMotion(b, 32);
  EXPECT_TRUE(model.IsAnimationPlaying(b));
  EXPECT_EQ(controller->GetFirstList().front().priority, 32);
  forKinds.StopAllMotions();
  EXPECT_EQ(controller->GetPlayingCount(), 0);

  // A handle the list does not hold is still removed from the controller.
  const std::int32_t outside = controller->CreateMotion(sway);
  ASSERT_GE(outside, 0);
  EXPECT_TRUE(model.RemoveAnimation(outside));
  EXPECT_EQ(controller->GetMotion(outside), nullptr);
  EXPECT_EQ(model.GetAnimationCount(), 2u);
  EXPECT_TRUE(model.RemoveAnimation(a));
  EXPECT_EQ(controller->GetMotion(a), nullptr);
  EXPECT_EQ(model.GetAnimationCount(), 1u);
  model.ClearAnimations();
  EXPECT_EQ(model.GetAnimationCount(), 0u);
  EXPECT_EQ(controller->GetMotion(b), nullptr);

  // The kinds' motion container: an added motion plays at once.
  Display::MotionUtils::IMotionContainer* motions = model.GetMotionContainer();
  const std::int32_t c = motions->AddMotion(sway);
  ASSERT_GE(c, 0);
  EXPECT_TRUE(motions->IsPlaying(c));
  motions->SetPosition(c, 4.0f);
  EXPECT_EQ(controller->GetMotion(c)->GetFrame(), 4.0f);
  motions->Stop(c);
  EXPECT_FALSE(motions->IsPlaying(c));
  motions->RemoveMotion(c);
  EXPECT_EQ(model.GetAnimationCount(), 0u);
  sway->Release();
  longName->Release();
}

TEST_F(ModelObjectTest, AnActorTheWorldReleasesIsForgottenAndEveryOperationBecomesANoOp) {
  D::LayDefaultModelObject& model = Made();
  SO::Actor* actor = model.GetSceneObject();
  ASSERT_NE(actor, nullptr);
  Actors().DestroyActor(actor);
  EXPECT_EQ(model.GetSceneObject(), nullptr);
  A::AnimationResourceNode* sway = MakeMotion("sway", 20.0f);
  EXPECT_EQ(model.AddAnimation(sway), -1);
  EXPECT_FALSE(model.RemoveAnimation(0));
  EXPECT_FALSE(model.IsAnimationPlaying(0));
  EXPECT_FALSE(model.SetMeshFlags(1));
  M::Vector mn, mx;
  EXPECT_FALSE(model.GetWorldBounds(mn, mx));
  EXPECT_FALSE(model.IsVisible());
  model.SetSuspended(true);
  model.SetDrawFlag(1, true);
  model.SetTransform(Placement(0.0f, 1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(model.GetInstanceState(), 0u);
  sway->Release();
}

// The factory the display manager makes drawables of kind 0 through, and an
// application's factory that replaces it.
class AppDrawable : public L::ILayoutDrawable {
 public:
  bool GetBoundingBox(M::Vector&, M::Vector&) const override { return false; }
  void SetWorldMatrix(const M::Matrix&) override {}
  bool Request(std::uint32_t) override { return false; }
};
class AppFactory : public Display::ILayoutDrawableFactory {
 public:
  std::uint32_t GetKind() const override { return 0; }
  L::ILayoutDrawable* CreateDrawable() override { return new AppDrawable(); }
};

TEST_F(ModelObjectTest, TheDefaultFactoryMakesModelDrawablesUntilAnApplicationReplacesIt) {
  D::LayDefaultModelObjectFactory factory;
  EXPECT_EQ(factory.GetKind(), 0u);
  std::unique_ptr<L::ILayoutDrawable> made(factory.CreateDrawable());
  EXPECT_NE(dynamic_cast<D::LayDefaultModelObject*>(made.get()), nullptr);

  Display::ILayoutDisplayManager* display = D::CreateLayDefaultDisplayManager();
  ASSERT_NE(display, nullptr);
  LApi::SetLayoutDisplayManager(display);
  ASSERT_TRUE(D::RegisterLayDefaultModelObjectFactory());
  std::unique_ptr<L::Kinds::IKindModelDrawable> forKinds(L::Kinds::CreateModelDrawable());
  ASSERT_NE(forKinds, nullptr);
  EXPECT_NE(dynamic_cast<D::LayDefaultModelObject*>(forKinds.get()), nullptr);
  // The kinds set it up through their own face.
  M::Matrix identity;
  identity.SetIdentity();
  forKinds->Setup(root, &instance, identity);
  EXPECT_EQ(Actors().GetActorCount(), 1);
  forKinds.reset();
  EXPECT_EQ(Actors().GetActorCount(), 0) << "the drawable's end destroys its actor";

  ASSERT_TRUE(display->RegisterDrawableFactory(new AppFactory()));
  std::unique_ptr<L::ILayoutDrawable> app(display->CreateDrawable(0));
  EXPECT_NE(dynamic_cast<AppDrawable*>(app.get()), nullptr);
  EXPECT_EQ(L::Kinds::CreateModelDrawable(), nullptr) << "the application's drawable is no model drawable";
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw::LayDefaultModelObjectTest
