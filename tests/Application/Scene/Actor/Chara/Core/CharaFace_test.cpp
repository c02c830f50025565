#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaFaceControllers.h"
#include "Application/Scene/Actor/Chara/Motion/CharaEasing.h"
#include "CharaMotionDoubles.h"

namespace Application::Scene::Actor::Chara::Core::CharaMotionTest {

using namespace Application::Scene::Actor::Chara::CharaMotionTest;
namespace {

struct Face {
  Face() {
    for (const char* n :
         {"cfxf_a", "cfxf_b", "cfxf_c", "cfxf_d", "cfxf_e", "cfxf_f", "cfxf_g", "cfxf_h", "cfxf_i",
          "cfxf_grin", "cfxf_cry", "cfxf_praise", "cfxb_blink1", "cfxl_lip_nor1", "cfxl_lip_nor2"}) {
      host.Add(n, 6.0f);
    }
    facial.Bind(&host, &blink, &lip);
    lip.SetHost(&host);
    blink.SetHost(&host);
    blink.SetRandomSource([] { return 0u; });  // never a random blink
    blink.Setup();
  }
  FakeMotionHost host;
  Application::Scene::Actor::Chara::Core::CharaBlinkController blink{nullptr};
  Application::Scene::Actor::Chara::Core::CharaLipController lip{nullptr};
  Application::Scene::Actor::Chara::Core::CharaFacialController facial{nullptr};
};

TEST(CharaRandom15, FifteenBitValuesWhoseProductFitsThirtyTwoBits) {
  Application::Scene::Actor::Chara::Core::CharaRandom15 a(7), b(7);
  std::uint32_t max = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::uint32_t v = a.Next();
    EXPECT_EQ(v, b.Next()) << "seeded: the same sequence";
    max = std::max(max, v);
  }
  EXPECT_LE(max, 32767u);
  EXPECT_GT(max, 32000u);
  EXPECT_LT(std::uint64_t{max} * max, std::uint64_t{1} << 32);
}

TEST(CharaBlink, FirstUpdateBlinksOnceThenRandomByTheGenerator) {
  Face f;
  f.blink.SetRandomSource([] { return 1u; });  // (1 x 1) >> 16 = 0: every test blinks
  f.blink.Update(1.0f);
  EXPECT_TRUE(f.blink.IsBlinking()) << "pending random mode at set-up";
  EXPECT_EQ(f.blink.GetMode(), Application::Scene::Actor::Chara::Core::CharaBlinkController::kRandom);
  f.host.Last("cfxb_blink1")->frame = 6.0f;
  f.blink.SetRandomSource([] { return 300u; });  // 90000 >> 16 = 1: no blink
  f.blink.Update(1.0f);
  EXPECT_FALSE(f.blink.IsBlinking());
  EXPECT_EQ(f.host.Last("cfxb_blink1")->mode,
            Application::Scene::Actor::Chara::Motion::CharaMotionObject::kStop);
  f.blink.Update(1.0f);
  EXPECT_FALSE(f.blink.IsBlinking());
  // 32767 x 32767 >> 16 = 16382; 16382 mod 90 = 2: no blink either, and no overflow.
  f.blink.SetRandomSource([] { return 32767u; });
  f.blink.Update(1.0f);
  EXPECT_FALSE(f.blink.IsBlinking());
  // A suspension stops blinking until restored.
  f.blink.Suspend(-1.0f);
  EXPECT_EQ(f.blink.GetMode(), Application::Scene::Actor::Chara::Core::CharaBlinkController::kStopped);
  f.blink.Suspend(0.0f);
  EXPECT_EQ(f.blink.GetMode(), Application::Scene::Actor::Chara::Core::CharaBlinkController::kRandom);
}

TEST(CharaFacial, SuspensionsByExpression) {
  struct Case {
    const char* name;
    bool blinkSuspended;
    bool lipSuspended;
  } cases[] = {{"cfxf_grin", true, true},
               {"cfxf_cry", true, false},
               {"cfxf_praise", false, true},
               {"cfxf_a", false, false}};
  for (const Case& c : cases) {
    Face f;
    f.lip.Request(Application::Scene::Actor::Chara::Core::CharaLipController::kLoop, 0);
    f.lip.Update(1.0f);
    f.blink.Update(1.0f);
    ASSERT_TRUE(f.facial.RequestExpression(c.name, 0, 10, 60.0f));
    f.facial.Update(1.0f);
    EXPECT_EQ(f.blink.GetMode() == Application::Scene::Actor::Chara::Core::CharaBlinkController::kStopped,
              c.blinkSuspended)
        << c.name;
    EXPECT_EQ(f.lip.GetType() == Application::Scene::Actor::Chara::Core::CharaLipController::kOff,
              c.lipSuspended)
        << c.name;
    EXPECT_EQ(f.blink.GetPending().timer, c.blinkSuspended ? 60.0f : 0.0f) << c.name;
  }
}

TEST(CharaFacial, StackFadesHoldsAndFallsBack) {
  Face f;
  EXPECT_FALSE(f.facial.RequestExpression("cfxf_none", 0, 10, 60.0f)) << "no such facial motion";
  // Eight expressions, then a ninth pushes out the bottom one.
  const char* names[] = {"cfxf_a", "cfxf_b", "cfxf_c", "cfxf_d", "cfxf_e",
                         "cfxf_f", "cfxf_g", "cfxf_h", "cfxf_i"};
  for (const char* n : names) {
    f.facial.RequestExpression(n, 0, 10, -1.0f);
    f.facial.Update(0.0f);
  }
  EXPECT_EQ(f.facial.GetLayerCount(), 8u);
  EXPECT_STREQ(f.facial.GetLayer(0).name.data(), "cfxf_b");
  EXPECT_FALSE(f.facial.RequestExpression("cfxf_a", 0, 10, 30.0f)) << "timed over one held for ever";
  // A fully opaque top layer removes every layer below it.
  for (int i = 0; i < 11; ++i) f.facial.Update(1.0f);
  EXPECT_EQ(f.facial.GetLayerCount(), 1u);
  EXPECT_STREQ(f.facial.GetLayer(0).name.data(), "cfxf_i");

  // Held for 60 with a 10-frame fade of curve 2: after the hold "cfxf_default" fades in the same way.
  Face g;
  g.facial.RequestExpression("cfxf_a", 2, 10, 60.0f);
  std::vector<float> weights;
  for (int i = 0; i < 12; ++i) {
    g.facial.Update(1.0f);
    weights.push_back(g.facial.GetLayer(0).weight);
  }
  for (int i = 0; i < 9; ++i) {
    const double t = i + 1.0, h = 5.0;
    const double ref = t < h ? std::pow(t / h, 3) / 2 : (1 - std::pow((h - (t - h)) / h, 3)) / 2 + 0.5;
    EXPECT_NEAR(weights[static_cast<std::size_t>(i)], ref, 1e-6) << i;
  }
  for (int i = 12; i < 61; ++i) g.facial.Update(1.0f);
  EXPECT_EQ(g.facial.GetLayerCount(), 2u);
  EXPECT_TRUE(g.facial.GetLayer(1).isDefault);
  EXPECT_EQ(g.facial.GetLayer(1).fadeDuration, 10.0f);
  EXPECT_EQ((g.facial.GetLayer(1).flags >> 1) & 0xF, 2u);
}

TEST(CharaLip, TypesPlayOnceRepeatOrLoop) {
  struct Case {
    const char* what;
    std::int32_t type;
    std::int32_t value;
    const char* name;
    int plays;  // -1: loops
  } cases[] = {{"type 0", 0, 0, "cfxl_lip_nor1", 1},
               {"type 1", 1, 0, "cfxl_lip_nor2", 1},
               {"loop", 2, 0, "cfxl_lip_nor1", -1},
               {"type 5 three times", 5, 0, "cfxl_lip_nor1", 3}};
  for (const Case& c : cases) {
    Face f;
    f.lip.Start(c.type, c.value);
    ASSERT_NE(f.lip.GetMotion(), nullptr) << c.what;
    EXPECT_EQ(f.host.objects.back()->name, c.name) << c.what;
    int ends = 0;
    for (int i = 0; i < 40 && f.lip.GetMotion() != nullptr; ++i) {
      f.host.Advance(1.0f);
      const bool atEnd = f.lip.GetMotion()->GetFrame() >= f.lip.GetMotion()->GetLength();
      f.lip.Update(1.0f);
      if (atEnd) ++ends;
    }
    if (c.plays < 0) {
      EXPECT_NE(f.lip.GetMotion(), nullptr) << c.what;
    } else {
      EXPECT_EQ(ends, c.plays) << c.what;
      EXPECT_EQ(f.lip.GetType(), Application::Scene::Actor::Chara::Core::CharaLipController::kOff) << c.what;
    }
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Chara::Core::CharaMotionTest
