// The scale fade (shares 1/n, 1/(n-1), ... of what is left from where the
// fade began, checked against a double-precision walk of the same rule) and
// the shape-weight fades (N + 1 weights of ratios 0..1, removal, two fades of
// one shape) over a recording shape set.

#include "Application/Scene/Actor/Chara/Core/CharaScaleController.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaScaleController;
using Chara::Core::ShapeWeightFader;
using Vector = CharaScaleController::Vector;

TEST(CharaScaleController, WithoutARecordARequestLandsAtTheNextUpdate) {
  struct Case {
    const char* name;
    std::int32_t frames;
  };
  for (const Case& c : {Case{"0 frames", 0}, Case{"10 frames", 10}}) {
    SCOPED_TRACE(c.name);
    CharaScaleController scale(nullptr);
    scale.Update();
    EXPECT_EQ(scale.GetLastOutput().w, 0.0f) << "nothing set before a request";
    scale.SetTargetScale({2.0f, 3.0f, 4.0f, 9.0f}, c.frames);
    EXPECT_EQ(scale.GetTarget().w, 1.0f);
    scale.Update();
    EXPECT_EQ(scale.GetLastOutput().x, 2.0f);
    EXPECT_EQ(scale.GetLastOutput().z, 4.0f);
    EXPECT_EQ(scale.GetLastOutput().w, 1.0f);
    EXPECT_EQ(scale.GetFramesLeft(), 0);
  }
}

TEST(CharaScaleController, AFadeTakesSharesOfWhatIsLeftFromWhereItBegan) {
  CharaScaleController scale(nullptr);
  scale.SetTargetScale({1.0f, 1.0f, 1.0f, 1.0f}, 0);
  scale.Update();  // initialised at 1
  const std::int32_t n = 4;
  scale.SetTargetScale({3.0f, 1.0f, 0.5f, 1.0f}, n);
  // Reference: output_k = c + (t - c) / (n - k), c fixed until the end.
  for (std::int32_t k = 0; k < n; ++k) {
    scale.Update();
    const double share = 1.0 / static_cast<double>(n - k);
    EXPECT_NEAR(scale.GetLastOutput().x, 1.0 + (3.0 - 1.0) * share, 1e-6) << k;
    EXPECT_NEAR(scale.GetLastOutput().z, 1.0 + (0.5 - 1.0) * share, 1e-6) << k;
  }
  EXPECT_EQ(scale.GetCurrent().x, 3.0f);
  scale.Update();
  EXPECT_EQ(scale.GetLastOutput().x, 3.0f) << "held at the target";
  scale.SetScaleEntry(5);
  EXPECT_EQ(scale.GetScaleEntry(), 5);
  EXPECT_EQ(scale.GetCurrent().w, 0.0f) << "re-read from the record at the next update";
  scale.Reset();
  EXPECT_EQ(scale.GetScaleEntry(), CharaScaleController::kDefaultScaleEntry);
}

TEST(CharaScaleController, TheScaleCommandReachesTheCharacter) {
  CharaTest::Harness h;
  ASSERT_NE(h.chara, nullptr);
  CharaScaleController& scale = h.chara->GetScaleController();
  scale.SetTargetScale({1.5f, 1.5f, 1.5f, 1.0f}, 0);
  scale.Update();
  EXPECT_EQ(scale.GetLastOutput().y, 1.5f);
  EXPECT_EQ(scale.GetScaleEntry(), CharaScaleController::kDefaultScaleEntry);
  h.chara->SetScaleValue(6);
  EXPECT_EQ(scale.GetScaleEntry(), 6);
}

class RecordingShapes : public Chara::Core::CharaShapeSet {
 public:
  float GetShapeWeight(const char* name) const override {
    const auto it = weights.find(name);
    return it != weights.end() ? it->second : 0.0f;
  }
  void SetShapeWeight(const char* name, float weight) override {
    weights[name] = weight;
    writes.emplace_back(name, weight);
  }
  void CommitShapeWeights() override { ++commits; }
  std::map<std::string, float> weights;
  std::vector<std::pair<std::string, float>> writes;
  int commits = 0;
};

TEST(ShapeWeightFader, AFadeWritesItsRatiosThenLeaves) {
  struct Case {
    const char* name;
    std::int32_t frames;
    std::vector<double> ratios;
  };
  const Case cases[] = {
      {"over 4 frames", 4, {0.0, 0.25, 0.5, 0.75, 1.0}},
      {"over 1 frame", 1, {0.0, 1.0}},
      {"at once", 0, {1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingShapes shapes;
    shapes.weights["smile"] = 0.2f;
    ShapeWeightFader fader(nullptr);
    fader.SetShapeSet(&shapes);
    fader.AddShapeWeightFade("smile", 1.0f, c.frames);
    for (std::size_t k = 0; k < c.ratios.size(); ++k) fader.Update();
    ASSERT_EQ(shapes.writes.size(), c.ratios.size());
    for (std::size_t k = 0; k < c.ratios.size(); ++k)
      EXPECT_NEAR(shapes.writes[k].second, 0.2 + (1.0 - 0.2) * c.ratios[k], 1e-6) << k;
    EXPECT_EQ(shapes.commits, static_cast<int>(c.ratios.size()));
    EXPECT_EQ(fader.GetFadeCount(), 1u);
    fader.Update();
    EXPECT_EQ(fader.GetFadeCount(), 0u) << "removed the update after the target";
    EXPECT_EQ(shapes.commits, static_cast<int>(c.ratios.size())) << "nothing written, no commit";
  }
}

TEST(ShapeWeightFader, TheLaterFadeOfAShapeWinsAndNamesAreCut) {
  RecordingShapes shapes;
  ShapeWeightFader fader(nullptr);
  fader.SetShapeSet(&shapes);
  fader.AddShapeWeightFade("blink", 1.0f, 2);
  fader.AddShapeWeightFade("blink", 0.7f, 0);
  fader.Update();
  EXPECT_EQ(shapes.weights["blink"], 0.7f);
  EXPECT_EQ(shapes.commits, 1);
  fader.Update();
  EXPECT_EQ(shapes.weights["blink"], 0.5f) << "the finished fade left; the earlier one goes on";
  EXPECT_EQ(shapes.commits, 2);
  const std::string longName(40, 'a');
  fader.AddShapeWeightFade(longName.c_str(), 1.0f, 0);
  fader.Update();
  EXPECT_EQ(shapes.weights.count(std::string(31, 'a')), 1u);
  fader.Reset();
  EXPECT_EQ(fader.GetFadeCount(), 0u);
  // Without a shape set the fades still run and leave.
  ShapeWeightFader bare(nullptr);
  bare.AddShapeWeightFade("x", 1.0f, 0);
  bare.Update();
  bare.Update();
  EXPECT_EQ(bare.GetFadeCount(), 0u);
}

}  // namespace
