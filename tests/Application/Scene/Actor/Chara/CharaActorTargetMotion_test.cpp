// The character's target motion over the actor's own host: positions and
// body radii of real characters, the distances of its 'cibb' record and its
// "btm" root motions handed to a root-motion player.

#include "Application/Scene/Actor/Chara/CharaActorTargetMotion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/CharaActorCreators.h"
#include "Application/Scene/Actor/Chara/CharaMoveController.h"
#include "Application/Scene/Actor/Chara/CharaSchEffect.h"
#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tools/CharaData/CharaDataFiles.h"

namespace CharaActorTargetMotionTest {

using namespace CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
namespace Files = CharaDataFiles;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;

constexpr std::uint32_t kFoeId = 0x10000002;

// Records what the target motion asks of the player.
class RecordingPlayer final : public Chara::CharaRootMotionPlayer {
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
  BodyFile(Chara::CharaActor& chara, const Files::BodyRecord& record) {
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
        foe(dynamic_cast<Chara::CharaActor*>(h.container.CreateActorWithId(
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
  Chara::CharaActor* foe;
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
  Chara::TargetMotion& motion = f.h.chara->GetTargetMotion();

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
    EXPECT_EQ(motion.GetPhase(), Chara::TargetMotion::kWent);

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

  Chara::TargetMotion& motion = f.h.chara->GetTargetMotion();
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
  f.foe->SetPosition(Vector{0.0f, 0.0f, 5.0f, 1.0f});
  Chara::TargetMotion& motion = f.h.chara->GetTargetMotion();
  for (int i = 0; i < 2; ++i) {
    motion.Cancel();
    motion.SetTarget(static_cast<std::int32_t>(kFoeId));
    EXPECT_TRUE(motion.Request("bt_rush", 1));
    EXPECT_FALSE(motion.IsActive());
  }
  EXPECT_EQ(f.h.trace.Count("TargetMotion.NoRootMotionPlayer"), 1u);
}

// Pending scheduled-effect work, counted.
class CountingEffectData final : public Chara::CharaSchEffectData {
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

class CountingEffects final : public Chara::CharaSchEffectFactory {
 public:
  std::unique_ptr<Chara::CharaSchEffectData> CreateData(Chara::CharaActor&) const override {
    return std::make_unique<CountingEffectData>(stops);
  }
  mutable int stops = 0;
};

void RequestWalk(Chara::CharaActor& chara, std::int32_t index) {
  Chara::CharaMoveController& move = chara.GetMove();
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
    Chara::TargetMotion& motion = f.h.chara->GetTargetMotion();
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
    Chara::RegisterCharaActorCreator(h.container.GetFactory(), {&effects});
    auto* chara = dynamic_cast<Chara::CharaActor*>(h.container.CreateActorWithId(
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

}  // namespace CharaActorTargetMotionTest
