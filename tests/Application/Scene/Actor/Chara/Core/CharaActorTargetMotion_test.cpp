// The character's target motion over the actor's own host: positions and
// body radii of real characters, the distances of its 'cibb' record and its
// "btm" root motions handed to a root-motion player.

#include "Application/Scene/Actor/Chara/Core/CharaActorTargetMotion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/Chara/Core/CharaModelRootMotionPlayer.h"
#include "Application/Scene/Actor/Chara/Core/CharaMoveController.h"
#include "Application/Scene/Actor/Chara/Core/CharaSchEffect.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tools/Animation/AnimationFiles.h"
#include "tools/CharaData/CharaDataFiles.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace Application::Scene::Actor::Chara::Core::CharaActorTargetMotionTest {

using namespace Application::Scene::Actor::Chara::CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
namespace Files = CharaDataFiles;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;

constexpr std::uint32_t kFoeId = 0x10000002;

// Records what the target motion asks of the player.
class RecordingPlayer final : public Chara::Core::CharaRootMotionPlayer {
 public:
  std::int32_t Load(R::ResourceNode* resource) override {
    loaded.push_back(resource);
    return static_cast<std::int32_t>(loaded.size());
  }
  void SetRoot(std::int32_t, const Vector& d, const Vector& s, const Vector& t) override {
    direction = d;
    scale = s;
    turn = t;
  }
  void Play(std::int32_t handle) override { played.push_back(handle); }
  void Release(std::int32_t handle) override { released.push_back(handle); }
  bool IsFinished(std::int32_t) const override { return false; }
  float GetFrame(std::int32_t) const override { return 0.0f; }
  float GetEndFrame(std::int32_t) const override { return 30.0f; }
  void SetFrame(std::int32_t, float) override {}

  std::vector<R::ResourceNode*> loaded;
  std::vector<std::int32_t> played, released;
  Vector direction{}, scale{}, turn{};
};

// A 'cibb' record among a character's own resources, kept for its life.
class BodyFile {
 public:
  BodyFile(Chara::Core::CharaActor& chara, const Files::BodyRecord& record) {
    Files::Bytes bytes = Files::WriteCibb(record);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    handle_ = std::make_unique<SceneGraphTest::FakeHandle>(std::move(bytes));
    chara.GetResourceRoot()->AddChild(SG::Held<SG::DagNode>(
        new R::DefaultResourceNode("c001", Chara::Cib::kTypeCibb, handle_.get(), size)));
  }

 private:
  std::unique_ptr<SceneGraphTest::FakeHandle> handle_;
};

Files::BodyRecord Body(std::uint8_t radiusTenths, std::array<std::int16_t, 5> distances = {}) {
  Files::BodyRecord body;
  body.bodyRadius = radiusTenths;
  body.distances = distances;
  return body;
}

struct Fixture {
  Fixture()
      : ownBody(*h.chara, Body(5, {500, 1000, 1500, 8000, 0})),
        foe(dynamic_cast<Chara::Core::CharaActor*>(h.container.CreateActorWithId(
            Application::Scene::Actor::TalmereActorFactory::kCharacter, kFoeId, "foe"))),
        foeBody(*foe, Body(10)) {
    auto* motion = new R::DefaultResourceNode("bt_rush", R::MakeTypeCode("mtb"), "x", 1);
    h.chara->GetResourceRoot()->AddChild(SG::Held<SG::DagNode>(motion));
    rush = motion;
    h.chara->OnModelReady();
    foe->OnModelReady();
    h.chara->SetPosition(Vector{0.0f, 0.0f, 0.0f, 1.0f});
  }
  Harness h;
  BodyFile ownBody;
  Chara::Core::CharaActor* foe;
  BodyFile foeBody;
  R::ResourceNode* rush = nullptr;
};

