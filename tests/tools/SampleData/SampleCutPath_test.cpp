#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaGround.h"
#include "Application/Scene/Actor/Chara/Visual/AppearanceRecord.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"
#include "src/Dramo/Controller/RigidShapeReader.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tests/support/FrameUnitSteps.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/DrfData/DrfWriter.h"
#include "tools/MapData/SampleMaps.h"
#include "tools/PhysicsKit/PhysicsKit.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutPath.h"
#include "tools/SampleData/SampleCutScript.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SceneKit/KitCatalog.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

namespace SampleData {
namespace {

// Scene blocks of the smoke and the full profile, and a short one.
constexpr std::uint32_t kPathSceneTicks[] = {4 * kCutTicksPerSecond, 10 * kCutTicksPerSecond, 120000};

double ActSpeed(const CutActSpan& span) {
  return span.motion == SceneKit::CharaMotion::kRun ? 3.6 : 1.4;
}

// The path's length from the script in double precision: each moving span's
// share of the block at its motion's ground speed.
double ScriptPathLength(std::size_t cut, std::uint32_t sceneTicks) {
  double length = 0.0;
  for (const CutActSpan& span : CutActsOf(cut))
    if (span.moving)
      length += ActSpeed(span) * (double(span.to) - double(span.from)) * double(sceneTicks) / 300000.0;
  return length;
}

// The point `distance` along the path in double precision: from the stand
// point back along the shot's horizontal look by the remaining distance.
std::array<double, 3> ScriptPathPoint(std::size_t cut, std::uint32_t sceneTicks, double distance) {
  const CutCharacterPlace place = CutCharacterPlaceOf(cut);
  const CutShot& shot = kCutShots[cut];
  const double reach = std::hypot(double(shot.look[0]), double(shot.look[2]));
  const double back = ScriptPathLength(cut, sceneTicks) - distance;
  const double x = place.position[0] + back * shot.look[0] / reach;
  const double z = place.position[2] + back * shot.look[2] / reach;
  return {x, SceneKit::GroundHeight(static_cast<int>(cut), float(x), float(z)), z};
}

// The path ends at the stand point, starts as far back along the shot's
// horizontal look as the script's moving spans carry the character at their
// speeds, stands on the ground at both ends and faces from start to end.
TEST(SampleCutPathTest, EachPathEndsAtTheStandPointAndIsAsLongAsTheScriptWalks) {
  for (const std::uint32_t ticks : kPathSceneTicks) {
    for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
      SCOPED_TRACE(testing::Message() << kCutShots[cut].cut << ", " << ticks << " ticks");
      const CutCharacterPath path = CutCharacterPathOf(cut, ticks);
      const CutCharacterPlace place = CutCharacterPlaceOf(cut);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(path.end[i], place.position[i]) << i;
      const double length = ScriptPathLength(cut, ticks);
      EXPECT_GT(length, 0.0);
      EXPECT_NEAR(path.length, length, 1e-5 * length + 1e-6);
      const double dx = double(path.end[0]) - path.start[0], dz = double(path.end[2]) - path.start[2];
      EXPECT_NEAR(std::hypot(dx, dz), length, 1e-4 * length + 1e-5) << "the horizontal distance";
      const std::array<double, 3> start = ScriptPathPoint(cut, ticks, 0.0);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(path.start[i], start[i], 1e-4) << i;
      EXPECT_EQ(path.start[1], SceneKit::GroundHeight(static_cast<int>(cut), path.start[0], path.start[2]))
          << "on the ground";
      EXPECT_NEAR(std::sin(path.yaw), dx / length, 1e-5);
      EXPECT_NEAR(std::cos(path.yaw), dz / length, 1e-5);
    }
  }
  // No ticks, no walk: the character stands at the stand point facing the camera.
  for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
    const CutCharacterPath path = CutCharacterPathOf(cut, 0);
    EXPECT_EQ(path.length, 0.0f);
    EXPECT_EQ(path.start, CutCharacterPlaceOf(cut).position);
    EXPECT_EQ(path.yaw, CutCharacterPlaceOf(cut).yaw);
  }
  EXPECT_EQ(CutCharacterPathOf(std::size(kCutShots), 1000).length, 0.0f);
}

