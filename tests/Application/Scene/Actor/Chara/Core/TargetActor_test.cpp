#include "Application/Scene/Actor/Chara/Core/TargetActor.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>

#include "CharaTestHarness.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace {

using Application::Scene::Actor::Chara::Core::ITargetMarkerServices;
using Application::Scene::Actor::Chara::Core::RegisterTargetActorCreator;
using Application::Scene::Actor::Chara::Core::TargetActor;
using CharaTest::Harness;
using Matrix = YORB::Ulka::Engine::Math::Matrix;
using Vector = YORB::Ulka::Engine::Math::Vector;

constexpr std::uint32_t kOther = 0x10000002;
constexpr std::uint32_t kNone = 0xC0000000u;

class MarkerServices : public ITargetMarkerServices {
 public:
  std::vector<std::uint32_t> requested;
  std::vector<std::uintptr_t> released;
  std::vector<std::uintptr_t> drawn;
  std::uintptr_t RequestTexture(std::uint32_t fileId) override {
    requested.push_back(fileId);
    return fileId;
  }
  void ReleaseTexture(std::uintptr_t handle) override { released.push_back(handle); }
  bool GetTextureSize(std::uintptr_t, float& w, float& h) override {
    w = 32.0f;
    h = 16.0f;
    return true;
  }
  void GetViewProjection(Matrix& view, Matrix& projection) override {
    view.SetLookAt(Vector{0, 1, 10, 1}, Vector{0, 1, 0, 1}, Vector{0, 1, 0, 0});
    projection.SetPerspective(0.8f, 16.0f / 9.0f, 0.25f, 1000.0f);
  }
  void GetScreenSize(float& w, float& h) override {
    w = 1280.0f;
    h = 720.0f;
  }
  void DrawSprite(std::uintptr_t handle, float, float, float, float, const Vector&) override {
    drawn.push_back(handle);
  }
};

TargetActor* MakeTarget(Harness& h, MarkerServices* services) {
  RegisterTargetActorCreator(h.container.GetFactory(), services);
  return static_cast<TargetActor*>(h.container.CreateActorWithId(
      Application::Scene::Actor::TalmereActorFactory::kTarget, 0xC0000010u, "target"));
}

void SendId(TargetActor& t, std::int32_t kind, std::uint32_t id) {
  t.OnReceiveEvent(kind, &id, sizeof id);
}

TEST(TargetActor, TheMainTargetPulsesTheSubTargetNeverAndDestructionSwitchesThePulseOff) {
  MarkerServices services;  // outlives the container
  Harness h;
  auto* other = dynamic_cast<CharaTest::CharaActor*>(h.container.CreateActorWithId(
      Application::Scene::Actor::TalmereActorFactory::kCharacter, kOther, "npc"));
  ASSERT_NE(other, nullptr);
  TargetActor* target = MakeTarget(h, &services);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(h.container.GetFactory().GetTargetActor(), target);

  SendId(*target, TargetActor::kEventMainTarget, CharaTest::kId);
  EXPECT_TRUE(h.chara->GetColor().IsPulsing());
  SendId(*target, TargetActor::kEventMainTarget, CharaTest::kId);
  EXPECT_TRUE(h.chara->GetColor().IsPulsing()) << "same id: off, then on again";
  SendId(*target, TargetActor::kEventSubTarget, kOther);
  EXPECT_FALSE(other->GetColor().IsPulsing());
  EXPECT_EQ(target->GetTargetCharacter(true), other);
  SendId(*target, TargetActor::kEventMainTarget, kNone);
  EXPECT_FALSE(h.chara->GetColor().IsPulsing());
  EXPECT_EQ(target->GetTargetCharacter(false), nullptr);

  SendId(*target, TargetActor::kEventMainTarget, kOther);
  EXPECT_TRUE(other->GetColor().IsPulsing());
  target->Release();
  h.container.FlushReleasedActors();
  EXPECT_FALSE(other->GetColor().IsPulsing()) << "no pulse outlives the target actor";
  EXPECT_EQ(services.released.size(), 0u) << "no texture was fetched";
}

TEST(TargetActor, MarkersAreFetchedOnTheFirstTickAndDrawnOnlyWhenShown) {
  MarkerServices services;
  Harness h;
  TargetActor* target = MakeTarget(h, &services);
  target->OnTick({});
  target->OnTick({});
  EXPECT_EQ(services.requested, (std::vector<std::uint32_t>{0x1130002u, 0x1130000u}));
  SendId(*target, TargetActor::kEventMainTarget, CharaTest::kId);
  SendId(*target, TargetActor::kEventSubTarget, CharaTest::kId);
  target->OnDrawEnd();
  EXPECT_TRUE(services.drawn.empty()) << "hidden by default";
  const std::uint8_t show = 1;
  target->OnReceiveEvent(TargetActor::kEventShowMarkers, &show, 1);
  target->OnDrawEnd();
  EXPECT_EQ(services.drawn, (std::vector<std::uintptr_t>{0x1130002u, 0x1130000u}));
}

TEST(TargetActor, MarkerPlacementFollowsTheProjectionAndTheAnchor) {
  const glm::dmat4 view = glm::lookAtRH(glm::dvec3(0, 1, 10), glm::dvec3(0, 1, 0), glm::dvec3(0, 1, 0));
  const glm::dmat4 projection = glm::perspectiveRH_ZO(0.8, 16.0 / 9.0, 0.25, 1000.0);
  Matrix v, p;
  v.SetLookAt(Vector{0, 1, 10, 1}, Vector{0, 1, 0, 1}, Vector{0, 1, 0, 0});
  p.SetPerspective(0.8f, 16.0f / 9.0f, 0.25f, 1000.0f);
  struct Case {
    const char* name;
    glm::dvec3 point;
    std::uint8_t anchor;
    bool visible;
    double dx, dy;  // sprite corner relative to the projected point, for 32 x 16
  };
  const Case cases[] = {
      {"main: centred above", {1, 2, 0}, 0x20, true, -16, -16},
      {"sub: centred", {-1, 0.5, 2}, 0x00, true, -16, -8},
      {"right edge, top at the point", {0.5, 1, 3}, 0x12, true, -32, 0},
      {"left edge, bottom", {0.5, 1, 3}, 0x2F, true, 0, -16},
      {"behind the camera", {0, 1, 12}, 0x00, false, 0, 0},
      {"beyond the far plane", {0, 1, -2000}, 0x00, false, 0, 0},
  };
  for (const Case& c : cases) {
    float left = 0, top = 0;
    const bool placed = TargetActor::PlaceMarker(
        v, p, 1280, 720, Vector{float(c.point.x), float(c.point.y), float(c.point.z), 1}, 32, 16, c.anchor,
        left, top);
    ASSERT_EQ(placed, c.visible) << c.name;
    if (!placed) continue;
    const glm::dvec4 clip = projection * view * glm::dvec4(c.point, 1.0);
    const double x = (clip.x / clip.w * 0.5 + 0.5) * 1280.0, y = (-clip.y / clip.w * 0.5 + 0.5) * 720.0;
    EXPECT_NEAR(left, x + c.dx, 1e-3) << c.name;
    EXPECT_NEAR(top, y + c.dy, 1e-3) << c.name;
  }
}

}  // namespace
