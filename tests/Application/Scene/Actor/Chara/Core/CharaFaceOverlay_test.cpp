// Expression overlays over layered body motions: names by the trigger's kind,
// the start overlay's fade-in and hold, the end overlay's hold and fade-out,
// the eight slots, the rest test and the layer set's answers, over a host
// double whose motions record what is done to them.

#include "Application/Scene/Actor/Chara/Core/CharaFaceOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Chara::Core::CharaFaceOverlayTest {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaFaceOverlay;
using Chara::Core::CharaOverlayMotion;
using YORB::Ulka::Engine::Common::FrameTicks;

class FakeMotion final : public CharaOverlayMotion {
 public:
  FakeMotion(std::string n, std::int32_t l, std::int64_t end = 0)
      : name(std::move(n)), layer(l), endTicks(end) {}
  void SetTime(FrameTicks ticks) override { time = ticks.GetTicks(); }
  FrameTicks GetTime() const override { return FrameTicks(time); }
  FrameTicks GetEndTime() const override { return FrameTicks(endTicks); }
  void SetPlayState(std::int32_t state) override { playState = state; }
  void SetAdditive(std::int32_t) override {}
  void SetBlendLength(float) override {}
  void SetPriority(std::int32_t) override {}
  void SetWeight(float w) override { weight = w; }

  std::string name;
  std::int32_t layer = 0;
  std::int64_t endTicks = 0;
  std::int64_t time = -1;
  std::int32_t playState = 0;
  float weight = -1.0f;
};

class HostDouble final : public Chara::Core::CharaFaceOverlayHost {
 public:
  bool IsAtRest() const override { return atRest; }
  CharaOverlayMotion* FindTrigger(const char* name) override {
    for (auto& t : triggers)
      if (t->name == name) return t.get();
    return nullptr;
  }
  std::string GetName(const CharaOverlayMotion* m) const override { return Fake(m)->name; }
  std::int32_t GetLayer(const CharaOverlayMotion* m) const override { return Fake(m)->layer; }
  void SetLayer(CharaOverlayMotion* m, std::int32_t layer) override { Fake(m)->layer = layer; }
  std::int64_t GetStartTicks(const CharaOverlayMotion*) const override { return 0; }
  bool IsOtherLayerActive(const CharaOverlayMotion*) const override { return otherActive; }
  bool IsLayeredMotion(const CharaOverlayMotion*) const override { return layered; }
  void MuteLayer(CharaOverlayMotion* m) override { muted.push_back(Fake(m)->name); }
  std::int8_t MarkLayerEnded(CharaOverlayMotion* m) override {
    ended.push_back(Fake(m)->name);
    return remaining;
  }
  CharaOverlayMotion* MakeMotion(const char* name) override {
    if (known.count(name) == 0) return nullptr;
    made.push_back(std::make_unique<FakeMotion>(name, 99, known[name]));
    return made.back().get();
  }
  void ReleaseMotion(CharaOverlayMotion* m) override { released.push_back(Fake(m)->name); }

  FakeMotion* Trigger(const std::string& name, std::int32_t layer) {
    triggers.push_back(std::make_unique<FakeMotion>(name, layer));
    return triggers.back().get();
  }
  static FakeMotion* Fake(const CharaOverlayMotion* m) {
    return const_cast<FakeMotion*>(static_cast<const FakeMotion*>(m));
  }

  bool atRest = true;
  bool otherActive = false;
  bool layered = true;
  std::int8_t remaining = 1;
  std::map<std::string, std::int64_t> known;  // overlay motions by name, with their end time
  std::vector<std::unique_ptr<FakeMotion>> triggers;
  std::vector<std::unique_ptr<FakeMotion>> made;
  std::vector<std::string> muted, ended, released;
};

struct Fixture {
  Fixture() {
    overlay.SetHost(&host);
    overlay.SetExpressionName("cfxf_smile");
    host.known["cbfm_smile_st"] = 0;
    host.known["cbfm_smile_ed"] = 8 * 10000;  // 8 frames
  }
  HostDouble host;
  CharaFaceOverlay overlay{nullptr};
};