// The maps leave the whole path free in the full profile: the camp's lane
// clear of trees (from (-70, -70) towards (-10, 0), 5 m either side, where
// its trees are not planted) and clear of the clearing's tents and posts;
// the hall's aisle between its two rows of columns (at x -9 and 9), inside
// its walls (z -60 to 60).
TEST(SampleCutPathTest, TheCampsLaneTheHallsAisleAndTheMeadowsGladeHoldTheWholePath) {
  const std::uint32_t ticks = 10 * kCutTicksPerSecond;
  for (const double at : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    SCOPED_TRACE(at);
    const std::array<double, 3> camp = ScriptPathPoint(2, ticks, at * ScriptPathLength(2, ticks));
    const double lx = 60.0, lz = 70.0;
    const double t = ((camp[0] + 70.0) * lx + (camp[2] + 70.0) * lz) / (lx * lx + lz * lz);
    EXPECT_GT(t, 0.0);
    EXPECT_LT(t, 1.0);
    EXPECT_LT(std::hypot(camp[0] + 70.0 - t * lx, camp[2] + 70.0 - t * lz), 5.0 - 0.5) << "in the lane";
    EXPECT_GT(std::hypot(camp[0], camp[2]), 12.0 + 1.0) << "outside the ring of lamp posts";
    const std::array<double, 3> hall = ScriptPathPoint(3, ticks, at * ScriptPathLength(3, ticks));
    EXPECT_LT(std::abs(hall[0]), 9.0 - 1.5) << "between the columns";
    EXPECT_GT(hall[2], -60.0 + 1.0);
    EXPECT_LT(hall[2], 60.0 - 1.0);
    EXPECT_EQ(hall[1], 0.0) << "on the floor";
    // The meadow keeps a tree-free glade of 12 m round (-42, -64).
    const std::array<double, 3> meadow = ScriptPathPoint(0, ticks, at * ScriptPathLength(0, ticks));
    EXPECT_LT(std::hypot(meadow[0] + 42.0, meadow[2] + 64.0), 12.0 - 1.5) << "in the glade";
  }
}

const std::uint8_t* MoveFieldOf(const CutDataFiles::Clip& clip, std::size_t offset) {
  return clip.record.data() + offset - 16;  // the record follows the 16-byte header
}
template <class T>
T ReadMoveField(const CutDataFiles::Clip& clip, std::size_t offset) {
  T value{};
  std::memcpy(&value, MoveFieldOf(clip, offset), sizeof value);
  return value;
}

