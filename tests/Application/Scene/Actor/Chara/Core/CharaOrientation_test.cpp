#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaOrientationController.h"
#include "CharaMotionDoubles.h"

namespace Application::Scene::Actor::Chara::Core::CharaMotionTest {

using namespace Application::Scene::Actor::Chara::CharaMotionTest;
namespace {

using Vector = Application::Scene::Actor::Chara::Core::CharaOrientationController::Vector;

// Locators around a character at the origin and a ground height field the
// ray double answers.
class RayHost final : public Application::Scene::Actor::Chara::Core::CharaOrientationHost {
 public:
  RayHost() {
    for (std::size_t m = 0;
         m < Application::Scene::Actor::Chara::Core::CharaOrientationController::kMotionCount; ++m) {
      motions.Add(Application::Scene::Actor::Chara::Core::CharaOrientationController::MotionName(
          static_cast<Application::Scene::Actor::Chara::Core::CharaOrientationController::Motion>(m)));
    }
  }
  std::int32_t GetOrientationMode() const override { return mode; }
  std::int32_t FindLocator(const char* name) const override {
    const auto it = locators.find(name);
    return it == locators.end() ? -1 : it->second;
  }
  bool GetLocatorPosition(std::int32_t id, Vector& out) const override {
    out = positions.at(static_cast<std::size_t>(id));
    return true;
  }
  Vector GetPosition() const override { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  bool CanCastGround() const override { return body; }
  bool CastGround(const Vector& from, const Vector& to, Vector& hit) const override {
    ++rays;
    const float y = height(from.x, from.z);
    if (y > from.y || y < to.y) return false;
    hit = {from.x, y, from.z, 1.0f};
    return true;
  }
  Application::Scene::Actor::Chara::Motion::CharaMotionHost* Motions() override { return &motions; }

  std::int32_t mode = 1;
  bool body = true;
  std::map<std::string, std::int32_t> locators{
      {"EID_ORI_F_L", 0}, {"EID_ORI_F_R", 1}, {"EID_ORI_B_L", 2}, {"EID_ORI_B_R", 3}, {"EID_ORI_TAIL", 4}};
  std::vector<Vector> positions{{-0.5f, 0.0f, 1.0f, 1.0f},
                                {0.5f, 0.0f, 1.0f, 1.0f},
                                {-0.5f, 0.0f, -1.0f, 1.0f},
                                {0.5f, 0.0f, -1.0f, 1.0f},
                                {0.0f, 0.0f, -2.0f, 1.0f}};
  std::function<float(float, float)> height = [](float, float) { return 0.0f; };
  mutable int rays = 0;
  FakeMotionHost motions;
};

float WeightOf(RayHost& h, const char* name) {
  return h.motions.Last(name)->weight;
}

TEST(CharaOrientation, WeightsFromGroundPointsAgainstTheFormulas) {
  struct Case {
    const char* what;
    std::function<float(float, float)> height;
    const char* motion;
    double expected;  // after one frame from rest
  } cases[] = {
      {"front 0.5 up at distance 1", [](float, float z) { return z > 0.5f ? 0.5f : 0.0f; }, "cbna_ori_f_u",
       2 * 0.5 * (0.5 / std::sqrt(1.25))},
      {"front 0.5 down", [](float, float z) { return z > 0.5f ? -0.5f : 0.0f; }, "cbna_ori_f_d",
       2 * 0.5 * (0.5 / std::sqrt(1.25))},
      {"left front 0.2 higher", [](float x, float z) { return z > 0.5f && x < 0.0f ? 0.2f : 0.0f; },
       "cbna_ori_f_r", 3 * std::atan(0.2)},
      {"right back 0.3 higher",
       [](float x, float z) { return z < -0.5f && z > -1.5f && x > 0.0f ? 0.3f : 0.0f; }, "cbna_ori_b_l",
       3 * std::atan(0.3)},
      {"tail 0.3 up", [](float, float z) { return z < -1.5f ? 0.3f : 0.0f; }, "cbna_ori_s_u",
       2 * 0.5 * (0.3 / std::sqrt(1.09))},
  };
  for (const Case& c : cases) {
    RayHost host;
    host.height = c.height;
    Application::Scene::Actor::Chara::Core::CharaOrientationController o{nullptr};
    o.SetHost(&host);
    o.Setup();
    o.Update();
    EXPECT_NEAR(WeightOf(host, c.motion), c.expected, 1e-5) << c.what;
    EXPECT_EQ(host.rays, 5) << c.what;
  }
}

TEST(CharaOrientation, SmoothingHalvesTowardTheTargetAndFlatGroundFadesOut) {
  RayHost host;
  host.height = [](float, float z) { return z > 0.5f ? 0.5f : 0.0f; };
  Application::Scene::Actor::Chara::Core::CharaOrientationController o{nullptr};
  o.SetHost(&host);
  o.Setup();
  const double y = 0.5 / std::sqrt(1.25);
  double s = 0.0;
  for (int i = 0; i < 4; ++i) {
    o.Update();
    s += (y - s) * 0.5;
    EXPECT_NEAR(o.GetFrontPitch(), s, 1e-6);
  }
  host.height = [](float, float) { return 0.0f; };
  for (int i = 0; i < 20; ++i) o.Update();
  EXPECT_LT(WeightOf(host, "cbna_ori_f_u"), 1e-5);
}

TEST(CharaOrientation, TwoPointsAndWhatLeavesTheCharacterUpright) {
  RayHost two;
  two.mode = 2;
  two.height = [](float, float z) { return z > 0.5f ? 0.5f : 0.0f; };
  Application::Scene::Actor::Chara::Core::CharaOrientationController o{nullptr};
  o.SetHost(&two);
  o.Setup();
  o.Update();
  EXPECT_EQ(two.rays, 2);
  // The right front point alone: (0.5, 0.5, 1) from the centre.
  EXPECT_NEAR(WeightOf(two, "cbna_ori_f_u"), 0.5 / std::sqrt(1.5), 1e-5);

  struct Case {
    const char* what;
    std::function<void(RayHost&)> change;
  } cases[] = {
      {"no physics body", [](RayHost& h) { h.body = false; }},
      {"no tail locator", [](RayHost& h) { h.locators.erase("EID_ORI_TAIL"); }},
      {"a motion missing", [](RayHost& h) { h.motions.lengths.erase("cbna_ori_s_d"); }},
      {"mode 0", [](RayHost& h) { h.mode = 0; }},
  };
  for (const Case& c : cases) {
    RayHost host;
    host.height = [](float, float z) { return z > 0.5f ? 0.5f : 0.0f; };
    c.change(host);
    Application::Scene::Actor::Chara::Core::CharaOrientationController u{nullptr};
    u.SetHost(&host);
    u.Setup();
    u.Update();
    const FakeMotion* up = host.motions.Last("cbna_ori_f_u");
    ASSERT_NE(up, nullptr) << c.what;
    EXPECT_EQ(up->weight, 0.0f) << c.what;
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Chara::Core::CharaMotionTest
