#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"
#include "src/Cut/Plugins/Camera/CameraObject.h"
#include "src/Cut/Plugins/Camera/CameraResourceNode.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutScript.h"
#include "tools/SampleData/SampleCutShots.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SceneKit/KitCatalog.h"

namespace SampleData {
namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const Vec& a, const Vec& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec Unit(const Vec& a) {
  const double length = std::sqrt(Dot(a, a));
  return {a[0] / length, a[1] / length, a[2] / length};
}

// Where a point lands on the picture of a camera with eye, target and up
// point, a vertical field of view of 2 atan(tanHalfHeight) and the 16 x 9
// aspect: the point's offset from the middle over the half-width and
// half-height (inside the frame when both lie within -1 and 1) and its depth.
struct OnPicture {
  double x, y, depth;
};
OnPicture Project(const Vec& eye, const Vec& target, const Vec& upPoint, double tanHalfHeight,
                  const Vec& point) {
  const Vec forward = Unit(Sub(target, eye));
  const Vec right = Unit(Cross(forward, Sub(upPoint, eye)));
  const Vec up = Cross(right, forward);
  const Vec d = Sub(point, eye);
  const double depth = Dot(d, forward);
  const double tanHalfWidth = tanHalfHeight * 16.0 / 9.0;
  return {Dot(d, right) / depth / tanHalfWidth, Dot(d, up) / depth / tanHalfHeight, depth};
}

Vec ToVec(const YORB::Ulka::Engine::Math::Vector& v) {
  return {v.x, v.y, v.z};
}

// A cut camera read from written camera data by the engine's reader.
class EngineCamera {
 public:
  explicit EngineCamera(const std::vector<std::uint8_t>& data)
      : node_(new YORB::Ulka::Engine::Cut::Plugins::CameraResourceNode(
            "ccb", YORB::Ulka::Engine::Cut::Plugins::kTypeCutCamera, data.data(), data.size())),
        camera_(YORB::Ulka::Engine::Cut::Plugins::CameraObjectFactory(node_.Get()).Create()) {}
  ~EngineCamera() { delete camera_; }
  EngineCamera(const EngineCamera&) = delete;
  EngineCamera& operator=(const EngineCamera&) = delete;
  bool IsReady() const { return camera_ != nullptr && camera_->IsReady(); }
  // The camera `ticks` into its clip.
  const YORB::Ulka::Engine::Cut::Plugins::CameraObject& At(std::int32_t ticks) {
    camera_->Update(ticks);
    return *camera_;
  }

 private:
  YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Cut::Plugins::CameraResourceNode> node_;
  YORB::Ulka::Engine::Cut::Plugins::CameraObject* camera_ = nullptr;
};

const std::uint8_t* FieldOf(const CutDataFiles::Clip& clip, std::size_t offset) {
  // The record after the clip's 16-byte header.
  return clip.record.data() + offset - 16;
}

float FloatAt(const CutDataFiles::Clip& clip, std::size_t offset) {
  float value = 0.0f;
  std::memcpy(&value, FieldOf(clip, offset), sizeof value);
  return value;
}

// Every camera clip of every cut names the local resource that holds its
// shot's camera data in the written file, whatever else the cut carries (the
// camp's and the hall's effect packages are named resources ahead of it): a
// clip naming another resource leaves the view where the cut before left it.
// In each block the k-th camera clip plays shot k: the loading block's one
// the first shot's opening, the scene block's one per shot.
TEST(SampleCutCharacterTest, EachCutsCameraClipsNameTheCameraData) {
  for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
    SCOPED_TRACE(kCutShots[cut].cut);
    const CutDataFiles::CutFileWriter writer = MapCutWriter(kCutShots[cut], 30000, 120000);
    const std::size_t shots = CutShotsOf(cut).size();
    // The shots' camera data come first; the effects' place curves follow.
    ASSERT_GE(writer.dataResources.size(), shots);
    CutDataFiles::Layout layout;
    const std::vector<std::uint8_t> file = writer.Build(&layout);
    int cameraClips = 0;
    for (const CutDataFiles::Block& block : writer.blocks) {
      std::size_t shot = 0;
      for (const CutDataFiles::Clip& clip : block.clips) {
        if (clip.clipClass != kCameraClipClass) continue;
        ++cameraClips;
        ASSERT_LT(shot, shots);
        const std::vector<std::uint8_t>& camera = writer.dataResources[shot];
        std::uint16_t source = 0;
        std::memcpy(&source, FieldOf(clip, 20), sizeof source);
        ASSERT_LT(source, layout.resources.size());
        const std::size_t begin = layout.resources[source];
        const std::size_t end =
            source + 1 < layout.resources.size() ? layout.resources[source + 1] : file.size();
        ASSERT_LE(end, file.size());
        const auto from = file.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto to = file.begin() + static_cast<std::ptrdiff_t>(end);
        EXPECT_NE(std::search(from, to, camera.begin(), camera.end()), to)
            << "resource " << source << " is not the camera data of shot " << shot;
        ++shot;
      }
    }
    EXPECT_EQ(cameraClips, static_cast<int>(1 + shots))
        << "one camera clip in the loading block and one per shot in the scene block";
  }
}