// Each moving span of the script is one auto-move clip of the scene block
// on the character proxy, starting at the span's start, at its motion's
// ground speed and kind (walk or run), from the first of its trace points,
// which the curves it names in the built file hold: evenly spaced, at most
// half a metre apart, on the ground, from where the spans before it left the
// character to where its own span takes it. After the last span, a set-pos
// clip stands the character at the stand point facing the camera's middle,
// when the block is not over by then; the loading block's set-pos stands it
// at the path's start facing along it.
TEST(SampleCutPathTest, TheScenesClipsWalkTheScriptsSpansAlongThePath) {
  for (const std::uint32_t ticks : kPathSceneTicks) {
    for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
      SCOPED_TRACE(testing::Message() << kCutShots[cut].cut << ", " << ticks << " ticks");
      const CutDataFiles::CutFileWriter writer = MapCutWriter(kCutShots[cut], 1, ticks);
      const auto proxy =
          std::find_if(writer.actors.begin(), writer.actors.end(),
                       [](const CutDataFiles::Actor& a) { return a.name == kCutCharacterName; });
      ASSERT_NE(proxy, writer.actors.end());
      const auto actor = static_cast<std::uint8_t>(proxy - writer.actors.begin());
      CutDataFiles::Layout layout;
      const std::vector<std::uint8_t> file = writer.Build(&layout);

      // The loading block's set-pos: the path's start, facing along it.
      const CutCharacterPath path = CutCharacterPathOf(cut, ticks);
      std::vector<const CutDataFiles::Clip*> setPos;
      for (const CutDataFiles::Clip& clip : writer.blocks.at(0).clips)
        if (writer.clipClasses.at(clip.clipClass).name == kCutSetPosClip) setPos.push_back(&clip);
      ASSERT_EQ(setPos.size(), 1u);
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ReadMoveField<float>(*setPos[0], 16 + 4 * i), path.start[i]);
      EXPECT_EQ(ReadMoveField<float>(*setPos[0], 32), path.yaw);

      std::vector<const CutDataFiles::Clip*> moves;
      std::vector<const CutDataFiles::Clip*> stands;
      for (const CutDataFiles::Clip& clip : writer.blocks.at(1).clips) {
        const std::string& name = writer.clipClasses.at(clip.clipClass).name;
        if (name == kCutMoveClip) moves.push_back(&clip);
        if (name == kCutSetPosClip) stands.push_back(&clip);
      }
      std::vector<const CutActSpan*> spans;
      for (const CutActSpan& span : CutActsOf(cut))
        if (span.moving) spans.push_back(&span);
      ASSERT_EQ(moves.size(), spans.size());
      double walked = 0.0;
      for (std::size_t k = 0; k < moves.size(); ++k) {
        SCOPED_TRACE(k);
        const CutDataFiles::Clip& move = *moves[k];
        const CutActSpan& span = *spans[k];
        EXPECT_EQ(move.actor, actor);
        EXPECT_EQ(move.start, std::lround(double(span.from) * ticks));
        ASSERT_EQ(move.record.size(), 40u - 16u);
        const double leg = ActSpeed(span) * (double(span.to) - double(span.from)) * ticks / 300000.0;
        const auto count = ReadMoveField<std::int32_t>(move, 16);
        EXPECT_EQ(count, std::max(2, static_cast<int>(std::ceil(leg / 0.5 - 1e-6)) + 1));
        EXPECT_EQ(ReadMoveField<std::uint16_t>(move, 20), span.motion == SceneKit::CharaMotion::kRun ? 1 : 0);
        EXPECT_FLOAT_EQ(ReadMoveField<float>(move, 32), static_cast<float>(ActSpeed(span)));
        EXPECT_EQ(ReadMoveField<std::uint16_t>(move, 36), 0) << "from its first point";
        // The curves it names: point i at frame i, against the path.
        const auto source = ReadMoveField<std::uint16_t>(move, 38);
        ASSERT_LT(source, layout.resources.size());
        std::vector<std::pair<float, float>> xs, ys, zs;
        for (std::int32_t i = 0; i < count; ++i) {
          const std::array<double, 3> p = ScriptPathPoint(cut, ticks, walked + leg * i / (count - 1));
          xs.emplace_back(float(i), float(p[0]));
          ys.emplace_back(float(i), float(p[1]));
          zs.emplace_back(float(i), float(p[2]));
        }
        const std::vector<CutMoveLeg> legs = CutMoveLegsOf(cut, ticks);
        ASSERT_EQ(legs.size(), moves.size());
        ASSERT_EQ(legs[k].points.size(), static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
          EXPECT_NEAR(legs[k].points[i][0], xs[i].second, 1e-3);
          EXPECT_NEAR(legs[k].points[i][1], ys[i].second, 1e-3);
          EXPECT_NEAR(legs[k].points[i][2], zs[i].second, 1e-3);
          EXPECT_EQ(legs[k].points[i][1], SceneKit::GroundHeight(static_cast<int>(cut), legs[k].points[i][0],
                                                                 legs[k].points[i][2]));
        }
        std::vector<std::pair<float, float>> lx, ly, lz;
        for (std::int32_t i = 0; i < count; ++i) {
          lx.emplace_back(float(i), legs[k].points[i][0]);
          ly.emplace_back(float(i), legs[k].points[i][1]);
          lz.emplace_back(float(i), legs[k].points[i][2]);
        }
        const std::vector<std::uint8_t> curves = CutDataFiles::CurveData(
            {{kCutMoveTrack,
              {CutDataFiles::LinearCurve("tx", lx), CutDataFiles::LinearCurve("ty", ly),
               CutDataFiles::LinearCurve("tz", lz)}}});
        const std::size_t begin = layout.resources[source];
        const std::size_t end =
            source + 1u < layout.resources.size() ? layout.resources[source + 1u] : file.size();
        const auto from = file.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto to = file.begin() + static_cast<std::ptrdiff_t>(end);
        EXPECT_NE(std::search(from, to, curves.begin(), curves.end()), to) << "resource " << source;
        walked += leg;
      }
      EXPECT_NEAR(walked, path.length, 1e-4 * walked);

      // Standing at the end: after the last span, while the block lasts.
      const double settle = double(spans.back()->to) * ticks + 0.75 * 300000.0;
      if (settle < double(ticks)) {
        ASSERT_EQ(stands.size(), 1u);
        const CutDataFiles::Clip& stand = *stands[0];
        const CutCharacterPlace place = CutCharacterPlaceOf(cut);
        EXPECT_EQ(stand.actor, actor);
        EXPECT_NEAR(stand.start, settle, 1.0);
        for (std::size_t i = 0; i < 3; ++i)
          EXPECT_EQ(ReadMoveField<float>(stand, 16 + 4 * i), place.position[i]);
        EXPECT_EQ(ReadMoveField<float>(stand, 32), place.yaw);
        EXPECT_EQ(ReadMoveField<std::uint8_t>(stand, 55) & 1, 1) << "no physics settle";
      } else {
        EXPECT_TRUE(stands.empty());
      }
    }
  }
  // The program's cut player runs the auto-move clip under its own class.
  const auto kinds = Application::Scene::Cut::Scheduler::GetTalmereClipKinds();
  EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const auto& entry) {
    return entry.registry == Application::Scene::Cut::Scheduler::ClipRegistry::kCutScene &&
           std::string(entry.name) == kCutMoveClip;
  }));
  for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
    EXPECT_TRUE(CutMoveLegsOf(cut, 0).empty()) << "a block without ticks walks nothing";
    EXPECT_EQ(CutPathSettleTicks(cut, 0), -1);
  }
  CutDataFiles::CutFileWriter empty;
  EXPECT_FALSE(AddCutPathClips(empty, 0, 0, 1000)) << "no blocks";
  CutDataFiles::CutFileWriter noProxy = MapCutWriter(kCutShots[0], 1, 1000);
  noProxy.actors.resize(1);
  EXPECT_FALSE(AddCutPathClips(noProxy, 0, 1, 1000)) << "no character proxy";
  EXPECT_FALSE(AddCutPathClips(noProxy, std::size(kCutShots), 1, 1000));
}