TEST(CharaFaceOverlay, OverlayNamesFollowTheTriggersKind) {
  struct Case {
    const char* name;
    const char* trigger;
    const char* expression;
    bool start;
    const char* expected;
  };
  const Case cases[] = {
      {"body kind, start", "cbfm_talk01", "cfxf_smile", true, "cbfm_smile_st"},
      {"upper part kind, end, exactly 15", "cbfp_u_talk", "cfxf_smile", false, "cbfp_u_smile_ed"},
      {"neck part kind", "cbfp_n_nod", "cfxf_sad", true, "cbfp_n_sad_st"},
      {"body kind with 7 characters fits", "cbfm_x", "cfxf_abcdefg", true, "cbfm_abcdefg_st"},
      {"body kind with 8 characters is refused", "cbfm_x", "cfxf_abcdefgh", true, ""},
      {"part kind with 6 characters is refused", "cbfp_u_x", "cfxf_abcdef", false, ""},
      {"no overlay kind", "cbnm_walk", "cfxf_smile", true, ""},
      {"only the trigger's first 15 characters count", "cbfm_0123456789abcdef", "cfxf_a", true, "cbfm_a_st"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CharaFaceOverlay::OverlayName(c.trigger, c.expression, c.start), c.expected) << c.name;
}

// The start overlay: layer below the trigger, time 0, playing, weight t / 5
// up to full weight after 5 frame units, held 10 more, then given back.
TEST(CharaFaceOverlay, AStartOverlayFadesInOverFiveFramesAndGoesTenLater) {
  Fixture f;
  FakeMotion* trigger = f.host.Trigger("cbfm_talk01", 4);
  f.overlay.RequestStart("cbfm_talk01");
  for (int frame = 1; frame <= 15; ++frame) {
    SCOPED_TRACE(frame);
    f.overlay.Update(1.0f);
    if (frame == 1) {
      ASSERT_EQ(f.host.made.size(), 1u);
      EXPECT_EQ(f.host.made[0]->name, "cbfm_smile_st");
      EXPECT_EQ(f.host.made[0]->layer, 3);
      EXPECT_EQ(f.host.made[0]->time, 0);
      EXPECT_EQ(f.host.made[0]->playState, CharaFaceOverlay::kPlaying);
      EXPECT_EQ(f.host.muted, std::vector<std::string>{"cbfm_talk01"});
    }
    if (frame < 15) {
      EXPECT_FLOAT_EQ(f.host.made[0]->weight, std::min(frame / 5.0f, 1.0f));
      EXPECT_TRUE(f.host.released.empty());
    }
  }
  EXPECT_EQ(f.host.released, std::vector<std::string>{"cbfm_smile_st"});
  EXPECT_EQ(f.overlay.GetSlot(0).motion, nullptr);
  // The overlay follows its trigger's layer while it plays.
  trigger->layer = 6;
  f.overlay.RequestStart(trigger);
  f.overlay.Update(1.0f);
  trigger->layer = 2;
  f.overlay.Update(1.0f);
  EXPECT_EQ(f.host.made[1]->layer, 1);
}

// The end overlay holds for the layer's remaining frames (MarkLayerEnded)
// and then fades out over its own length; a trigger with 1 frame left
// (remaining 0) starts fading at the first update.
TEST(CharaFaceOverlay, AnEndOverlayHoldsThenFadesOutOverItsLength) {
  struct Case {
    const char* name;
    std::int8_t remaining;
  };
  for (const Case c : {Case{"one frame left", 0}, Case{"three frames left", 3}}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.host.remaining = c.remaining;
    f.host.Trigger("cbfm_talk01", 4);
    f.overlay.RequestEnd("cbfm_talk01");
    std::vector<float> weights;
    for (int frame = 1; frame <= 20 && f.host.released.empty(); ++frame) {
      f.overlay.Update(1.0f);
      if (f.host.released.empty()) weights.push_back(f.host.made[0]->weight);
    }
    EXPECT_EQ(f.host.ended, std::vector<std::string>{"cbfm_talk01"});
    EXPECT_EQ(f.host.made[0]->name, "cbfm_smile_ed");
    // Held at 1 until the remaining frames have passed, then 1 - t / 8.
    std::vector<float> expected;
    const int hold = std::max<int>(1, c.remaining);
    for (int i = 0; i < hold; ++i) expected.push_back(1.0f);
    for (int t = 1; t < 8; ++t) expected.push_back(1.0f - t / 8.0f);
    ASSERT_EQ(weights.size(), expected.size());
    for (std::size_t i = 0; i < weights.size(); ++i) EXPECT_FLOAT_EQ(weights[i], expected[i]) << i;
  }
}

TEST(CharaFaceOverlay, RequestsAndTheLayerSetDecideWhetherAnOverlayPlays) {
  struct Case {
    const char* name;
    bool atRest, otherActive, layered, hasExpression;
    const char* trigger;
    bool overlay, muted;
  };
  const Case cases[] = {
      {"all hold", true, false, true, true, "cbfm_talk01", true, true},
      {"not at rest: the request is not kept", false, false, true, true, "cbfm_talk01", false, false},
      {"another layer plays", true, true, true, true, "cbfm_talk01", false, false},
      {"no layered motion", true, false, false, true, "cbfm_talk01", false, false},
      {"no expression", true, false, true, false, "cbfm_talk01", false, false},
      {"no overlay kind: no mute either", true, false, true, true, "cbnm_talk01", false, false},
      {"no such overlay motion", true, false, true, true, "cbfp_u_talk", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.host.atRest = c.atRest;
    f.host.otherActive = c.otherActive;
    f.host.layered = c.layered;
    if (!c.hasExpression) f.overlay.SetExpressionName("");
    f.host.Trigger(c.trigger, 4);
    f.overlay.RequestStart(c.trigger);
    f.overlay.Update(1.0f);
    EXPECT_EQ(f.host.made.size(), c.overlay ? 1u : 0u);
    EXPECT_EQ(f.host.muted.size(), c.muted ? 1u : 0u);
  }
}

// Eight overlays at most; a further one is dropped without effect. A motion
// that goes away is forgotten as a trigger; clearing gives every overlay back.
TEST(CharaFaceOverlay, EightSlotsForgottenTriggersAndClear) {
  Fixture f;
  std::vector<FakeMotion*> triggers;
  for (int i = 0; i < 9; ++i) {
    triggers.push_back(f.host.Trigger("cbfm_t" + std::to_string(i), 4));
    f.overlay.RequestStart(triggers.back());
    f.overlay.Update(0.1f);
  }
  EXPECT_EQ(f.host.made.size(), 8u);
  EXPECT_EQ(f.host.muted.size(), 8u);

  f.overlay.ForgetMotion(triggers[0]);
  EXPECT_EQ(f.overlay.GetSlot(0).trigger, nullptr);
  EXPECT_EQ(f.overlay.GetSlot(1).trigger, triggers[1]);
  f.overlay.RequestEnd(triggers[2]);
  f.overlay.ForgetMotion(triggers[2]);
  f.overlay.Update(0.1f);
  EXPECT_TRUE(f.host.ended.empty()) << "a forgotten pending trigger is dropped";

  f.overlay.Clear();
  EXPECT_EQ(f.host.released.size(), 8u);
  EXPECT_TRUE(f.overlay.GetExpressionName().empty());
  for (std::size_t i = 0; i < CharaFaceOverlay::kSlotCount; ++i)
    EXPECT_EQ(f.overlay.GetSlot(i).motion, nullptr);
}

}  // namespace Application::Scene::Actor::Chara::Core::CharaFaceOverlayTest
