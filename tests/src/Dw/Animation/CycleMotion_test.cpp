#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "Reference.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "tools/Animation/CycleMotion.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace F = AnimationFiles;
namespace R = YORB::Ulka::Engine::Dw::Animation::AnimationReference;

constexpr double kPi = std::numbers::pi;

// The rotation of one swing about a unit axis, written from the axis-angle
// formula.
R::Quat AxisAngle(double x, double y, double z, double angle) {
  const double s = std::sin(angle / 2);
  return R::Quat{x * s, y * s, z * s, std::cos(angle / 2)};
}

struct Case {
  const char* name;
  F::CycleMotion motion;
  // The expected rotation of joint 0 and translation of joint 0 (when it bobs).
  R::Quat (*rotation)(double seconds);
  std::array<double, 3> (*translation)(double seconds);
};

F::JointCycle Joint(const char* name, std::vector<F::Swing> swings) {
  F::JointCycle j;
  j.joint = name;
  j.swings = std::move(swings);
  return j;
}

F::Swing SwingOf(double x, double y, double z, double offset, double amplitude, double phase, int harmonic) {
  F::Swing s;
  s.axis[0] = x;
  s.axis[1] = y;
  s.axis[2] = z;
  s.offset = offset;
  s.amplitude = amplitude;
  s.phase = phase;
  s.harmonic = harmonic;
  return s;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    // A 2-second arm swing about x: 0.5 rad either way.
    F::CycleMotion m;
    m.seconds = 2.0;
    m.joints = {Joint("LeftArm", {SwingOf(1, 0, 0, 0, 0.5, 0, 1)})};
    cases.push_back({"one swing about x", m,
                     [](double t) { return AxisAngle(1, 0, 0, 0.5 * std::sin(2 * kPi * t / 2.0)); },
                     nullptr});
  }
  {
    // A bent knee rocking twice a loop, a quarter cycle late.
    F::CycleMotion m;
    m.seconds = 1.2;
    m.joints = {Joint("LeftLeg", {SwingOf(1, 0, 0, 1.2, 0.3, kPi / 2, 2)})};
    cases.push_back(
        {"offset with the second harmonic", m,
         [](double t) { return AxisAngle(1, 0, 0, 1.2 + 0.3 * std::sin(2 * kPi * 2 * t / 1.2 + kPi / 2)); },
         nullptr});
  }
  {
    // A wave: the arm raised about z, the forearm waving about y then x.
    F::CycleMotion m;
    m.seconds = 1.0;
    m.joints = {Joint("RightForeArm", {SwingOf(0, 1, 0, 0, 0.6, 0, 1), SwingOf(2, 0, 0, -0.4, 0.0, 0, 1)})};
    cases.push_back({"two swings composed in order (axis not unit)", m,
                     [](double t) {
                       return R::Multiply(AxisAngle(0, 1, 0, 0.6 * std::sin(2 * kPi * t)),
                                          AxisAngle(1, 0, 0, -0.4));
                     },
                     nullptr});
  }
  {
    // Breathing hips: rest (0, 1, 0) bobbing 2 cm up and down, no rotation.
    F::CycleMotion m;
    m.seconds = 3.0;
    F::JointCycle hips = Joint("Hips", {});
    hips.bobs = true;
    hips.bob.rest[1] = 1.0;
    hips.bob.amplitude[1] = 0.02;
    hips.bob.amplitude[2] = -0.01;
    m.joints = {hips};
    cases.push_back({"a bob without rotation", m, nullptr, [](double t) {
                       const double w = std::sin(2 * kPi * t / 3.0);
                       return std::array<double, 3>{0.0, 1.0 + 0.02 * w, -0.01 * w};
                     }});
  }
  return cases;
}

class CycleMotionTest : public ::testing::Test {
 protected:
  void SetUp() override { A::InitializeAnimation(); }
  void TearDown() override {
    for (Res::ResourceNode* n : nodes_) {
      n->AddRef();
      n->Release();
    }
  }
  A::AnimationResourceNode* Load(const F::Bytes& bytes) {
    Res::IResourceNodeFactory* factory = Res::ResourceManager::GetInstance()->GetFactory(A::kTypeAnimation);
    EXPECT_NE(factory, nullptr);
    Res::ResourceNode* node = nullptr;
    EXPECT_TRUE(factory->Create(&node, A::kTypeAnimation, "cycle", bytes.data(),
                                static_cast<std::uint32_t>(bytes.size()), nullptr));
    nodes_.push_back(node);
    return static_cast<A::AnimationResourceNode*>(node);
  }
  std::vector<Res::ResourceNode*> nodes_;
};