// A map without ground collision, as the sample maps are: the character's
// placement finds no ground and keeps its height.
class NoGroundCollision : public Application::Scene::Actor::Chara::Lighting::CharaGround {
 public:
  bool CanProbe(const Vector&) const override { return false; }
  bool CastRay(const Vector&, const Vector&, float,
               Application::Scene::Actor::Chara::Lighting::CharaGroundHit&) override {
    return false;
  }
};

// The ground collision the sample maps write for the meadow's or the camp's
// terrain (each block's physics data as the map writer makes it, with
// `cells` quads a block edge), made into bodies of a physics scene at the
// blocks' origins as the program's world makes the layouts' attribute
// bodies; the character's ground ray goes through that scene.
class WrittenGround : public Application::Scene::Actor::Chara::Lighting::CharaGround {
 public:
  WrittenGround(int scene, int cells) {
    namespace Dramo = YORB::Ulka::Engine::Dramo;
    constexpr float kBlock = 64.0f, kStart = -128.0f;
    scene_.Initialize();
    for (int bx = 0; bx < 4; ++bx)
      for (int bz = 0; bz < 4; ++bz) {
        const float x0 = kStart + kBlock * static_cast<float>(bx),
                    z0 = kStart + kBlock * static_cast<float>(bz);
        images_.push_back(std::make_unique<std::vector<std::uint8_t>>(
            DrfFiles::WriteDrf(Corvane::Tools::PhysicsKit::TerrainGroundDescription(
                "ground", x0, z0, kBlock, cells,
                [scene](float x, float z) { return SceneKit::GroundHeight(scene, x, z); }))));
        Dramo::RigidDynamics::RigidBody* body = scene_.CreateRigidBody();
        EXPECT_NE(Dramo::Controller::CreateRigidShapeFromDrf(body, images_.back()->data(),
                                                             images_.back()->size(), {1, 1, 1, 1}, nullptr),
                  nullptr);
        body->SetPosition({x0, 0.0f, z0, 1.0f});
      }
    // The scene takes the placed bodies in with a step.
    scene_.Step(1.0f / 60.0f);
    scene_.Sync();
  }
  ~WrittenGround() override { scene_.Finalize(); }
  bool CanProbe(const Vector&) const override { return true; }
  bool CastRay(const Vector& origin, const Vector& direction, float length,
               Application::Scene::Actor::Chara::Lighting::CharaGroundHit& hit) override {
    const Vector ray[2] = {origin, direction};
    YORB::Ulka::Engine::Dramo::RigidDynamics::RaycastHit found{};
    scene_.Raycast(found, ray, ~0u, length, nullptr);
    if (found.shapeIndex < 0) return false;
    hit.position = found.position;
    return true;
  }

