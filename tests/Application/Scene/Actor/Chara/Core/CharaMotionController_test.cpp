#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Motion/CharaEasing.h"
#include "CharaMotionDoubles.h"

namespace Application::Scene::Actor::Chara::Core::CharaMotionTest {

using namespace Application::Scene::Actor::Chara::CharaMotionTest;
namespace {

TEST(CharaMotionNames, OverridesResolveTableZeroFirstAndCutToFifteen) {
  Application::Scene::Actor::Chara::Motion::CharaNameOverrides o;
  o.Set(0, "cbnm_id0", "cblm_id0_2lp");
  o.Set(1, "cbnm_id0", "cbnm_wekid_2lp");
  o.Set(1, "cbbm_id0", "cbbm_a_name_of_twenty");
  struct Case {
    const char* what;
    const char* base;
    const char* expected;
  } cases[] = {
      {"table 0 wins", "cbnm_id0", "cblm_id0_2lp"},
      {"no entry", "cbnm_trn_l", "cbnm_trn_l"},
      {"cut to 15", "cbbm_id0", "cbbm_a_name_of_"},
  };
  for (const Case& c : cases) {
    Application::Scene::Actor::Chara::Motion::MotionName out{};
    o.Resolve(c.base, out);
    EXPECT_STREQ(out.data(), c.expected) << c.what;
  }
  o.Remove(0, "cbnm_id0");
  Application::Scene::Actor::Chara::Motion::MotionName out{};
  o.Resolve("cbnm_id0", out);
  EXPECT_STREQ(out.data(), "cbnm_wekid_2lp");
}

double Reference(int curve, double t, double d) {
  if (curve == 0) return t / d;
  if (curve <= 3) {
    const double p = curve == 1 ? 2 : curve == 2 ? 3 : 5;
    const double h = d / 2;
    return t < h ? std::pow(t / h, p) / 2 : (1 - std::pow((h - (t - h)) / h, p)) / 2 + 0.5;
  }
  if (curve <= 6) {
    const double p = curve == 4 ? 2 : curve == 5 ? 3 : 6;
    return 1 - std::pow((d - t) / d, p);
  }
  const double p = curve == 7 ? 2 : curve == 8 ? 3 : 5;
  return std::pow(t / d, p);
}

TEST(CharaEasing, TenCurvesAgainstDoublePrecision) {
  for (int curve = 0; curve < Application::Scene::Actor::Chara::Motion::kEasingCurveCount; ++curve) {
    for (double t : {0.0, 1.0, 2.5, 4.9, 5.0, 7.5, 9.9, 10.0}) {
      EXPECT_NEAR(Application::Scene::Actor::Chara::Motion::CharaEasing(curve, static_cast<float>(t), 10.0f),
                  Reference(curve, t, 10.0), 1e-6)
          << "curve " << curve << " t " << t;
    }
  }
  EXPECT_EQ(Application::Scene::Actor::Chara::Motion::CharaEasing(3, 1.0f, 0.0f), 1.0f);
}

struct Fixture {
  Fixture() { c.SetHost(&host); }
  FakeMotionHost host;
  Application::Scene::Actor::Chara::Core::CharaMotionController c{nullptr};
  std::vector<std::pair<std::string, int>> ends;
  Application::Scene::Actor::Chara::Motion::Status::Delegate03 Notice() {
    return [this](const char* n, std::int32_t tag, std::int32_t frame) {
      ends.emplace_back(n, tag * 1000 + frame);
    };
  }
};

TEST(CharaMotionController, PlayFallsBackToBattleStanceAndStartsFivePartsOnePerFrame) {
  Fixture f;
  f.host.Add("cbbm_trn_l");
  f.host.Add("cfbm_trn_l");
  EXPECT_FALSE(f.c.Play("cbnm_id0", 1, 10, 0, true, false, nullptr, 1)) << "neither name exists";
  EXPECT_TRUE(f.c.Play("cbnm_trn_l", 1, 10, 0, false, false, nullptr, 2));
  EXPECT_TRUE(f.c.Play("cbbm_trn_l", 1, 10, 0, false, false, nullptr, 3));
  EXPECT_EQ(f.c.GetPendingCount(), 2u);
  f.c.Update(1.0f);
  EXPECT_EQ(f.c.GetLayerCount(), 1u);
  EXPECT_EQ(f.c.GetPendingCount(), 1u);
  EXPECT_STREQ(f.c.GetCurrentName(), "cbbm_trn_l");
  EXPECT_EQ(f.host.started, (std::vector<std::string>{"cbbm_trn_l", "cfbm_trn_l"}));
  EXPECT_EQ(f.c.GetLayerMotion(0, 1), nullptr) << "missing part h stays absent";
  EXPECT_NE(f.c.GetLayerMotion(0, 2), nullptr);
}

TEST(CharaMotionController, SameMotionAgainCutsHardAndOthersCrossFadeWithTheirCurve) {
  Fixture f;
  f.host.Add("cbnm_id0");
  f.host.Add("cbnm_trn_l");
  f.c.Play("cbnm_id0", 1, 10, 0, true, false, nullptr, 1);
  f.c.Update(1.0f);
  f.c.Play("cbnm_id0", 1, 10, 0, true, false, nullptr, 1);
  f.c.Update(1.0f);
  EXPECT_EQ(f.c.GetLayerCount(), 1u) << "hard cut";
  EXPECT_EQ(f.c.GetReleaseCount(), 1u);
  EXPECT_EQ(f.c.GetLayerWeight(0), 1.0f);

  f.c.Play("cbnm_trn_l", 1, 10, 0, false, false, nullptr, 2);
  // Frame 1 starts the layer with weight easing(0) and gives back the old one.
  std::vector<float> weights;
  for (int i = 0; i < 12; ++i) {
    f.c.Update(1.0f);
    if (f.c.GetLayerCount() == 2) weights.push_back(f.c.GetLayerWeight(1));
  }
  // The tenth frame ends the fade and gives back the old layer at once.
  ASSERT_EQ(weights.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_NEAR(weights[i], Reference(1, static_cast<double>(i), 10.0), 1e-6) << "frame " << i;
  }
  EXPECT_EQ(f.c.GetLayerCount(), 1u) << "the faded-out layer goes";
  EXPECT_STREQ(f.c.GetPreviousName(), "cbnm_id0");
  EXPECT_EQ(f.host.Last("cbnm_id0")->mode, Application::Scene::Actor::Chara::Motion::CharaMotionObject::kStop)
      << "without a short fade the old layer stops";
}

TEST(CharaMotionController, LoopToLoopKeepsThePhase) {
  Fixture f;
  f.host.Add("cbnm_01f_lp0", 30.0f);
  f.host.Add("cbnm_02f_lp0", 40.0f);
  f.c.Play("cbnm_01f_lp0", 1, 10, 0, true, false, nullptr, 12);
  f.c.Update(1.0f);
  f.host.Last("cbnm_01f_lp0")->frame = 12.0f;
  f.c.Play("cbnm_02f_lp0", 1, 10, 0, true, true, nullptr, 21);
  f.c.Update(1.0f);
  EXPECT_FLOAT_EQ(f.host.Last("cbnm_02f_lp0")->frame, 16.0f);
  EXPECT_FLOAT_EQ(f.c.GetLayerRate(1), 40.0f / 30.0f);
  for (int i = 0; i < 6; ++i) f.c.Update(1.0f);
  EXPECT_FLOAT_EQ(f.c.GetLayerRate(1), 1.0f);
  EXPECT_FLOAT_EQ(f.c.GetLayerRate(0), 30.0f / 40.0f);
}

TEST(CharaMotionController, EndNoticesLocksAndOnlyMotion) {
  Fixture f;
  f.host.Add("cbnm_id0", 30.0f);
  f.host.Add("cbnm_trn_l", 20.0f);
  EXPECT_TRUE(f.c.IsOnlyMotion("cbnm_id0")) << "nothing held";
  f.c.Play("cbnm_id0", 1, 10, 0, true, false, f.Notice(), 1);
  EXPECT_TRUE(f.c.IsOnlyMotion("cbnm_id0")) << "a single queued request answers by its name";
  for (int i = 0; i < 40; ++i) {
    f.c.Update(1.0f);
    f.host.Advance(1.0f);
  }
  EXPECT_TRUE(f.ends.empty()) << "a loop never ends";
  EXPECT_TRUE(f.c.IsOnlyMotion("cbnm_id0"));
  f.c.Play("cbnm_trn_l", 1, 0, 0, false, false, f.Notice(), 2);
  EXPECT_FALSE(f.c.IsOnlyMotion("cbnm_id0"));
  f.c.Update(1.0f);
  f.host.Last("cbnm_trn_l")->frame = 21.0f;
  f.c.Update(1.0f);
  ASSERT_EQ(f.ends.size(), 1u);
  EXPECT_EQ(f.ends[0].first, "cbnm_trn_l");
  EXPECT_EQ(f.ends[0].second, 2002) << "tag 2, two frames beyond length - 1";

  f.c.Lock();
  EXPECT_TRUE(f.c.Play("cbnm_id0", 1, 10, 0, true, false, nullptr, 1));
  EXPECT_EQ(f.c.GetPendingCount(), 0u);
  f.c.Unlock();
}

TEST(CharaMotionController, ClipHandlesTagAndStop) {
  Fixture f;
  f.host.Add("cbnm_id0");
  f.host.Add("cbem_sit");
  Application::Scene::Actor::Chara::Core::CharaClipPlayRecord once;
  once.blendIn = 0;
  once.blendOut = 4;
  Application::Scene::Actor::Chara::Core::CharaClipPlayRecord endless;
  endless.blendIn = 5;
  endless.loopCount = -1;
  EXPECT_EQ(f.c.PlayClip("cbxm_none", once), 0) << "no such motion";
  const std::uint8_t a = f.c.PlayClip("cbnm_id0", once);
  ASSERT_NE(a, 0);
  f.c.TagClip(a, 77);
  f.c.Update(1.0f);
  EXPECT_EQ(f.c.GetClipTag(a), 77u) << "the tag follows the request into its layer";
  const std::uint8_t b = f.c.PlayClip("cbem_sit", endless);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  f.c.Update(1.0f);
  for (int i = 0; i < 8; ++i) f.c.Update(1.0f);
  f.c.StopClip(b, false);
  f.c.Update(1.0f);
  EXPECT_TRUE(f.c.IsClipAlive(b)) << "an endless loop stops only with force";
  f.c.StopClip(b, true);
  for (int i = 0; i < 6; ++i) f.c.Update(1.0f);
  EXPECT_FALSE(f.c.IsClipAlive(b));
  f.c.Lock();
  EXPECT_EQ(f.c.PlayClip("cbnm_id0", once), 0) << "locked: not started";
}

}  // namespace
}  // namespace Application::Scene::Actor::Chara::Core::CharaMotionTest