// Each cut binds the benchmark character through its proxy "10000" in the
// loading block and stands it, facing the camera, on the map's ground where
// the shot sees it from the first to the last frame; the clip classes are
// those the program serves.
TEST(SampleCutCharacterTest, EachCutBindsAndPlacesTheCharacterInView) {
  constexpr double kCharacterHeight = 1.7;
  for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
    SCOPED_TRACE(kCutShots[cut].cut);
    const CutDataFiles::CutFileWriter writer =
        MapCutWriter(kCutShots[cut], 1, SmokeProfile().sceneBlockTicks);
    const auto proxy = std::find_if(writer.actors.begin(), writer.actors.end(),
                                    [](const CutDataFiles::Actor& a) { return a.name == kCutCharacterName; });
    ASSERT_NE(proxy, writer.actors.end());
    EXPECT_EQ(writer.actorKinds.at(proxy->kind).name, Sch::Scheduler::kProxyActorName);
    ASSERT_GE(proxy->record.size(), 8u + Sch::ProxyActor::kProxyNameSize);
    EXPECT_EQ(proxy->record[4], Sch::ProxyActor::kNamedFlag);
    EXPECT_STREQ(reinterpret_cast<const char*>(proxy->record.data() + 8), "10000");
    const auto actor = static_cast<std::uint8_t>(proxy - writer.actors.begin());

    // The loading block: set-up, camera, bind, set-pos (with the shadow
    // set-up ahead of them), then the holding focus clip last (nothing after
    // a holding clip is entered in its pass).
    const auto& loading = writer.blocks.at(0).clips;
    ASSERT_EQ(loading.size(), 6u);
    EXPECT_EQ(loading.back().clipClass, kFocusClipClass);
    const auto named = [&](const char* name) {
      return std::find_if(loading.begin(), loading.end(), [&](const CutDataFiles::Clip& clip) {
        return writer.clipClasses.at(clip.clipClass).name == name;
      });
    };
    ASSERT_NE(named("BindActorClip"), loading.end());
    ASSERT_EQ(named("SetPosClip"), named("BindActorClip") + 1);
    const CutDataFiles::Clip& bind = *named("BindActorClip");
    const CutDataFiles::Clip& setPos = *named("SetPosClip");
    EXPECT_EQ(writer.clipClasses.at(bind.clipClass).name, "BindActorClip");
    EXPECT_EQ(writer.clipClasses.at(bind.clipClass).attribute, 2);
    EXPECT_EQ(writer.clipClasses.at(setPos.clipClass).name, "SetPosClip");
    EXPECT_EQ(bind.actor, actor);
    EXPECT_EQ(setPos.actor, actor);
    EXPECT_EQ(bind.start, 0);
    EXPECT_EQ(setPos.start, 0);
    ASSERT_GE(bind.record.size(), 2u);
    EXPECT_EQ(bind.record[0], 1) << "the shown state is set";
    EXPECT_EQ(bind.record[1], 1) << "shown";

    // The set-pos record: position at 16, rotation at 28, the use bytes at
    // 52 (position) and 56 (rotation), the keep flag at 55 clear. It stands
    // the character at the start of its path, facing along it.
    ASSERT_EQ(setPos.record.size(), 64u - 16u);
    const CutCharacterPlace place = CutCharacterPlaceOf(cut);
    const CutCharacterPath path = CutCharacterPathOf(cut, SmokeProfile().sceneBlockTicks);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(FloatAt(setPos, 16 + 4 * i), path.start[i]);
      EXPECT_EQ(*FieldOf(setPos, 52 + i), 1);
      EXPECT_EQ(*FieldOf(setPos, 56 + i), 1);
    }
    EXPECT_EQ(*FieldOf(setPos, 55), 0);
    EXPECT_EQ(FloatAt(setPos, 32), path.yaw);
    EXPECT_EQ(place.position[1],
              SceneKit::GroundHeight(static_cast<int>(cut), place.position[0], place.position[2]))
        << "on the ground";
    // Facing the middle of the camera track.
    const double middleX = 0.5 * (kCutShots[cut].from[0] + kCutShots[cut].to[0]) - place.position[0];
    const double middleZ = 0.5 * (kCutShots[cut].from[2] + kCutShots[cut].to[2]) - place.position[2];
    EXPECT_NEAR(std::sin(place.yaw) * std::hypot(middleX, middleZ), middleX, 1e-3);
    EXPECT_NEAR(std::cos(place.yaw) * std::hypot(middleX, middleZ), middleZ, 1e-3);

    // The scene opens on the cut's view: the first shot's eye at the shot's
    // start, looking along its look (the loading block's camera too).
    {
      EngineCamera opening(writer.dataResources.at(0));
      ASSERT_TRUE(opening.IsReady());
      const auto& at = opening.At(0);
      const Vec from{kCutShots[cut].from[0], kCutShots[cut].from[1], kCutShots[cut].from[2]};
      const Vec look{kCutShots[cut].look[0], kCutShots[cut].look[1], kCutShots[cut].look[2]};
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(ToVec(at.GetEye())[c], from[c], 1e-3);
      const Vec view = Unit(Sub(ToVec(at.GetTarget()), ToVec(at.GetEye())));
      EXPECT_GT(Dot(view, Unit(look)), 1.0 - 1e-6) << "along the cut's look";
    }

    // Every shot, in the smoke and the full profile's scene blocks: a camera
    // clip of the scene block from the shot's start to the next one's; its
    // camera data read back by the engine's reader puts the character's feet
    // and head, where it is at that time, inside the picture and in front of
    // the eye all through the shot.
    for (const std::uint32_t sceneTicks : {SmokeProfile().sceneBlockTicks, FullProfile().sceneBlockTicks}) {
      SCOPED_TRACE(testing::Message() << "scene block " << sceneTicks);
      const CutDataFiles::CutFileWriter shots = MapCutWriter(kCutShots[cut], 1, sceneTicks);
      std::vector<const CutDataFiles::Clip*> cameras;
      for (const CutDataFiles::Clip& clip : shots.blocks.at(1).clips)
        if (clip.clipClass == kCameraClipClass) cameras.push_back(&clip);
      ASSERT_EQ(cameras.size(), CutShotsOf(cut).size());
      for (std::size_t shot = 0; shot < cameras.size(); ++shot) {
        SCOPED_TRACE(testing::Message() << "shot " << shot);
        const ShotTicks ticks = CutShotTicks(cut, shot, sceneTicks);
        EXPECT_EQ(cameras[shot]->start, static_cast<std::int32_t>(ticks.start));
        std::int32_t end = 0;
        std::memcpy(&end, FieldOf(*cameras[shot], 16), sizeof end);
        EXPECT_EQ(end, static_cast<std::int32_t>(ticks.end));
        EngineCamera camera(shots.dataResources.at(shot));
        ASSERT_TRUE(camera.IsReady());
        for (const double u : {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}) {
          const auto local = static_cast<std::int32_t>(std::lround(u * (ticks.end - ticks.start)));
          const auto& at = camera.At(local);
          const auto& parameter = at.GetParameter();
          const double tanHalfHeight =
              0.5 * double(parameter.verticalAperture) / double(parameter.focalLength);
          EXPECT_NEAR(double(parameter.focalLength), double(CutShotsOf(cut)[shot].focalLength), 1e-6);
          const std::array<double, 3> character =
              CutCharacterAt(cut, sceneTicks, ticks.start + static_cast<std::uint32_t>(local));
          if (shot == 0) {
            // The first shot looks down no more than 2 degrees more steeply
            // than the cut's look, so the scene's picture keeps its sky
            // however late in the shot it is taken.
            const Vec view = Sub(ToVec(at.GetTarget()), ToVec(at.GetEye()));
            const Vec look{kCutShots[cut].look[0], kCutShots[cut].look[1], kCutShots[cut].look[2]};
            const auto pitch = [](const Vec& d) { return std::atan2(d[1], std::hypot(d[0], d[2])); };
            EXPECT_GE(pitch(view), pitch(look) - 2.0 * 3.14159265358979323846 / 180.0 - 1e-5) << "at " << u;
          }
          for (const double height : {0.0, kCharacterHeight}) {
            SCOPED_TRACE(testing::Message() << "at " << u << " of the shot, height " << height);
            const OnPicture on = Project(ToVec(at.GetEye()), ToVec(at.GetTarget()), ToVec(at.GetUpPoint()),
                                         tanHalfHeight, {character[0], character[1] + height, character[2]});
            EXPECT_GT(on.depth, 2.0);
            EXPECT_LT(std::abs(on.x), 0.95);
            EXPECT_LT(std::abs(on.y), 0.95);
          }
        }
      }
    }
  }
  // The program's cut player serves both clip classes with its own clips.
  using Application::Scene::Cut::Scheduler::ClipRegistry;
  for (const char* name : {kCutBindClip, kCutSetPosClip}) {
    const auto kinds = Application::Scene::Cut::Scheduler::GetTalmereClipKinds();
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [name](const auto& entry) {
      return entry.registry == ClipRegistry::kCutScene && std::string(entry.name) == name;
    })) << name;
  }
  CutDataFiles::CutFileWriter empty;
  EXPECT_FALSE(AddCutCharacterClips(empty, 0, 0, 0)) << "a writer without blocks";
  EXPECT_FALSE(AddCutCharacterClips(empty, std::size(kCutShots), 0, 0));
  EXPECT_TRUE(empty.actors.empty());
}

}  // namespace
}  // namespace SampleData
