#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Scheduler/TalmereClipKinds.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCuts.h"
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

// Where a point lands on the shot's picture with the eye at `along` of the
// track (0 start, 1 end): the cut camera looks along the shot's look vector
// with the up axis up, through a 16 x 9 aperture at focal length 10. The
// answer is the point's offset from the middle over the half-width and
// half-height (inside the frame when both lie within -1 and 1) and its depth.
struct OnPicture {
  double x, y, depth;
};
OnPicture Project(const CutShot& shot, double along, const Vec& point) {
  Vec eye{};
  for (int i = 0; i < 3; ++i) eye[i] = shot.from[i] + along * (shot.to[i] - shot.from[i]);
  const Vec forward = Unit({shot.look[0], shot.look[1], shot.look[2]});
  const Vec right = Unit(Cross(forward, {0.0, 1.0, 0.0}));
  const Vec up = Cross(right, forward);
  const Vec d = Sub(point, eye);
  const double depth = Dot(d, forward);
  constexpr double kHalfWidth = 8.0 / 10.0;
  constexpr double kHalfHeight = 4.5 / 10.0;
  return {Dot(d, right) / depth / kHalfWidth, Dot(d, up) / depth / kHalfHeight, depth};
}

const std::uint8_t* FieldOf(const CutDataFiles::Clip& clip, std::size_t offset) {
  // The record after the clip's 16-byte header.
  return clip.record.data() + offset - 16;
}

float FloatAt(const CutDataFiles::Clip& clip, std::size_t offset) {
  float value = 0.0f;
  std::memcpy(&value, FieldOf(clip, offset), sizeof value);
  return value;
}

// Every camera clip of every cut names the local resource that holds the
// cut's camera data in the written file, whatever else the cut carries (the
// camp's and the hall's effect packages are named resources ahead of it): a
// clip naming another resource leaves the view where the cut before left it.
TEST(SampleCutCharacterTest, EachCutsCameraClipsNameTheCameraData) {
  for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
    SCOPED_TRACE(kCutShots[cut].cut);
    const CutDataFiles::CutFileWriter writer = MapCutWriter(kCutShots[cut], 30000, 120000);
    // The camera data comes first; the effects' place curves follow it.
    ASSERT_GE(writer.dataResources.size(), 1u);
    CutDataFiles::Layout layout;
    const std::vector<std::uint8_t> file = writer.Build(&layout);
    const std::vector<std::uint8_t>& camera = writer.dataResources[0];
    int cameraClips = 0;
    for (const CutDataFiles::Block& block : writer.blocks)
      for (const CutDataFiles::Clip& clip : block.clips) {
        if (clip.clipClass != kCameraClipClass) continue;
        ++cameraClips;
        std::uint16_t source = 0;
        std::memcpy(&source, FieldOf(clip, 20), sizeof source);
        ASSERT_LT(source, layout.resources.size());
        const std::size_t begin = layout.resources[source];
        const std::size_t end = source + 1 < layout.resources.size() ? layout.resources[source + 1] : file.size();
        ASSERT_LE(end, file.size());
        const auto from = file.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto to = file.begin() + static_cast<std::ptrdiff_t>(end);
        EXPECT_NE(std::search(from, to, camera.begin(), camera.end()), to)
            << "resource " << source << " is not the camera data";
      }
    EXPECT_EQ(cameraClips, 2) << "one camera clip in the loading block and one in the scene block";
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
    const CutDataFiles::CutFileWriter writer = MapCutWriter(kCutShots[cut], 1, 120000);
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
    const CutCharacterPath path = CutCharacterPathOf(cut, 120000);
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

    // Feet and head inside the picture, in front of the eye, all along the track.
    for (const double along : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      for (const double height : {0.0, kCharacterHeight}) {
        SCOPED_TRACE(testing::Message() << "track " << along << ", height " << height);
        const OnPicture on = Project(kCutShots[cut], along,
                                     {place.position[0], place.position[1] + height, place.position[2]});
        EXPECT_GT(on.depth, 5.0);
        EXPECT_LT(std::abs(on.x), 1.0);
        EXPECT_LT(std::abs(on.y), 1.0);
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
