// The colour controller: channel fades, the fade-in after loading, the
// brightness pulse and the shade-test token shared by every character.

#include <gtest/gtest.h>

#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaColorController.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/support/FrameUnitSteps.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaColorController;
using CharaTest::Harness;
using CharaTest::Vector;

TEST(CharaColorController, ChannelFadesStepToTheirTargets) {
  Harness h;
  CharaColorController& c = h.chara->GetColor();
  c.SetChannelFade(CharaColorController::kClipFade, {0.5f, 0.5f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.5f, 1.0f},
                   CharaColorController::kMaskAll | CharaColorController::kMaskFromStart, 4);
  for (int frame = 0; frame < 2; ++frame) c.Update(1.0f, false);
  EXPECT_FLOAT_EQ(c.GetFadeValue(CharaColorController::kClipFade, 0), 0.75f);
  EXPECT_FLOAT_EQ(c.GetFadeValue(CharaColorController::kClipFade, 1), 0.25f);
  EXPECT_FLOAT_EQ(c.GetFadeValue(CharaColorController::kClipFade, 3), 0.5f);
  c.Update(3.0f, false);  // overshoot: clamped to the target
  EXPECT_EQ(c.GetFadeValue(CharaColorController::kClipFade, 0), 1.0f);
  EXPECT_EQ(c.GetFadeValue(CharaColorController::kClipFade, 1), 0.0f);
  EXPECT_EQ(c.GetModelColor().y, 0.0f);
  // Zero frames: at once; channels outside the mask keep their value.
  c.SetChannelFade(CharaColorController::kClipFade, {}, {0.2f, 0.2f, 0.2f, 0.2f}, 2, 0);
  EXPECT_FLOAT_EQ(c.GetFadeValue(CharaColorController::kClipFade, 1), 0.2f);
  EXPECT_EQ(c.GetFadeValue(CharaColorController::kClipFade, 0), 1.0f);
}

TEST(CharaColorController, ALoadedCharacterFadesIn) {
  Harness h;
  h.SetUp();
  CharaColorController& c = h.chara->GetColor();
  // The set-up follows a reset: hidden, then in range of no camera.
  float last = c.GetAlpha();
  EXPECT_LT(last, 0.1f);
  int frames = 0;
  while (c.GetAlpha() < 1.0f && frames < 100) {
    h.chara->Update(TestSupport::FrameUnitStep(1.0f));
    EXPECT_GE(c.GetAlpha(), last);
    last = c.GetAlpha();
    ++frames;
  }
  EXPECT_EQ(c.GetAlpha(), 1.0f);
  EXPECT_GE(frames, 28);
  EXPECT_LE(frames, 30);
}

TEST(CharaColorController, WithoutTheDistanceRuleTheAlphaIsOne) {
  Harness h;
  CharaColorController& c = h.chara->GetColor();
  c.SetOption(CharaColorController::kOptionDistanceRule, false);
  c.SetAlphaScale(0.0f);
  c.SetFadeAlpha(CharaColorController::kClipFade, 0.0f, 0);
  c.Update(1.0f, false);
  EXPECT_EQ(c.GetAlpha(), 1.0f);
  c.SetOption(CharaColorController::kOptionDistanceRule, true);
  c.Update(1.0f, false);
  EXPECT_EQ(c.GetAlpha(), 0.0f);
}

TEST(CharaColorController, APulseTrainIsFourPulsesUpToDoubleBrightness) {
  Harness h;
  CharaColorController& c = h.chara->GetColor();
  c.StartPulse(true);
  std::vector<float> brightness;
  for (int frame = 0; frame < 100; ++frame) {
    c.Update(1.0f, false);
    brightness.push_back(c.GetModelColor().x);
  }
  // Phase 40 down by 2 a frame: 1 at 40, 2 at 20, back to 1 at 0.
  EXPECT_FLOAT_EQ(brightness[0], 1.0f);
  EXPECT_FLOAT_EQ(brightness[10], 2.0f);
  EXPECT_FLOAT_EQ(brightness[20], 1.0f);
  int peaks = 0;
  for (float b : brightness) peaks += b == 2.0f ? 1 : 0;
  EXPECT_EQ(peaks, 4);
  EXPECT_EQ(brightness.back(), 1.0f);
}

TEST(CharaColorController, OneCharacterOfTheWorldRunsTheShadeTestPerFrame) {
  {
    Harness h;
    for (int frame = 0; frame < 100; ++frame) h.chara->GetColor().Update(1.0f, false);
    // Take, then test and release.
    EXPECT_EQ(h.chara->GetColor().GetShadeTestCount(), 50u);
  }
  EXPECT_EQ(CharaColorController::GetShadeTokenHolder(), nullptr);

  Harness h;
  std::vector<Chara::Core::CharaActor*> characters{h.chara};
  for (std::uint32_t i = 1; i < 10; ++i) {
    characters.push_back(dynamic_cast<Chara::Core::CharaActor*>(h.container.CreateActorWithId(
        Application::Scene::Actor::TalmereActorFactory::kCharacter, CharaTest::kId + i, "npc")));
    ASSERT_NE(characters.back(), nullptr);
  }
  for (int frame = 0; frame < 100; ++frame) {
    for (Chara::Core::CharaActor* c : characters) c->GetColor().Update(1.0f, false);
  }
  std::uint32_t total = 0;
  for (Chara::Core::CharaActor* c : characters) {
    EXPECT_GE(c->GetColor().GetShadeTestCount(), 9u);
    EXPECT_LE(c->GetColor().GetShadeTestCount(), 11u);
    total += c->GetColor().GetShadeTestCount();
  }
  EXPECT_LE(total, 100u);
  // The shade fade leads the first tint back to white with light from above.
  EXPECT_EQ(characters[0]->GetColor().GetTint(0).x, 1.0f);
}

}  // namespace