// The go request points the root at the foe, turns it toward it and
// stretches it to the gap between the bodies (radii 0.5 and 1.0), clamped
// by the distances 0.5, 1.0, 1.5 and 8.0: a reference in double precision.
TEST(CharaActorTargetMotion, TheGoRequestMeasuresTheGapBetweenRealCharacters) {
  Fixture f;
  RecordingPlayer player;
  f.h.chara->SetRootMotionPlayer(&player);
  Chara::Core::TargetMotion& motion = f.h.chara->GetTargetMotion();

  struct Case {
    const char* name;
    float x, z;
    double gap;
  };
  const Case cases[] = {
      {"in reach: the gap itself", 3.0f, 4.0f, 5.0 - 1.5},
      {"bodies overlap: below distance 1, in place", 0.6f, 0.8f, 0.0},
      {"below distance 2: distance 3", -1.32f, 1.76f, 1.5},
      {"beyond distance 4: distance 4", 0.0f, -12.0f, 8.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    motion.Cancel();
    f.foe->SetPosition(Vector{k.x, 0.0f, k.z, 1.0f});
    motion.SetTarget(static_cast<std::int32_t>(kFoeId));
    ASSERT_TRUE(motion.Request("bt_rush", 1));
    ASSERT_FALSE(player.loaded.empty());
    EXPECT_EQ(player.loaded.back(), f.rush);
    ASSERT_TRUE(motion.IsActive());
    EXPECT_EQ(motion.GetPhase(), Chara::Core::TargetMotion::kWent);

    const double length = std::hypot(double(k.x), double(k.z));
    const double gap = length - 1.5 < 0.5   ? 0.0
                       : length - 1.5 < 1.0 ? 1.5
                       : length - 1.5 > 8.0 ? 8.0
                                            : length - 1.5;
    EXPECT_NEAR(gap, k.gap, 1e-6) << "the table's own arithmetic";
    EXPECT_NEAR(player.scale.x, k.gap, 1e-5);
    EXPECT_NEAR(player.scale.y, k.gap, 1e-5);
    EXPECT_FLOAT_EQ(player.scale.w, 1.0f);
    EXPECT_NEAR(player.direction.x, k.x / length, 1e-6);
    EXPECT_NEAR(player.direction.z, k.z / length, 1e-6);
    // Heading 0: the turn is the yaw in 24-bit units times 2^-22.
    const double yaw = std::atan2(double(k.x), double(k.z));
    std::int32_t units =
        static_cast<std::int32_t>(static_cast<float>(yaw) * 16777216.0f / 6.2831855f) & 0xFFFFFF;
    if (units >= 0x800000) units -= 0x1000000;
    EXPECT_NEAR(player.turn.x, units / 4194304.0, 1e-6);
  }
  motion.Cancel();
  f.h.chara->SetRootMotionPlayer(nullptr);
}

// A foe in its own target motion is met where it stands; a target that is
// no actor plays nothing.
TEST(CharaActorTargetMotion, AFoeInItsOwnTargetMotionIsMetInPlace) {
  Fixture f;
  RecordingPlayer player, foePlayer;
  f.h.chara->SetRootMotionPlayer(&player);
  f.foe->SetRootMotionPlayer(&foePlayer);
  f.foe->SetPosition(Vector{0.0f, 0.0f, 5.0f, 1.0f});

  auto* foeMotion = new R::DefaultResourceNode("bt_rush", R::MakeTypeCode("mtb"), "x", 1);
  f.foe->GetResourceRoot()->AddChild(SG::Held<SG::DagNode>(foeMotion));
  f.foe->GetTargetMotion().SetTarget(static_cast<std::int32_t>(kId));
  ASSERT_TRUE(f.foe->GetTargetMotion().Request("bt_rush", 2));
  ASSERT_TRUE(f.foe->GetTargetMotion().IsActive());

  Chara::Core::TargetMotion& motion = f.h.chara->GetTargetMotion();
  motion.SetTarget(static_cast<std::int32_t>(kFoeId));
  ASSERT_TRUE(motion.Request("bt_rush", 1));
  EXPECT_FLOAT_EQ(player.scale.x, 0.0f);

  motion.Cancel();
  motion.SetTarget(0x10000077);
  EXPECT_TRUE(motion.Request("bt_rush", 1));
  EXPECT_FALSE(motion.IsActive());
  f.foe->GetTargetMotion().Cancel();
  f.h.chara->SetRootMotionPlayer(nullptr);
  f.foe->SetRootMotionPlayer(nullptr);
}

// Without a root-motion player the request plays nothing, and says so once.
TEST(CharaActorTargetMotion, WithoutAPlayerNothingPlaysAndTheCharacterSaysSoOnce) {
  Fixture f;
  f.h.chara->SetRootMotionPlayer(nullptr);
  f.foe->SetPosition(Vector{0.0f, 0.0f, 5.0f, 1.0f});
  Chara::Core::TargetMotion& motion = f.h.chara->GetTargetMotion();
  for (int i = 0; i < 2; ++i) {
    motion.Cancel();
    motion.SetTarget(static_cast<std::int32_t>(kFoeId));
    EXPECT_TRUE(motion.Request("bt_rush", 1));
    EXPECT_FALSE(motion.IsActive());
  }
  EXPECT_EQ(f.h.trace.Count("TargetMotion.NoRootMotionPlayer"), 1u);
}

// The player of a real character: the model's motion controller by default
// (its model is not built here, so nothing plays), and no trace of a missing
// player; setting none still means none.
TEST(CharaActorTargetMotion, TheDefaultPlayerIsTheModelsMotionController) {
  Fixture f;
  f.foe->SetPosition(Vector{0.0f, 0.0f, 5.0f, 1.0f});
  ASSERT_NE(dynamic_cast<Chara::Core::CharaModelRootMotionPlayer*>(f.h.chara->GetRootMotionPlayer()),
            nullptr);
  Chara::Core::TargetMotion& motion = f.h.chara->GetTargetMotion();
  motion.SetTarget(static_cast<std::int32_t>(kFoeId));
  EXPECT_TRUE(motion.Request("bt_rush", 1));
  EXPECT_FALSE(motion.IsActive());
  EXPECT_EQ(f.h.trace.Count("TargetMotion.NoRootMotionPlayer"), 0u);
}

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace Anim = AnimationFiles;

// A root motion of 30 frames moving the root 0.1 a frame along +z (the
// motion's forward axis).
A::AnimationResourceNode* ForwardMotion() {
  A::InitializeAnimation();
  Anim::AnimationFileWriter w;
  w.SetEndFrame(30.0f);
  w.SetNodeNames({"root"});
  Anim::Group g;
  g.id = 0;
  Anim::Curve c;
  c.name = "tz";
  c.kind = Anim::Kind::kLinear16;
  c.keys = {{0, 0.0f}, {30.0f, 3.0f}};
  g.curves = {c};
  w.SetCurveGroups({g});
  const Anim::Bytes bytes = w.Build();
  auto* node = new A::AnimationResourceNode("bt_rush", A::kTypeAnimation, bytes.data(),
                                            static_cast<std::uint32_t>(bytes.size()));
  node->AddRef();
  return node;
}

class RootSkeleton final : public SO::IMotionSkeleton {
 public:
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::IAttributeAccessor*> GetJoints() override { return {}; }
  std::uint16_t GetJointCount() const override { return 0; }
  void RequestUpdate() override {}
  void SetRootDriven(bool) override {}
  void SetRootTransform(const Vector& t, const Vector&) override { translation = t; }
  Vector translation{};
};

struct ModelFixture {
  ModelFixture() { controller = actor.GetModelObject()->CreateMotionController(&skeleton); }
  ~ModelFixture() {
    actor.GetModelObject()->GetMotionController()->DestroyAllMotions();
    motion->Release();
  }
  SO::Actor actor{"m", 0, nullptr};
  RootSkeleton skeleton;
  SO::MotionController* controller = nullptr;
  SO::MotionController* offered = nullptr;  // what the player's source answers
  float heading = 0.0f;
  Chara::Core::CharaModelRootMotionPlayer player{[this] { return offered; }, [this] { return heading; }};
  A::AnimationResourceNode* motion = ForwardMotion();
};

// The root translation is stretched by the scale and pointed along the world
// direction as seen from a model turned by the heading: one frame's move
// against a double-precision reference.
TEST(CharaModelRootMotionPlayer, TheRootMovesAlongTheDirectionInTheModelsFrame) {
  struct Case {
    const char* name;
    float heading;  // radians
    float x, z;     // world direction (unit)
    float gap;
  };
  const Case cases[] = {
      {"facing +z, straight ahead", 0.0f, 0.0f, 1.0f, 1.0f},
      {"facing +z, target to the right", 0.0f, 1.0f, 0.0f, 2.0f},
      {"facing +x, target ahead", 1.5707964f, 1.0f, 0.0f, 3.0f},
      {"turned 0.5, target at 0.6/-0.8", 0.5f, 0.6f, -0.8f, 1.5f},
      {"turned back, target behind", -3.0f, -0.28f, 0.96f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture m;
    m.offered = m.controller;
    m.heading = c.heading;
    const std::int32_t handle = m.player.Load(m.motion);
    ASSERT_GE(handle, 0);
    m.player.SetRoot(handle, Vector{c.x, 0.0f, c.z, 0.0f}, Vector{c.gap, c.gap, c.gap, 1.0f},
                     Vector{1.0f, 1.0f, 1.0f, 1.0f});
    m.player.Play(handle);
    EXPECT_EQ(m.controller->GetRootMode(), SO::MotionController::kRootMoves);
    YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
    m.controller->Update(ticks);
    m.controller->Update(ticks);
    m.controller->RootMove(ticks);
    m.controller->Update(ticks);
    m.controller->RootMove(ticks);
    // The world direction seen from the model: turned back by the heading.
    const double h = c.heading;
    const double lx = c.x * std::cos(h) - c.z * std::sin(h);
    const double lz = c.x * std::sin(h) + c.z * std::cos(h);
    const double n = std::hypot(lx, lz);
    EXPECT_NEAR(m.skeleton.translation.x, 0.1 * c.gap * lx / n, 2e-3);
    EXPECT_NEAR(m.skeleton.translation.z, 0.1 * c.gap * lz / n, 2e-3);
    m.player.Release(handle);
  }
}

// Frames, the end, the hold at the end and the release, which gives the
// controller its root settings back; a motion of a controller that went
// away counts as finished and is left alone.
TEST(CharaModelRootMotionPlayer, HandlesFollowTheControllersMotions) {
  ModelFixture m;
  m.offered = m.controller;
  EXPECT_EQ(m.player.Load(nullptr), -1);
  const std::int32_t handle = m.player.Load(m.motion);
  ASSERT_GE(handle, 0);
  m.player.SetRoot(handle, Vector{0.0f, 0.0f, 1.0f, 0.0f}, Vector{2.0f, 2.0f, 2.0f, 1.0f},
                   Vector{0.5f, 0.5f, 0.5f, 1.0f});
  m.player.Play(handle);
  EXPECT_FLOAT_EQ(m.player.GetEndFrame(handle), 30.0f);
  EXPECT_FALSE(m.player.IsFinished(handle));
  m.player.SetFrame(handle, 29.0f);
  EXPECT_FLOAT_EQ(m.player.GetFrame(handle), 29.0f);
  EXPECT_FLOAT_EQ(m.controller->GetRootTranslationScale()->x, 2.0f);
  EXPECT_FLOAT_EQ(m.controller->GetRootScale()->y, 0.5f);

  m.player.Release(handle);
  EXPECT_EQ(m.player.GetHeldCount(), 0u);
  EXPECT_TRUE(m.player.IsFinished(handle));
  EXPECT_EQ(m.controller->GetRootMode(), SO::MotionController::kRootOff);
  EXPECT_FLOAT_EQ(m.controller->GetRootTranslationScale()->x, 1.0f);
  EXPECT_FLOAT_EQ(m.controller->GetRootScale()->y, 1.0f);
  EXPECT_FLOAT_EQ(m.controller->GetRootDirection().z, 1.0f);
  EXPECT_EQ(m.controller->GetPlayingCount(), 0);

  const std::int32_t again = m.player.Load(m.motion);
  ASSERT_GE(again, 0);
  m.player.Play(again);
  m.offered = nullptr;  // the model was rebuilt without motions
  EXPECT_TRUE(m.player.IsFinished(again));
  EXPECT_FLOAT_EQ(m.player.GetEndFrame(again), 0.0f);
  m.player.Release(again);  // nothing to touch
  EXPECT_EQ(m.controller->GetPlayingCount(), 1);
  EXPECT_EQ(m.player.Load(m.motion), -1);
}

// Through the target motion: the go request plays the motion on the model
// with the gap and turn it measured, and the update holds it at its end.
TEST(CharaModelRootMotionPlayer, TheTargetMotionPlaysThroughIt) {
  Fixture f;
  ModelFixture m;
  m.offered = m.controller;
  f.h.chara->SetRootMotionPlayer(&m.player);
  // The motion among the character's resources is the real animation node.
  auto* real = m.motion;
  f.h.chara->GetResourceRoot()->RemoveChild(f.rush);
  f.h.chara->GetResourceRoot()->AddChild(SG::Held<SG::DagNode>(real));
  f.foe->SetPosition(Vector{3.0f, 0.0f, 4.0f, 1.0f});
  Chara::Core::TargetMotion& motion = f.h.chara->GetTargetMotion();
  motion.SetTarget(static_cast<std::int32_t>(kFoeId));
  ASSERT_TRUE(motion.Request("bt_rush", 1));
  ASSERT_TRUE(motion.IsActive());
  EXPECT_EQ(m.controller->GetPlayingCount(), 1);
  EXPECT_NEAR(m.controller->GetRootTranslationScale()->x, 5.0 - 1.5, 1e-5);
  EXPECT_NEAR(m.controller->GetRootDirection().x, 0.6, 1e-5);
  EXPECT_NEAR(m.controller->GetRootDirection().z, 0.8, 1e-5);
  m.controller->GetMotion(m.controller->GetPlayingMotion(0))->SetFrame(29.5f);
  motion.Update();
  EXPECT_TRUE(motion.IsActive());
  EXPECT_FLOAT_EQ(m.controller->GetMotion(m.controller->GetPlayingMotion(0))->GetFrame(), 29.0f);
  motion.Cancel();
  EXPECT_EQ(m.controller->GetPlayingCount(), 0);
  f.h.chara->SetRootMotionPlayer(nullptr);
}

// Pending scheduled-effect work, counted.
class CountingEffectData final : public Chara::Core::CharaSchEffectData {
 public:
  explicit CountingEffectData(int& stops) : stops_(stops) {}
  void Setup() override {}
  void Reset() override {}
  void Update(float) override {}
  void CancelAction(std::uint32_t) override {}
  bool IsBusy() const override { return false; }
  void StartWave(float) override {}
  void StopWave(bool) override {}
  bool AllowsAdditiveMotion() const override { return false; }
  void StopPendingWork() override { ++stops_; }

 private:
  int& stops_;
};

class CountingEffects final : public Chara::Core::CharaSchEffectFactory {
 public:
  std::unique_ptr<Chara::Core::CharaSchEffectData> CreateData(Chara::Core::CharaActor&) const override {
    return std::make_unique<CountingEffectData>(stops);
  }
  mutable int stops = 0;
};

void RequestWalk(Chara::Core::CharaActor& chara, std::int32_t index) {
  Chara::Core::CharaMoveController& move = chara.GetMove();
  move.GetCallbacks().mayMove = [](bool& may) { may = true; };
  move.FilterVelocity({1, 0, 0, 0});
  move.RequestMove(index);
  move.Reevaluate();
}

// The player's own move request ends its target motion; another
// character's request does not end its own.
TEST(CharaActorTargetMotion, ThePlayersOwnMoveRequestEndsIt) {
  struct Case {
    const char* name;
    bool player;
    std::int32_t index;
    bool active;
  };
  const Case cases[] = {
      {"player walks", true, 1, false},
      {"player stands", true, 0, true},
      {"another character walks", false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    RecordingPlayer player;
    f.h.chara->SetRootMotionPlayer(&player);
    if (c.player) f.h.Focus();
    f.foe->SetPosition(Vector{0.0f, 0.0f, 5.0f, 1.0f});
    Chara::Core::TargetMotion& motion = f.h.chara->GetTargetMotion();
    motion.SetTarget(static_cast<std::int32_t>(kFoeId));
    ASSERT_TRUE(motion.Request("bt_rush", 1));
    ASSERT_TRUE(motion.IsActive());
    RequestWalk(*f.h.chara, c.index);
    EXPECT_EQ(motion.IsActive(), c.active);
    motion.Cancel();
    f.h.chara->SetRootMotionPlayer(nullptr);
  }
}

// ... and drops the scheduled-effect work it was about to play.
TEST(CharaActorTargetMotion, ThePlayersOwnMoveRequestDropsPendingEffectWork) {
  struct Case {
    const char* name;
    bool player;
    std::int32_t index;
    int stops;
  };
  const Case cases[] = {
      {"player walks", true, 1, 1},
      {"player stands", true, 0, 0},
      {"another character walks", false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingEffects effects;
    Harness h;
    Chara::Core::RegisterCharaActorCreator(h.container.GetFactory(), {&effects});
    auto* chara = dynamic_cast<Chara::Core::CharaActor*>(h.container.CreateActorWithId(
        Application::Scene::Actor::TalmereActorFactory::kCharacter, kFoeId, "walker"));
    ASSERT_NE(chara, nullptr);
    if (c.player) {
      h.container.OnScenePacket(Application::Scene::Actor::TalmereActorContainer::kPacketFocus, kFoeId,
                                nullptr, 0);
    }
    RequestWalk(*chara, c.index);
    EXPECT_EQ(effects.stops, c.stops);
  }
}

}  // namespace Application::Scene::Actor::Chara::Core::CharaActorTargetMotionTest
