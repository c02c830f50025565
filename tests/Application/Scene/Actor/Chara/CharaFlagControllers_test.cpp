// The visible controller: requests, override, alpha and occlusion, and the
// drawn-state event of paired characters.

#include <gtest/gtest.h>

#include "Application/Scene/Actor/Chara/CharaFlagControllers.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::CharaVisibleController;
using CharaTest::Harness;

TEST(CharaVisibleController, ShownByRequestsAlphaAndOcclusion) {
  struct Case {
    const char* name;
    bool request, conditionA, override;
    float alpha;
    std::int32_t occlusion;
    bool drawn;
  };
  const Case cases[] = {
      {"constructed requests, opaque", true, true, false, 1.0f, 1, true},
      {"hidden by request", false, true, false, 1.0f, 1, false},
      {"condition A clear", true, false, false, 1.0f, 1, false},
      {"override ignores condition A", true, false, true, 1.0f, 1, true},
      {"override does not force a hidden request", false, true, true, 1.0f, 1, false},
      {"alpha just below 0.01", true, true, false, 0.0099f, 1, false},
      {"alpha 0.01", true, true, false, 0.01f, 1, true},
      {"occluded", true, true, false, 1.0f, 0, false},
  };
  for (const Case& c : cases) {
    Harness h;
    CharaVisibleController& v = h.chara->GetVisible();
    v.SetFlag(CharaVisibleController::kVisibleBit, c.request);
    v.SetFlag(CharaVisibleController::kVisibleABit, c.conditionA);
    v.SetFlag(CharaVisibleController::kVisibleBBit, c.override);
    v.SetAlpha(c.alpha);
    v.SetOcclusionResult(c.occlusion);
    EXPECT_EQ(v.Update(), c.drawn) << c.name;
    EXPECT_EQ(h.chara->IsEnabled(), c.drawn) << c.name;
  }
}

TEST(CharaVisibleController, APairedCharacterReportsItsDrawnStateOnChange) {
  Harness h;
  CharaVisibleController& v = h.chara->GetVisible();
  ASSERT_TRUE(h.chara->IsPaired());
  v.SetAlpha(1.0f);
  v.SetOcclusionResult(1);
  v.Update();
  v.Update();
  v.SetAlpha(0.0f);
  v.Update();
  const auto events = h.sink.Of(CharaTest::CharaCommand::kEventDrawn);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].payload, (std::vector<std::uint8_t>{1}));
  EXPECT_EQ(events[1].payload, (std::vector<std::uint8_t>{0}));
  // A reset forgets the reported state, the alpha and the occlusion result.
  v.Reset();
  EXPECT_EQ(v.GetFlags() & 1u, 0u);
  EXPECT_EQ(v.GetAlpha(), 0.0f);
  EXPECT_FALSE(v.Update());
}

}  // namespace