 private:
  YORB::Ulka::Engine::Dramo::RigidDynamics::PhysicsScene scene_;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> images_;
};

// The program's character in a scene world, bound to the cut's scene actor,
// with the program's set-pos and auto-move clips registered under the names
// the sample cuts use.
class SampleCutPathProgram : public ClipHarness::ClipHarnessTest {
 protected:
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return &world_; }
  void SetUp() override {
    namespace Actor = Application::Scene::Actor;
    Actor::TalmereActorContainer& container = *world_.GetTalmereActorContainer();
    Actor::Chara::Core::RegisterCharaActorCreator(container.GetFactory());
    chara_ = dynamic_cast<Actor::Chara::Core::CharaActor*>(container.CreateActorWithId(
        Actor::TalmereActorFactory::kCharacter, CharaTest::kId, kCutCharacterName));
    ASSERT_NE(chara_, nullptr);
    chara_->SetGround(&ground_);
    const Actor::Chara::Visual::AppearanceRecord appearance{};
    chara_->Dispatch(Actor::Chara::Core::CharaCommand::kAppearance, &appearance, sizeof appearance);
    chara_->Update(TestSupport::FrameUnitStep(1.0f));
    chara_->GetMove().GetCallbacks().mayMove = [](bool& may) { may = true; };
    ClipHarnessTest::SetUp();
    ClipHarness::SceneObjectStandIn() = chara_;
    Register([](YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry) {
      auto& catalog = Application::Scene::Cut::Clip::GetTalmereClipClasses();
      registry.Regist(kCutMoveClip, catalog.ToCutCreator(catalog.FindClipCreator("TalmereAutoMoveClip")));
      registry.Regist(kCutSetPosClip, catalog.ToCutCreator(catalog.FindClipCreator("TalmereSetPosClip")));
    });
  }
  // The scene block of cut `cut` on the harness's scene actor, named as the
  // character proxy: its path clips and nothing else.
  static CutDataFiles::CutFileWriter SceneBlock(std::size_t cut, std::uint32_t ticks) {
    CutDataFiles::CutFileWriter writer =
        ClipHarness::OneClipCut("FrameSyncClip", 0, CutDataFiles::FrameSyncRecord(0, 0), ticks);
    writer.blocks[0].clips.clear();
    writer.clipClasses.clear();
    writer.actors[ClipHarness::kBoundActor].name = kCutCharacterName;
    EXPECT_TRUE(AddCutPathClips(writer, cut, 0, ticks));
    return writer;
  }

  Application::Scene::Actor::TalmereWorld world_;
  NoGroundCollision ground_;
  Application::Scene::Actor::Chara::Core::CharaActor* chara_ = nullptr;
};

