#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/DistanceVisibility.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <limits>
#include <random>

namespace Application::Scene::Actor::Map::Test {
namespace {

namespace L = Application::Scene::Actor::Map::Layout;

TEST(DistanceVisibility, ManagedKinds) {
  struct Case {
    const char* what;
    L::DistanceManagement in;
    bool managed;
  };
  auto m = [](std::int32_t kind) {
    L::DistanceManagement d;
    d.kind = kind;
    d.hasProperty = true;
    d.streaming = true;
    d.divided = true;
    return d;
  };
  auto with = [](L::DistanceManagement d, auto change) {
    change(d);
    return d;
  };
  const Case cases[] = {
      {"chip, divided", m(1), true},
      {"chip, undivided", with(m(1), [](auto& d) { d.divided = false; }), false},
      {"chip without distance", with(m(1), [](auto& d) { d.chipWithoutDistance = true; }), false},
      {"parts", m(2), true},
      {"shared parts", with(m(2), [](auto& d) { d.hasShareName = true; }), false},
      {"sound type 4", with(m(6), [](auto& d) { d.soundType = 4; }), true},
      {"sound type 5", with(m(6), [](auto& d) { d.soundType = 5; }), false},
      {"environment sound", with(m(6), [](auto& d) { d.soundType = 10; }), true},
      {"collision box", m(9), true},
      {"attribute", m(11), true},
      {"effect", m(15), true},
      {"light", m(4), false},
      {"no property", with(m(9), [](auto& d) { d.hasProperty = false; }), false},
      {"not streaming", with(m(9), [](auto& d) { d.streaming = false; }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(L::IsDistanceManaged(c.in), c.managed) << c.what;
  EXPECT_TRUE(L::IsStreamingLayout(8192, 2, true));
  EXPECT_FALSE(L::IsStreamingLayout(0, 9, true));
  EXPECT_FALSE(L::IsStreamingLayout(8192, 1, true));
  EXPECT_FALSE(L::IsStreamingLayout(8192, 9, false));
}

TEST(DistanceVisibility, BeyondDistanceRules) {
  // Folder box 0..10 on x and z; the camera sits on the x axis at distance d
  // from the box (padding 0.01 included in the reference).
  auto q = [](float cameraX, bool divided) {
    L::DistanceQuery d;
    d.layoutKind = 8192;
    d.divided = divided;
    d.blockCount = 4;
    d.inBlock = true;
    d.farDistance = 100.0f;
    d.nearLoadDistance = 64.0f;
    d.radiusBias = 5.0f;
    d.camera = {cameraX, 5, 5};
    d.folderMin = {0, 0, 0};
    d.folderMax = {10, 10, 10};
    d.instancePosition = {0, 5, 5};
    return d;
  };
  struct Case {
    const char* what;
    L::DistanceQuery in;
    L::DistanceLimit limit;
    bool beyond;
  };
  auto with = [](L::DistanceQuery d, auto change) {
    change(d);
    return d;
  };
  const Case cases[] = {
      // Divided: far limit 100 + 5 from the padded box edge at 10.01.
      {"divided far inside", q(10.01f + 104.9f, true), L::DistanceLimit::kFar, false},
      {"divided far beyond", q(10.01f + 105.1f, true), L::DistanceLimit::kFar, true},
      // Near limit min(100, 64) + 5.
      {"divided near inside", q(10.01f + 68.9f, true), L::DistanceLimit::kNear, false},
      {"divided near beyond", q(10.01f + 69.1f, true), L::DistanceLimit::kNear, true},
      // Undivided: far 128 + 5 + 10 from the instance position.
      {"undivided far inside", q(142.9f, false), L::DistanceLimit::kFar, false},
      {"undivided far beyond", q(143.1f, false), L::DistanceLimit::kFar, true},
      {"undivided near beyond", q(79.1f, false), L::DistanceLimit::kNear, true},
      {"low layout never", with(q(5000, true), [](auto& d) { d.layoutKind = 4096; }), L::DistanceLimit::kFar,
       false},
      {"one block never", with(q(5000, true), [](auto& d) { d.blockCount = 1; }), L::DistanceLimit::kFar,
       false},
      {"resident never", with(q(5000, true), [](auto& d) { d.inBlock = false; }), L::DistanceLimit::kFar,
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(L::IsBeyondDistance(c.in, c.limit), c.beyond) << c.what;
  const L::DistanceQuery far = q(500, true);
  EXPECT_TRUE(L::ShouldHideByKind(1, far, false, false));
  EXPECT_TRUE(L::ShouldHideByKind(9, far, false, false));
  EXPECT_FALSE(L::ShouldHideByKind(2, far, false, false));  // the parts test decides
  EXPECT_TRUE(L::ShouldHideByKind(15, q(0, true), false, true));
  EXPECT_FALSE(L::ShouldHideByKind(4, far, true, true));
}

// The background parts' own test: named cases of each rule, then random
// queries against a double-precision reference (Eigen's box distance).
TEST(DistanceVisibility, BackgroundPartsRanges) {
  auto q = [](float cameraX, bool divided) {
    L::BgPartsQuery d;
    d.inBlock = true;
    d.divided = divided;
    d.nearValue = 100.0f;
    d.ownLayoutFar = 300.0f;
    d.currentLayoutFar = 200.0f;
    d.actorNearLimit = std::numeric_limits<float>::infinity();
    d.camera = {cameraX, 0, 0};
    d.position = {0, 0, 0};
    d.boundsMin = {-2, -2, -2};
    d.boundsMax = {2, 2, 2};
    return d;
  };
  auto with = [](L::BgPartsQuery d, auto change) {
    change(d);
    return d;
  };
  struct Case {
    const char* what;
    L::BgPartsQuery in;
    bool hide;
  };
  const Case cases[] = {
      // Undivided: near 100 + radius 10.
      {"undivided inside near", q(109.9f, false), false},
      {"undivided beyond near", q(110.1f, false), true},
      {"part instancing widens by 32", with(q(141.9f, false), [](auto& d) { d.partInstancing = true; }),
       false},
      {"shared widens by 64", with(q(173.9f, false), [](auto& d) { d.shared = true; }), false},
      {"shared beyond", with(q(174.1f, false), [](auto& d) { d.shared = true; }), true},
      // A far value hides what is nearer than far - radius.
      {"undivided nearer than far", with(q(39.9f, false), [](auto& d) { d.farValue = 50.0f; }), true},
      {"undivided past far", with(q(40.1f, false), [](auto& d) { d.farValue = 50.0f; }), false},
      // Divided: near from the nearest point of the box, plus the bias.
      {"divided inside near", with(q(2.0f + 104.9f, true), [](auto& d) { d.radiusBias = 5.0f; }), false},
      {"divided beyond near", with(q(2.0f + 105.1f, true), [](auto& d) { d.radiusBias = 5.0f; }), true},
      // Far: hidden while far exceeds the gap plus the box diagonal (6.93).
      {"divided inside far", with(q(2.0f + 40.0f, true), [](auto& d) { d.farValue = 50.0f; }), true},
      {"divided past far", with(q(2.0f + 44.0f, true), [](auto& d) { d.farValue = 50.0f; }), false},
      {"view test rejects", with(q(10.0f, true), [](auto& d) { d.viewTest = d.viewRejects = true; }), true},
      {"view rejects without the flag", with(q(10.0f, true), [](auto& d) { d.viewRejects = true; }), false},
      // A near of 0 takes the layout's far distance (300).
      {"near 0 takes the layout far", with(q(305.0f, false), [](auto& d) { d.nearValue = 0.0f; }), false},
      {"near 0 beyond the layout far", with(q(311.0f, false), [](auto& d) { d.nearValue = 0.0f; }), true},
      {"near bounded by the actor", with(q(60.1f, false), [](auto& d) { d.actorNearLimit = 50.0f; }), true},
      {"far raised by the actor",
       with(q(60.0f, false),
            [](auto& d) {
              d.farValue = 20.0f;
              d.actorFarLimit = 80.0f;
            }),
       true},
      {"negative values are off",
       with(q(5000.0f, false),
            [](auto& d) {
              d.nearValue = -1.0f;
              d.lowLayout = true;
              d.currentLayoutFar = 0.0f;
            }),
       false},
      // The low layout: far 0 takes the current layout's far distance, near stays.
      {"low layout hides nearer than the current far",
       with(q(150.0f, false),
            [](auto& d) {
              d.lowLayout = true;
              d.nearValue = 0.0f;
            }),
       true},
      {"low layout shows past the current far",
       with(q(195.0f, false),
            [](auto& d) {
              d.lowLayout = true;
              d.nearValue = 0.0f;
            }),
       false},
      {"low layout base hides",
       with(q(0.0f, false),
            [](auto& d) {
              d.lowLayout = true;
              d.baseHidesOnLow = true;
            }),
       true},
      {"low layout shown by the actor",
       with(q(195.0f, false),
            [](auto& d) {
              d.lowLayout = true;
              d.baseHidesOnLow = true;
              d.actorShowsLowParts = true;
              d.nearValue = 0.0f;
            }),
       false},
      {"resident never", with(q(5000.0f, false), [](auto& d) { d.inBlock = false; }), false},
      {"both 0 never", with(q(5000.0f, true), [](auto& d) { d.nearValue = -5.0f; }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(L::ShouldHideBgParts(c.in), c.hide) << c.what;

  std::mt19937 random(72);
  std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
  std::uniform_real_distribution<float> extent(0.5f, 40.0f);
  std::uniform_real_distribution<float> range(0.0f, 250.0f);
  int compared = 0;
  for (int i = 0; i < 2000; ++i) {
    L::BgPartsQuery d;
    d.inBlock = true;
    d.divided = (i & 1) != 0;
    d.nearValue = range(random);
    d.farValue = (i % 3) == 0 ? range(random) : 0.0f;
    d.actorNearLimit = 1000.0f;
    d.radiusBias = (i % 5) == 0 ? 7.5f : 0.0f;
    d.shared = (i % 7) == 0;
    d.camera = {coordinate(random), coordinate(random), coordinate(random)};
    d.position = {coordinate(random), coordinate(random), coordinate(random)};
    const float e[3] = {extent(random), extent(random), extent(random)};
    d.boundsMin = {d.position.x - e[0], d.position.y - e[1], d.position.z - e[2]};
    d.boundsMax = {d.position.x + e[0], d.position.y + e[1], d.position.z + e[2]};
    const Eigen::Vector3d camera(d.camera.x, d.camera.y, d.camera.z);
    const double nearD = d.nearValue;
    const double farD = d.farValue;
    bool hide = false;
    double closest = 1e9;  // the reference's distance to its nearest threshold
    if (!d.divided) {
      const double radius = 10.0 + (d.shared ? 64.0 : 0.0);
      const double distance = (camera - Eigen::Vector3d(d.position.x, d.position.y, d.position.z)).norm();
      if (nearD > 0.0) {
        hide = hide || distance > radius + nearD;
        closest = std::min(closest, std::abs(distance - (radius + nearD)));
      }
      if (farD > 0.0) {
        hide = hide || distance < std::max(farD - radius, 0.0);
        closest = std::min(closest, std::abs(distance - std::max(farD - radius, 0.0)));
      }
    } else {
      const Eigen::AlignedBox3d box(Eigen::Vector3d(d.boundsMin.x, d.boundsMin.y, d.boundsMin.z),
                                    Eigen::Vector3d(d.boundsMax.x, d.boundsMax.y, d.boundsMax.z));
      const double gap = box.exteriorDistance(camera);
      const double diagonal = box.diagonal().norm();
      if (nearD > 0.0) {
        hide = hide || gap > nearD + d.radiusBias;
        closest = std::min(closest, std::abs(gap - (nearD + d.radiusBias)));
      }
      if (farD > 0.0) {
        hide = hide || std::max(farD - d.radiusBias, 0.0) > gap + diagonal;
        closest = std::min(closest, std::abs(std::max(farD - d.radiusBias, 0.0) - (gap + diagonal)));
      }
    }
    if (closest < 1e-2) continue;  // too near a threshold for single precision
    ++compared;
    EXPECT_EQ(L::ShouldHideBgParts(d), hide) << "query " << i;
  }
  EXPECT_GT(compared, 1900);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test