// Each cycle is written at 30 frames a second and read back through the
// program's animation loader: the joint names, the loop's end frame, and the
// curves at every key and between keys against the formula evaluated in
// double precision; the last key repeats the first, so the loop has no seam.
TEST_F(CycleMotionTest, CyclesReadBackThroughTheLoaderAsTheirFormulas) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    A::AnimationResourceNode* node = Load(F::WriteCycleMotion(c.motion));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetBindState(), A::AnimationResourceNode::kBindStateBound);
    const std::unique_ptr<A::MotionCurveContainer> owned(node->TakeContainer());
    A::MotionCurveContainer* container = owned.get();
    ASSERT_NE(container, nullptr);
    const double frames = std::round(c.motion.seconds * 30.0);
    EXPECT_FLOAT_EQ(container->GetHeaderValue(), static_cast<float>(frames));
    ASSERT_EQ(container->GetMotionCount(), 1u);
    EXPECT_STREQ(container->GetNodeName(0, 0), c.motion.joints[0].joint.c_str());
    const A::CurveList* list = container->GetNodeCurves(0, 0);
    ASSERT_NE(list, nullptr);
    for (double f = 0; f <= frames; f += 0.5) {
      const double seconds = f / 30.0;
      if (c.rotation != nullptr) {
        A::ICurve* qrot = list->FindByName("qrot");
        ASSERT_NE(qrot, nullptr);
        A::Quaternion q{};
        qrot->EvaluateQuaternion(&q, static_cast<float>(f));
        const R::Quat r = c.rotation(seconds);
        const double sign = q.x * r[0] + q.y * r[1] + q.z * r[2] + q.w * r[3] < 0 ? -1 : 1;
        // Keys match to float precision; half-way, slerp departs from the
        // sine by at most a few thousandths.
        const double tolerance = std::fmod(f, 1.0) == 0 ? 2e-6 : 3e-3;
        EXPECT_NEAR(q.x, sign * r[0], tolerance) << f;
        EXPECT_NEAR(q.y, sign * r[1], tolerance) << f;
        EXPECT_NEAR(q.z, sign * r[2], tolerance) << f;
        EXPECT_NEAR(q.w, sign * r[3], tolerance) << f;
      } else {
        EXPECT_EQ(list->FindByName("qrot"), nullptr);
      }
      if (c.translation != nullptr) {
        const std::array<double, 3> t = c.translation(seconds);
        const char* axes[3] = {"tx", "ty", "tz"};
        for (int a = 0; a < 3; ++a) {
          A::ICurve* curve = list->FindByName(axes[a]);
          ASSERT_NE(curve, nullptr);
          EXPECT_NEAR(curve->Evaluate(static_cast<float>(f)), t[static_cast<std::size_t>(a)], 1e-4) << f;
        }
      }
    }
    if (c.rotation != nullptr) {
      A::Quaternion first{}, last{};
      list->FindByName("qrot")->EvaluateQuaternion(&first, 0.0f);
      list->FindByName("qrot")->EvaluateQuaternion(&last, static_cast<float>(frames));
      EXPECT_NEAR(std::fabs(first.x * last.x + first.y * last.y + first.z * last.z + first.w * last.w), 1.0,
                  1e-6);
    }
  }
}

// A loop shorter than one frame still has a frame; lengths round to whole frames.
TEST_F(CycleMotionTest, LoopsRoundToWholeFrames) {
  F::CycleMotion m;
  m.seconds = 0.01;
  EXPECT_EQ(F::CycleFrames(m), 1u);
  m.seconds = 1.49;
  EXPECT_EQ(F::CycleFrames(m), 45u);
  m.seconds = 4.0;
  EXPECT_EQ(F::CycleFrames(m), 120u);
}

}  // namespace