// The written scene block played by the program's cut player, a frame at a
// time at 30 frames a second, the character updated after each: stood at its
// path's start as the loading block's set-pos clip stands it, it walks each
// leg as its auto-move clip reads it from the cut's curves, and is stood at
// the end by the closing set-pos clip. Its scene actor follows the path: at
// every frame it is on the path's line, and at several times of the block it
// is where the script has it (the path in double precision at the legs'
// speeds), at most four frames' travel behind (the clip's first frame and
// the path follower's lead point starting ahead cost about three); it ends at the stand point (on the ground
// once the set-pos clip stands it: the walk itself keeps the height it started at on a map without ground
// collision).
TEST_F(SampleCutPathProgram, TheCharactersSceneActorWalksThePathOverTheBlock) {
  namespace AppClip = Application::Scene::Cut::Clip;
  constexpr double kFramesPerSecond = 30.0;
  constexpr double kLagFrames = 4.0;  // the script's travel in these frames, at most
  constexpr double kOffLine = 0.02;   // metres beside the path's line, at most
  for (const std::uint32_t ticks : {4 * kCutTicksPerSecond, 10 * kCutTicksPerSecond}) {
    for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
      SCOPED_TRACE(testing::Message() << kCutShots[cut].cut << ", " << ticks << " ticks");
      const CutCharacterPath path = CutCharacterPathOf(cut, ticks);
      const std::vector<CutMoveLeg> legs = CutMoveLegsOf(cut, ticks);
      ASSERT_FALSE(legs.empty());
      AppClip::ICharaPlacement& placement = *chara_;
      placement.SetPosition({path.start[0], path.start[1], path.start[2], 1.0f}, true);
      placement.SetRotation({0.0f, path.yaw, 0.0f, 0.0f}, true);
      ASSERT_NE(Start(SceneBlock(cut, ticks)), nullptr);

      const double length = ScriptPathLength(cut, ticks);
      const double ux = (double(path.end[0]) - path.start[0]) / length;
      const double uz = (double(path.end[2]) - path.start[2]) / length;
      // The distance along the path the script has walked at time t.
      const auto scripted = [&](double t) {
        double d = 0.0;
        for (const CutMoveLeg& leg : legs) {
          const double from = leg.startTicks / 300000.0, to = leg.endTicks / 300000.0;
          d += leg.speed * std::clamp(t - from, 0.0, to - from);
        }
        return d;
      };
      double fastest = 0.0;
      for (const CutMoveLeg& leg : legs) fastest = std::max(fastest, double(leg.speed));
      const double lag = fastest * kLagFrames / kFramesPerSecond;
      const auto frames = static_cast<int>(ticks / ClipHarness::kFrameTicks);
      int checked = 0;
      bool moved = false;
      for (int frame = 0; frame < frames; ++frame) {
        Frame();
        chara_->Update(TestSupport::FrameUnitStep(1.0f));
        CharaTest::Vector p{};
        chara_->GetPosition(p);
        const double ox = double(p.x) - path.start[0], oz = double(p.z) - path.start[2];
        const double along = ox * ux + oz * uz;
        moved = moved || along > 0.1;
        EXPECT_LT(std::abs(ox * uz - oz * ux), kOffLine) << "frame " << frame;
        EXPECT_GT(along, -kOffLine) << "frame " << frame;
        EXPECT_LT(along, length + kOffLine) << "frame " << frame;
        // Every quarter second the script's point, in double precision (the
        // clips of a frame run before the character steps through it).
        if (frame % 8 == 0) {
          const std::array<double, 3> expected =
              ScriptPathPoint(cut, ticks, scripted((frame + 1) / kFramesPerSecond));
          const double off = std::hypot(double(p.x) - expected[0], double(p.z) - expected[2]);
          EXPECT_LT(off, lag) << "frame " << frame << ": at " << along << " of " << length;
          ++checked;
        }
      }
      EXPECT_TRUE(moved) << "the character never left its start";
      EXPECT_GT(checked, 10);
      // The walk that lasts the whole block ends a few frames after it (its
      // clip runs on until the character stands).
      for (int frame = 0; frame < 30; ++frame) {
        Frame();
        chara_->Update(TestSupport::FrameUnitStep(1.0f));
      }
      CharaTest::Vector p{};
      chara_->GetPosition(p);
      EXPECT_NEAR(p.x, path.end[0], 0.01);
      EXPECT_NEAR(p.z, path.end[2], 0.01);
      if (CutPathSettleTicks(cut, ticks) >= 0) EXPECT_NEAR(p.y, path.end[1], 1e-4) << "stood on the ground";
    }
  }
}

