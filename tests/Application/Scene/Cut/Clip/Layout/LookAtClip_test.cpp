// The look-at clip made while a layout is being set up: it finds its target
// among that layout's objects (kind 5, then kind 14) and turns the clip
// actor toward it every pass. The rotation it sets is checked against the
// rotation whose rows are the right, up and forward axes, built with Eigen.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cstring>

#include "Application/Scene/Cut/Clip/Layout/TalmereLookAtClips.h"
#include "LayoutClipFixture.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace LayoutClipDoubles = Application::Scene::Cut::Clip::LayoutClipDoubles;

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::LayoutClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
using LayoutClipDoubles::InstanceDouble;
using LayoutClipDoubles::LayoutManagerDouble;

// The record after the clip header: the 64-byte target key at 20, the end frame at 84.
Bytes LookAtRecord(const char* key, std::int32_t endFrame) {
  Bytes out(72, 0);
  std::memcpy(out.data() + 4, key, std::strlen(key));
  std::memcpy(out.data() + 68, &endFrame, sizeof endFrame);
  return out;
}

// The engine's row-vector Euler rotation as Eigen computes it.
Eigen::Matrix3d Euler(double x, double y, double z) {
  auto r = [](double a, const Eigen::Vector3d& axis) {
    return Eigen::Matrix3d(Eigen::AngleAxisd(a, axis).toRotationMatrix().transpose());
  };
  return r(x, Eigen::Vector3d::UnitX()) * r(y, Eigen::Vector3d::UnitY()) * r(z, Eigen::Vector3d::UnitZ());
}

class LookAtClip : public LayoutClips {
 protected:
  void SetUp() override {
    LayoutClips::SetUp();
    Register([](Sch::ClipFactory& registry) {
      auto& catalog = AppClip::GetTalmereClipClasses();
      registry.Regist("TalmereLookAtClip",
                      catalog.ToCutCreator(catalog.FindClipCreator("TalmereLookAtClip")));
    });
  }
  // Builds the cut while `layout` is the layout under set-up.
  void StartIn(LayoutManagerDouble* layout, const char* key) {
    YORB::Ulka::Engine::Lay::Parvel::API::LayoutSetupScope scope(layout);
    Start(OneClipCut("TalmereLookAtClip", 0, LookAtRecord(key, 6 * kFrameTicks), 20 * kFrameTicks, 0,
                     kBoundActor));
  }
  ActorState& Mover() { return listeners.State(GetScheduler()->GetActor(kBoundActor)); }

  // Outlives the cut whose clip listens to it.
  InstanceDouble& Lamp() {
    lamp_ = std::make_unique<InstanceDouble>("lamp", 0, log_);
    return *lamp_;
  }

  LayoutClipDoubles::Log log_;
  LayoutManagerDouble layout_;
  std::unique_ptr<InstanceDouble> lamp_;
};

TEST_F(LookAtClip, TurnsTheActorTowardItsTargetEachPassUntilItsEndFrame) {
  struct Case {
    const char* name;
    Vector eye, target;
  };
  const Case cases[] = {{"along x", {0, 0, 0, 1}, {10, 0, 0, 1}},
                        {"down and behind", {1, 2, 3, 1}, {-4, -1, 9, 1}},
                        {"coincident: forward is -z", {2, 2, 2, 1}, {2, 2, 2, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    InstanceDouble& lamp = Lamp();
    lamp.position = c.target;
    layout_.instances[{14, "lamp"}] = &lamp;
    StartIn(&layout_, "lamp");
    Mover().translation = c.eye;
    Frame(3);
    const auto sets = listeners.Of("SetRotation");
    ASSERT_FALSE(sets.empty());
    Eigen::Vector3d d(c.target.x - c.eye.x, c.target.y - c.eye.y, c.target.z - c.eye.z);
    d = d.norm() == 0 ? Eigen::Vector3d(0, 0, -1) : d.normalized();
    const Eigen::Vector3d r = Eigen::Vector3d::UnitY().cross(d).normalized();
    const Eigen::Vector3d v = d.cross(r).normalized();
    Eigen::Matrix3d wanted;
    wanted.col(0) = r;
    wanted.col(1) = v;
    wanted.col(2) = d;
    const auto& a = sets.back().numbers;
    EXPECT_LT((Euler(a[0], a[1], a[2]) - wanted).cwiseAbs().maxCoeff(), 1e-5);
    Frame(6);
    EXPECT_EQ(listeners.Of("SetRotation").size(), 7u) << "rotates each pass from frame 0 to its end frame 6";
    layout_.instances.clear();
  }
}

TEST_F(LookAtClip, StraightUpMissingTargetsAndReleasedTargetsSetNothing) {
  InstanceDouble& lamp = Lamp();
  lamp.position = {0, 5, 0, 1};
  layout_.instances[{5, "lamp"}] = &lamp;
  StartIn(&layout_, "lamp");
  Frame(3);
  EXPECT_TRUE(listeners.Of("SetRotation").empty()) << "straight above";

  TearDown();
  SetUp();
  StartIn(&layout_, "other");
  Frame(3);
  EXPECT_TRUE(listeners.Of("SetRotation").empty()) << "no such object";

  TearDown();
  SetUp();
  lamp.position = {3, 0, 0, 1};
  StartIn(&layout_, "lamp");
  Frame();
  EXPECT_FALSE(listeners.Of("SetRotation").empty());
  lamp.ReleaseInstance();
  const std::size_t before = listeners.Of("SetRotation").size();
  Frame(2);
  EXPECT_EQ(listeners.Of("SetRotation").size(), before) << "the released target is forgotten";

  // Made outside a layout's set-up, the clip has no layout to look in.
  TearDown();
  SetUp();
  Start(OneClipCut("TalmereLookAtClip", 0, LookAtRecord("lamp", 6 * kFrameTicks), 20 * kFrameTicks, 0,
                   kBoundActor));
  Frame(2);
  EXPECT_TRUE(listeners.Of("SetRotation").empty());
  layout_.instances.clear();
}

}  // namespace
