#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/DistanceVisibility.h"

namespace MapTest {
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

}  // namespace
}  // namespace MapTest
