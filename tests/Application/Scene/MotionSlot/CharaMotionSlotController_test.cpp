#include "Application/Scene/MotionSlot/CharaMotionSlotController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Application/Scene/MotionSlot/FadeEasing.h"
#include "MotionSlotDoubles.h"

namespace Application::Scene::MotionSlot {
namespace {

using Testing::HostDouble;
using Testing::PlayerDouble;
using Slots = CharaMotionSlotController;

class MotionSlots : public ::testing::Test {
 protected:
  MotionSlots() {
    for (const char* name :
         {"a0zm1", "a0zm2", "a0zm3", "a0zm4", "a0zm5", "a0zm6", "a0zm7", "a0zm8", "a0zm9", "a0bw", "a0xa"}) {
      host.known[name] = 60;
    }
  }
  // One character frame: the players advance, then the slots update.
  void Step(float frames = 1.0f) {
    host.Advance(frames);
    slots.Update(frames);
  }
  PlayerDouble* Base(std::uint8_t serial) {
    const auto* slot = slots.FindSlot(serial);
    return slot == nullptr ? nullptr : static_cast<PlayerDouble*>(slot->players[0]);
  }

  HostDouble host;
  Slots slots{host};
};

TEST_F(MotionSlots, TheNinthMotionEvictsTheOldestAndItsPlayersGoBackAtTheNextUpdate) {
  MotionPlayParams held;
  held.hold = 1;
  const std::uint8_t first = slots.PlayMotion("a0zm1", held);
  ASSERT_EQ(first, 1);
  EXPECT_TRUE(host.hold);
  for (int i = 2; i <= 8; ++i) {
    EXPECT_EQ(slots.PlayMotion(("a0zm" + std::to_string(i)).c_str()), i);
  }
  EXPECT_EQ(slots.GetUsedSlotCount(), 8u);
  const int endsBefore = host.linkedEnds;

  EXPECT_EQ(slots.PlayMotion("a0zm9"), 9);
  EXPECT_EQ(slots.FindSlot(first), nullptr);
  EXPECT_EQ(slots.GetSlot(7).serial, 9);
  EXPECT_EQ(slots.GetSlot(0).serial, 2);
  // Not released at once: the players of the evicted slot stay valid.
  EXPECT_TRUE(host.released.empty());
  EXPECT_EQ(slots.GetPendingReleaseCount(), 1u);
  // The evicted held motion leaves the hold count and the linked controllers.
  EXPECT_EQ(slots.GetHoldCount(), 0);
  EXPECT_FALSE(host.hold);
  EXPECT_EQ(host.linkedEnds, endsBefore + 1);

  Step();
  ASSERT_EQ(host.released.size(), 1u);
  EXPECT_EQ(host.released[0], "a0zm1");
}

TEST_F(MotionSlots, FadeInOfNFramesReachesWeightOneAfterNFrames) {
  struct Case {
    const char* label;
    std::int8_t length;
    std::int8_t easing;
  };
  const Case cases[] = {{"no fade", 0, 0}, {"one frame", 1, 0}, {"five linear", 5, 0}, {"ten in-out", 10, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostDouble h;
    h.known["a0zm1"] = 200;
    h.blendRows["a0zm1/all"] = BlendRow{c.easing, c.length};
    Slots s{h};
    const std::uint8_t serial = s.PlayMotion("a0zm1");
    auto* base = static_cast<PlayerDouble*>(s.FindSlot(serial)->players[0]);
    EXPECT_EQ(base->weight, c.length > 0 ? 0.0f : 1.0f);
    EXPECT_EQ(s.FindSlot(serial)->fadeState, c.length > 0 ? Slots::kFadingIn : Slots::kSteady);
    for (int frame = 1; frame <= c.length; ++frame) {
      if (frame < c.length) {
        h.Advance(1.0f);
        s.Update(1.0f);
        EXPECT_LT(base->weight, 1.0f) << "frame " << frame;
        EXPECT_NEAR(base->weight, FadeEasing(c.easing, static_cast<float>(frame - 1), c.length), 1e-6f);
      } else {
        h.Advance(1.0f);
        s.Update(1.0f);
      }
    }
    EXPECT_EQ(base->weight, 1.0f);
    EXPECT_EQ(s.FindSlot(serial)->fadeState, Slots::kSteady);
  }
}

TEST_F(MotionSlots, LoopCountsPlayTheMotionOncePlusTheLoops) {
  struct Case {
    const char* label;
    std::int32_t loops;
    int passes;  // -1: still playing after many passes
  };
  const Case cases[] = {{"no loop", 0, 1}, {"two loops", 2, 3}, {"endless", -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostDouble h;
    h.known["a0zm1"] = 10;
    Slots s{h};
    MotionPlayParams params;
    params.loopCount = c.loops;
    const std::uint8_t serial = s.PlayMotion("a0zm1", params);
    int frames = 0;
    while (s.FindSlot(serial) != nullptr && s.FindSlot(serial)->removalCountdown == 0 && frames < 200) {
      h.Advance(1.0f);
      s.Update(1.0f);
      ++frames;
    }
    if (c.passes < 0) {
      EXPECT_EQ(frames, 200);
      EXPECT_GT(s.FindSlot(serial)->loopCounter, 10);
    } else {
      EXPECT_EQ(frames, 10 * c.passes);
      // The countdown of one removal (50 fiftieths) takes the slot at the next update.
      h.Advance(1.0f);
      s.Update(1.0f);
      EXPECT_EQ(s.FindSlot(serial), nullptr);
      EXPECT_TRUE(h.live.empty());
    }
  }
}

TEST_F(MotionSlots, StopFrame100WithFade10StartsTheFadeAt90AndRemovesTheSlotAfterIt) {
  host.known["a0zm1"] = 300;
  host.blendRows["a0zm1/out"] = BlendRow{0, 10};
  MotionPlayParams params;
  params.stopFrame = 100;
  const std::uint8_t serial = slots.PlayMotion("a0zm1", params);
  PlayerDouble* base = Base(serial);
  while (base->Frame() < 90) {
    Step();
    ASSERT_NE(slots.FindSlot(serial), nullptr);
    if (base->Frame() < 90) {
      EXPECT_EQ(slots.FindSlot(serial)->fadeState, Slots::kSteady) << base->Frame();
    }
  }
  EXPECT_EQ(slots.FindSlot(serial)->fadeState, Slots::kFadingOut);
  EXPECT_FLOAT_EQ(base->weight, 1.0f);
  int frames = 0;
  while (slots.FindSlot(serial) != nullptr && slots.FindSlot(serial)->removalCountdown == 0) {
    Step();
    ++frames;
  }
  // The last fade step (weight 1 - 9/10) comes on frame 99, and the slot
  // goes at the next update.
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(base->Frame(), 99);
  EXPECT_NEAR(base->weight, 0.1f, 1e-6f);
  Step();
  EXPECT_EQ(slots.FindSlot(serial), nullptr);
}

TEST_F(MotionSlots, SerialsRunTo255ThenStartAgainAt1) {
  host.known["a0zm1"] = 10;
  std::uint8_t serial = 0;
  for (int i = 1; i <= 256; ++i) {
    serial = slots.PlayMotion("a0zm1");
    ASSERT_NE(serial, 0);
    if (i == 255) {
      EXPECT_EQ(serial, 255);
    }
  }
  EXPECT_EQ(serial, 1);
}

TEST_F(MotionSlots, AnUnknownNWithThirdLetterNIsRetriedAsB) {
  const std::uint8_t serial = slots.PlayMotion("a0nw");
  EXPECT_EQ(serial, 1);
  EXPECT_EQ(Base(serial)->name, "a0bw");
  EXPECT_STREQ(slots.GetCurrentName(), "a0bw");
  EXPECT_EQ(slots.PlayMotion("a0qq"), 0);
  EXPECT_EQ(slots.PlayMotion("a0nq"), 0);
}

TEST_F(MotionSlots, FadeOutOrdinaryTouchesOnlySteadyMMotionsAndNothingDuringACut) {
  const std::uint8_t ordinary = slots.PlayMotion("a0zm1");
  const std::uint8_t additiveKind = slots.PlayMotion("a0xa");
  host.cut = true;
  slots.FadeOutOrdinary();
  EXPECT_EQ(slots.FindSlot(ordinary)->fadeState, Slots::kSteady);
  host.cut = false;
  slots.FadeOutOrdinary();
  EXPECT_EQ(slots.FindSlot(ordinary)->fadeState, Slots::kFadingOut);
  EXPECT_EQ(slots.FindSlot(ordinary)->fadeOutLength, 10);
  EXPECT_EQ(slots.FindSlot(additiveKind)->fadeState, Slots::kSteady);
}

TEST_F(MotionSlots, PartVariantsArePlayedWithTheBaseAndPrioritiesFollowTheSlots) {
  host.known["ahzm1"] = 60;
  host.known["atzm1"] = 60;
  const std::uint8_t first = slots.PlayMotion("a0zm1");
  const auto& slot = *slots.FindSlot(first);
  EXPECT_NE(slot.players[1], nullptr);  // 'h'
  EXPECT_EQ(slot.players[2], nullptr);  // 'f'
  EXPECT_EQ(slot.players[3], nullptr);  // 'm': "amzm1" unknown
  EXPECT_NE(slot.players[4], nullptr);  // 't'
  const std::uint8_t second = slots.PlayMotion("a0zm2");
  EXPECT_EQ(Base(second)->priority, 82);
  slots.StopMotion(first, true);
  Step();
  Step();
  EXPECT_EQ(slots.FindSlot(first), nullptr);
  EXPECT_EQ(Base(second)->priority, 80);
}

TEST_F(MotionSlots, NamesThatDoNotFitSixteenBytesAreRefused) {
  const std::string longName(16, 'a');
  host.known[longName] = 10;
  EXPECT_EQ(slots.PlayMotion(longName.c_str()), 0);
  EXPECT_EQ(slots.GetUsedSlotCount(), 0u);
  const std::uint8_t serial = slots.PlayMotion("a0zm1");
  slots.SetFollowUp(serial, longName.c_str());
  EXPECT_STREQ(slots.GetFollowUpName(), "");
  EXPECT_FALSE(slots.FindSlot(serial)->Has(Slots::kFollowUp));
}

TEST_F(MotionSlots, ResetAndDestructionGiveEveryPlayerBackAndTurnTheHoldSwitchOff) {
  MotionPlayParams held;
  held.hold = 1;
  {
    HostDouble h;
    h.known["a0zm1"] = 60;
    h.known["a0zm2"] = 60;
    h.known["add"] = 60;
    {
      Slots s{h};
      const std::uint8_t serial = s.PlayMotion("a0zm1", held);
      s.PlayMotion("a0zm2");
      s.StopMotion(serial, true);
      s.SetAdditiveWeight(1.0f);
      s.RequestAdditive("add", nullptr);
      h.Advance(1.0f);
      s.Update(1.0f);
      EXPECT_EQ(s.GetAdditiveState(), 2);
      EXPECT_TRUE(h.hold);
      s.Reset();
      EXPECT_TRUE(h.live.empty());
      EXPECT_FALSE(h.hold);
      EXPECT_EQ(s.GetUsedSlotCount(), 0u);
      s.PlayMotion("a0zm2");
    }
    EXPECT_TRUE(h.live.empty());
  }
}

TEST_F(MotionSlots, AFollowUpPlaysWhenItsSlotEndsAndAYieldingSlotGoesForASteadyMMotion) {
  host.known["a0zm1"] = 5;
  const std::uint8_t first = slots.PlayMotion("a0zm1");
  slots.SetFollowUp(first, "a0zm2");
  for (int i = 0; i < 5; ++i) {
    Step();
  }
  EXPECT_STREQ(slots.GetCurrentName(), "a0zm2");
  EXPECT_NE(slots.FindSlot(first)->removalCountdown, 0);

  const std::uint8_t yielding = slots.PlayMotion("a0zm3");
  slots.SetYield(yielding);
  Step();
  EXPECT_EQ(slots.FindSlot(yielding)->removalCountdown, 0);
  slots.PlayMotion("a0zm4");
  Step();
  EXPECT_NE(slots.FindSlot(yielding)->removalCountdown, 0);
}

TEST_F(MotionSlots, TheAdditiveMotionBindsASlotWhoseCountdownWaitsForTheBinding) {
  host.known["add"] = 60;
  const std::uint8_t serial = slots.PlayMotion("a0zm1");
  PlayerDouble* base = Base(serial);
  slots.SetAdditiveWeight(3.0f);
  slots.RequestAdditive("add", base);
  Step();
  ASSERT_EQ(slots.GetAdditiveState(), 2);
  EXPECT_TRUE(slots.FindSlot(serial)->Has(Slots::kBound));
  EXPECT_EQ(base->blend, 0.0f);
  slots.StopMotion(serial, true);
  Step();
  Step();
  ASSERT_NE(slots.FindSlot(serial), nullptr);
  slots.EndAdditive();
  EXPECT_EQ(slots.GetAdditiveState(), 3);
  EXPECT_FLOAT_EQ(base->blend, 1.0f);
  // A forced stop counts down 100 fiftieths: two frames once unbound.
  Step();
  ASSERT_NE(slots.FindSlot(serial), nullptr);
  Step();
  EXPECT_EQ(slots.FindSlot(serial), nullptr);
  EXPECT_EQ(slots.GetAdditiveState(), 3);
  Step();  // the additive weight reaches 0 after three frames
  EXPECT_EQ(slots.GetAdditiveState(), 0);
  EXPECT_TRUE(host.live.empty());
}

TEST_F(MotionSlots, OwnersRemoveTheirMotionsAtOnceAndFadesStartOnRequest) {
  MotionPlayParams held;
  held.hold = 1;
  const std::uint8_t a = slots.PlayMotion("a0zm1", held);
  const std::uint8_t b = slots.PlayMotion("a0zm2");
  const std::uint8_t c = slots.PlayMotion("a0zm3");
  slots.SetMotionOwner(a, 7);
  slots.SetMotionOwner(c, 7);
  slots.RemoveMotionsByOwner(7);
  EXPECT_EQ(slots.GetUsedSlotCount(), 1u);
  EXPECT_EQ(slots.GetSlot(0).serial, b);
  EXPECT_EQ(host.released.size(), 2u) << "released at once, not at the next update";
  EXPECT_FALSE(host.hold);

  PlayerDouble* base = Base(b);
  base->time = 20 * 10000;
  EXPECT_EQ(slots.FadeOutRemaining(base), 60 - 20 - 1);
  EXPECT_EQ(slots.FindSlot(b)->fadeState, Slots::kFadingOut);
  PlayerDouble stranger("x", 10);
  EXPECT_EQ(slots.FadeOutRemaining(&stranger), 1);

  slots.RestartWithDelayedFadeIn(base);
  EXPECT_EQ(base->weight, 0.0f);
  for (int frame = 1; frame <= 15; ++frame) {
    Step();
    if (frame < 5) EXPECT_EQ(base->weight, 0.0f) << frame;
  }
  EXPECT_EQ(base->weight, 1.0f);
  EXPECT_EQ(slots.FindSlot(b)->fadeState, Slots::kSteady);
  // A soft stop leaves a kept motion alone; a forced one removes it.
  slots.StopMotion(b, false);
  EXPECT_EQ(slots.FindSlot(b)->removalCountdown, 0);
  slots.StopMotion(b, true);
  EXPECT_EQ(slots.FindSlot(b)->removalCountdown, 100);
}

TEST_F(MotionSlots, TheLayerQuestionsAnswerOverTheSlots) {
  const std::uint8_t m = slots.PlayMotion("a0zm1");
  const std::uint8_t a = slots.PlayMotion("a0xa");
  PlayerDouble* mBase = Base(m);
  PlayerDouble* aBase = Base(a);
  PlayerDouble stranger("x", 10);
  struct Case {
    const char* label;
    const MotionPlayer* player;
    bool layered;
    bool otherActive;
  };
  // The kind-'a' slot is flagged: it never counts as another active layer.
  const Case cases[] = {{"ordinary layer", mBase, true, false},
                        {"kind a layer", aBase, true, true},
                        {"no layer", &stranger, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(slots.IsLayeredMotion(c.player), c.layered);
    EXPECT_EQ(slots.IsOtherLayerActive(c.player), c.otherActive);
  }
  Step();
  slots.MuteLayer(mBase);
  EXPECT_EQ(mBase->weight, 0.0f);
  EXPECT_EQ(slots.FindSlot(m)->fadeState, Slots::kDelayedFadeIn);
  mBase->time = 30 * 10000;
  EXPECT_EQ(slots.MarkLayerEnded(mBase), 60 - 30 - 1);
  EXPECT_EQ(slots.FindSlot(m)->fadeState, Slots::kFadingOut);
  EXPECT_EQ(slots.MarkLayerEnded(&stranger), 1);
}

TEST(FadeEasing, TheTableMatchesTheCurvesInDoublePrecision) {
  struct Case {
    std::int32_t kind;
    double (*reference)(double t, double d);
  };
  const auto inOut = [](double t, double d, int e) {
    return t < d / 2 ? std::pow(t / (d / 2), e) * 0.5 : (1 - std::pow((d - t) / (d / 2), e)) * 0.5 + 0.5;
  };
  const Case cases[] = {
      {0, [](double t, double d) { return t / d; }},
      {1,
       [](double t, double d) {
         return t < d / 2 ? std::pow(t / (d / 2), 2) * 0.5 : (1 - std::pow((d - t) / (d / 2), 2)) * 0.5 + 0.5;
       }},
      {2,
       [](double t, double d) {
         return t < d / 2 ? std::pow(t / (d / 2), 3) * 0.5 : (1 - std::pow((d - t) / (d / 2), 3)) * 0.5 + 0.5;
       }},
      {3,
       [](double t, double d) {
         return t < d / 2 ? std::pow(t / (d / 2), 5) * 0.5 : (1 - std::pow((d - t) / (d / 2), 5)) * 0.5 + 0.5;
       }},
      {4, [](double t, double d) { return 1 - std::pow((d - t) / d, 2); }},
      {5, [](double t, double d) { return 1 - std::pow((d - t) / d, 3); }},
      {6, [](double t, double d) { return 1 - std::pow((d - t) / d, 6); }},
      {7, [](double t, double d) { return std::pow(t / d, 2); }},
      {8, [](double t, double d) { return std::pow(t / d, 3); }},
      {9, [](double t, double d) { return std::pow(t / d, 5); }},
  };
  (void)inOut;
  for (const Case& c : cases) {
    for (float d : {1.0f, 7.0f, 10.0f, 15.0f}) {
      for (float t = 0.0f; t <= d; t += 0.5f) {
        EXPECT_NEAR(FadeEasingTable()[static_cast<std::size_t>(c.kind)](t, d), c.reference(t, d), 2e-6)
            << "kind " << c.kind << " t " << t << " d " << d;
      }
    }
  }
  EXPECT_EQ(FadeEasing(2, 0.0f, 0.0f), 1.0f);
  EXPECT_EQ(FadeEasing(42, 1.0f, 4.0f), 0.25f);
}

}  // namespace
}  // namespace Application::Scene::MotionSlot