// The walk over the meadow's and the camp's written ground collision: with
// the terrain blocks' ground in its physics, the character's ground ray keeps
// its feet on the drawn terrain, uphill and down, in every frame of the walk
// and when it stands at the end: its height against the terrain model's
// surface at its x, z in double precision (`SampleGroundSurfaceHeight`), in
// both profiles (smoke: 8 quads a block edge, full: 32). The path's heights
// (the scene kit's ground height) miss that surface by up to a fifth of a
// metre over the smoke profile's coarse cells.
TEST_F(SampleCutPathProgram, OnTheWrittenGroundTheWalkingCharactersFeetFollowTheTerrain) {
  constexpr double kFeetOff = 0.02;  // metres between the feet and the drawn ground, at most
  struct Case {
    std::uint32_t ticks;
    int cells;
  };
  const Case cases[] = {{SmokeProfile().sceneBlockTicks, SmokeProfile().terrainCells},
                        {FullProfile().sceneBlockTicks, FullProfile().terrainCells}};
  for (const Case& c : cases) {
    for (const std::size_t cut : {std::size_t{0}, std::size_t{2}}) {
      SCOPED_TRACE(testing::Message() << kCutShots[cut].cut << ", " << c.cells << " cells");
      WrittenGround ground(static_cast<int>(cut), c.cells);
      chara_->SetGround(&ground);
      struct Restore {
        Application::Scene::Actor::Chara::Core::CharaActor* chara;
        Application::Scene::Actor::Chara::Lighting::CharaGround* ground;
        ~Restore() { chara->SetGround(ground); }
      } restore{chara_, &ground_};
      const CutCharacterPath path = CutCharacterPathOf(cut, c.ticks);
      Application::Scene::Cut::Clip::ICharaPlacement& placement = *chara_;
      placement.SetPosition({path.start[0], path.start[1], path.start[2], 1.0f}, true);
      placement.SetRotation({0.0f, path.yaw, 0.0f, 0.0f}, true);
      ASSERT_NE(Start(SceneBlock(cut, c.ticks)), nullptr);
      const auto frames = static_cast<int>(c.ticks / ClipHarness::kFrameTicks) + 30;
      double worst = 0.0, lowest = 1e9, highest = -1e9;
      for (int frame = 0; frame < frames; ++frame) {
        Frame();
        chara_->Update(TestSupport::FrameUnitStep(1.0f));
        CharaTest::Vector p{};
        chara_->GetPosition(p);
        const double surface =
            Tools::MapData::SampleGroundSurfaceHeight(static_cast<std::uint32_t>(cut), c.cells, p.x, p.z);
        worst = std::max(worst, std::abs(double(p.y) - surface));
        lowest = std::min(lowest, double(p.y));
        highest = std::max(highest, double(p.y));
        EXPECT_NEAR(p.y, surface, kFeetOff) << "frame " << frame << " at " << p.x << ", " << p.z;
      }
      CharaTest::Vector p{};
      chara_->GetPosition(p);
      EXPECT_NEAR(p.x, path.end[0], 0.01);
      EXPECT_NEAR(p.z, path.end[2], 0.01);
      // The walk climbed or went down with the ground.
      EXPECT_GT(highest - lowest, 0.05);
      std::printf("%s, %d cells: feet at most %.4f m off the drawn ground, %.3f m climbed or descended\n",
                  kCutShots[cut].cut, c.cells, worst, highest - lowest);
    }
  }
}

}  // namespace
}  // namespace SampleData
