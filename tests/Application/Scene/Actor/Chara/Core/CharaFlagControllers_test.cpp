// The visible controller: requests, override, alpha and occlusion, and the
// drawn-state event of paired characters; the name plate's place on the
// screen against a double-precision projection; the occlusion query switch.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaFlagControllers.h"
#include "Application/Scene/Actor/Chara/NamePlate/CharaNamePlateList.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/Application/Scene/Actor/Chara/PhysicsInstanceDouble.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaVisibleController;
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

namespace Application::Scene::Actor::Chara::Core::NamePlateScreen {

using Plate = Application::Scene::Actor::Chara::Core::CharaNamePlateController;
using Application::Scene::Actor::Chara::Core::CharaOcclusionController;
using Application::Scene::Actor::Chara::NamePlate::CharaScreen2D;
using Application::Scene::Actor::Chara::NamePlate::CharaScreenView;
using CharaTest::Vector;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

class RecordingScreen : public CharaScreen2D {
 public:
  void Set2DSuppress(bool on) override { suppressed = on; }
  void Push2DTransform(const Matrix& m) override { pushed.push_back(m); }
  void Reset2DTransform() override { reset = true; }
  bool suppressed = false;
  bool reset = false;
  std::vector<Matrix> pushed;
};

// A camera at the origin looking down -z (row vectors), depth 0..1 between
// near 1 and far 200, 90 degrees high, 800 x 600.
CharaScreenView Camera() {
  CharaScreenView v;
  v.view.SetIdentity();
  const float n = 1.0f;
  const float f = 200.0f;
  const float aspect = 800.0f / 600.0f;
  Matrix& p = v.projection;
  p = Matrix{};
  p.m[0][0] = 1.0f / aspect;
  p.m[1][1] = 1.0f;
  p.m[2][2] = f / (n - f);
  p.m[2][3] = -1.0f;
  p.m[3][2] = n * f / (n - f);
  v.width = 800.0f;
  v.height = 600.0f;
  return v;
}

TEST(CharaNamePlateController, PlacedOnTheScreenScaledByDistanceOrSuppressed) {
  struct Case {
    const char* name;
    double x, feetY, z;  // the character's position; the plate is 1.8 above
    bool shown;
    bool placed;
  };
  const Case cases[] = {
      {"near: full size", 1.0, -1.0, -3.0, true, true},
      {"half-way: smaller", -10.0, 2.0, -50.0, true, true},
      {"far: smallest", 20.0, 0.0, -150.0, true, true},
      {"behind the camera", 0.0, 0.0, 5.0, true, false},
      {"beyond the far plane", 0.0, 0.0, -300.0, true, false},
      {"not shown", 1.0, -1.0, -3.0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharaTest::Harness h;
    h.chara->GetMove().SetPosition(
        Vector{static_cast<float>(c.x), static_cast<float>(c.feetY), static_cast<float>(c.z), 1.0f});
    Plate& plate = h.chara->GetNamePlate();
    plate.SetShown(c.shown);
    plate.Setup();
    plate.Refresh();
    RecordingScreen screen;
    plate.PlaceOnScreen(Camera(), screen);
    EXPECT_EQ(screen.suppressed, !c.placed);
    ASSERT_EQ(screen.pushed.size(), c.placed ? 1u : 0u);
    if (c.placed) {
      // The same camera in double precision: clip w is the distance along -z.
      const double y = c.feetY + 1.8;
      const double w = -c.z;
      const double sx = (c.x * 600.0 / 800.0 / w * 0.5 + 0.5) * 800.0;
      const double sy = (-y / w * 0.5 + 0.5) * 600.0;
      const double size = w > 100.0 ? 0.3 : w < 5.0 ? 1.0 : 1.0 - (w - 5.0) / 95.0 * 0.7;
      const Matrix& m = screen.pushed[0];
      EXPECT_NEAR(m.m[0][0], size, 1e-5);
      EXPECT_NEAR(m.m[1][1], size, 1e-5);
      EXPECT_NEAR(m.m[3][0], sx, 1e-3);
      EXPECT_NEAR(m.m[3][1], sy, 1e-3);
    }
    Plate::EndScreenPlacement(screen);
    EXPECT_FALSE(screen.suppressed);
    EXPECT_TRUE(screen.reset);
  }
}

// The world's drawer, recording what the plate asks of it in order.
class RecordingDrawer : public Application::Scene::Actor::Chara::NamePlate::CharaNamePlateDrawer {
 public:
  void BeginBatch(std::int32_t mode) override { calls.push_back("begin " + std::to_string(mode)); }
  void SetBatchColour(const Vector& c) override { calls.push_back("colour " + Text(c)); }
  void DrawName(const char* text, const Vector& at, const Vector& colour, std::int32_t kind, float sx,
                float sy, std::uint32_t flags) override {
    char tail[64];
    std::snprintf(tail, sizeof tail, " kind %d scale %.1f %.1f flags %u", kind, sx, sy, flags);
    calls.push_back(std::string("name ") + text + " at " + Text(at) + " in " + Text(colour) + tail);
  }
  void FlushBatch() override { calls.push_back("flush"); }
  bool GetScreenView(CharaScreenView& out) override {
    if (!hasView) return false;
    out = Camera();
    return true;
  }
  Application::Scene::Actor::Chara::NamePlate::CharaScreen2D* GetScreen2D() override {
    return hasScreen ? &screen : nullptr;
  }

  static std::string Text(const Vector& v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f %.2f %.2f %.2f)", v.x, v.y, v.z, v.w);
    return text;
  }
  std::vector<std::string> calls;
  RecordingScreen screen;
  bool hasView = true;
  bool hasScreen = true;
};

// Refresh draws the character's name at the plate's position through the
// world's drawer: one batch of mode 5 in (0.2, 0.2, 0.4, 0), white text of
// kind 2 at scale 1 with flag 1. Around the character's draw the plate is
// placed on the drawer's screen and taken off again; a drawer without a
// camera or 2D drawing, or no drawer, places nothing.
TEST(CharaNamePlateController, TheWorldsDrawerDrawsTheNameAndHandsOverItsScreen) {
  struct Case {
    const char* name;
    bool drawer, view, screen;
    std::size_t pushed;
    bool reset;
  };
  const Case cases[] = {
      {"drawer with camera and screen", true, true, true, 1, true},
      {"no camera this frame", true, false, true, 0, true},
      {"no 2D drawing", true, true, false, 0, false},
      {"no drawer", false, true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharaTest::Harness h;
    RecordingDrawer drawer;
    drawer.hasView = c.view;
    drawer.hasScreen = c.screen;
    Plate& plate = h.chara->GetNamePlate();
    plate.SetDrawer(c.drawer ? &drawer : nullptr);
    h.chara->GetMove().SetPosition(Vector{1.0f, -1.0f, -3.0f, 1.0f});
    plate.SetShown(true);
    plate.Setup();
    plate.Refresh();
    const std::vector<std::string> drawn = {
        "begin 5", "colour (0.20 0.20 0.40 0.00)",
        "name pc at (1.00 0.80 -3.00 1.00) in (1.00 1.00 1.00 1.00) kind 2 scale 1.0 1.0 flags 1", "flush"};
    EXPECT_EQ(drawer.calls, c.drawer ? drawn : std::vector<std::string>{});
    plate.PreDraw();
    EXPECT_EQ(drawer.screen.pushed.size(), c.pushed);
    plate.PostDraw();
    EXPECT_EQ(drawer.screen.reset, c.reset);
    plate.SetDrawer(nullptr);
  }
}

TEST(CharaOcclusionController, TheQueryStartsEnabledAndReportsItsChanges) {
  CharaOcclusionController o(nullptr);
  EXPECT_TRUE(o.IsQueryEnabled());
  EXPECT_FALSE(o.SetQueryEnabled(true)) << "unchanged";
  EXPECT_TRUE(o.SetQueryEnabled(false));
  EXPECT_FALSE(o.IsQueryEnabled());
  EXPECT_TRUE(o.SetQueryEnabled(true));
  o.Reset();
  EXPECT_TRUE(o.IsQueryEnabled()) << "a reset keeps the query switch";
  EXPECT_EQ(o.GetResult(), 1);
}

}  // namespace Application::Scene::Actor::Chara::Core::NamePlateScreen

namespace Application::Scene::Actor::Chara::Core::PhysicsAndShadow {

namespace Chara = Application::Scene::Actor::Chara;
using PhysicsInstance = YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance;

// The shared physics double, which also records steps.
class RecordingChains : public CharaControllerTest::PhysicsInstanceDouble {
 public:
  RecordingChains() { entries = {"b_hair", "cape", "b_skirt"}; }
  void Step(float seconds) override { fades.push_back("step " + std::to_string(static_cast<int>(seconds))); }
};

class Source : public Chara::Core::ICharaPhysicsSource {
 public:
  explicit Source(PhysicsInstance* instance) : instance_(instance) {}
  PhysicsInstance* GetPhysicsInstance() override { return instance_; }

 private:
  PhysicsInstance* instance_;
};

TEST(CharaPhysicsController, ChainsFollowTheWishOnlyWhenTheSwitchSucceeds) {
  CharaTest::Harness h;
  Chara::Core::CharaPhysicsController& physics = h.chara->GetPhysics();
  physics.Reset();  // chains counted as on
  // No physics instance: switching off fails and the state stays on.
  physics.Update();
  EXPECT_TRUE(h.chara->IsPhysicsOn());

  RecordingChains chains;
  Source source(&chains);
  h.chara->GetPhysicsSwitches().SetPhysicsSource(&source);
  physics.Update();
  EXPECT_FALSE(h.chara->IsPhysicsOn());
  EXPECT_EQ(chains.fades, (std::vector<std::string>{"out b_hair 0.000", "out b_skirt 0.000"}));
  chains.fades.clear();
  physics.SetPhysicsWanted(true);
  physics.Update();
  EXPECT_TRUE(h.chara->IsPhysicsOn());
  EXPECT_EQ(chains.fades, (std::vector<std::string>{"in b_hair 0.000", "in b_skirt 0.000", "step 0"}));
  chains.fades.clear();
  physics.Update();
  EXPECT_TRUE(chains.fades.empty()) << "nothing while the wish is met";
  physics.RaiseSettle(3);
  physics.Settle();
  EXPECT_EQ(chains.fades, (std::vector<std::string>{"step 3"}));
  EXPECT_EQ(physics.GetSettleCount(), 2);
  h.chara->GetPhysicsSwitches().SetPhysicsSource(nullptr);
}

TEST(CharaShadowController, SwitchesByRequestAlphaAndCut) {
  struct Case {
    const char* name;
    float alpha;
    bool cut;
    std::array<bool, 4> applied;  // switches 1-4
  };
  // Requests 0-3 on (cast, 2, second, 4); no world: no camera (outside a cut
  // nothing is near), the configuration's default and the switches' defaults.
  const Case cases[] = {
      {"in a cut", 1.0f, true, {true, true, true, true}},
      {"outside a cut without a camera", 1.0f, false, {false, true, true, true}},
      {"invisible", 0.0f, true, {false, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharaTest::Harness h;
    Chara::Core::CharaShadowController& shadow = h.chara->GetShadow();
    for (std::uint32_t i = 0; i < 4; ++i) shadow.SetSwitch(i, true);
    h.chara->GetVisible().SetAlpha(c.alpha);
    shadow.Update(c.cut);
    EXPECT_EQ(shadow.GetApplied(), c.applied);
  }
}

}  // namespace Application::Scene::Actor::Chara::Core::PhysicsAndShadow

namespace {

using namespace Application::Scene::Actor::Chara::Core::NamePlateScreen;

// The 2D end of the program's plate list, recording each batch it is given.
class RecordingPlateOutput : public Chara::NamePlate::CharaNamePlateOutput {
 public:
  struct Drawn {
    std::string text;
    std::int32_t mode;
    Matrix transform;
  };
  void DrawPlate(const Chara::NamePlate::CharaNamePlateBatch& batch, const Matrix& transform) override {
    for (const Chara::NamePlate::CharaNamePlateText& t : batch.texts)
      drawn.push_back({t.text, batch.mode, transform});
  }
  std::vector<Drawn> drawn;
};

// The program's drawer keeps each plate's name from the preparation pass
// until its character's draw: a shown plate reaches the 2D output once,
// under the transform it was placed with; a suppressed plate, a plate
// without a camera, or one drawn again without a new preparation reaches
// nothing. Plates are told apart, whatever the order of the draws.
TEST(CharaNamePlateController, TheDeferredListDrawsANameOnlyWhenItsPlateIsShownAtItsDraw) {
  struct Case {
    const char* name;
    bool shownA, shownB;
    bool camera;
    std::vector<std::string> drawn;  // in draw order: B first, then A
  };
  const std::vector<Case> cases = {
      {"both shown", true, true, true, {"bob", "pc"}},
      {"only the first shown", true, false, true, {"pc"}},
      {"neither shown", false, false, true, {}},
      {"no camera", true, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness a(CharaTest::kId, "pc");
    Harness b(CharaTest::kId + 1, "bob");
    RecordingPlateOutput output;
    Chara::NamePlate::CharaNamePlateList list(output, [&c](CharaScreenView& out) {
      if (!c.camera) return false;
      out = Camera();
      return true;
    });
    a.chara->GetMove().SetPosition(Vector{1.0f, -1.0f, -3.0f, 1.0f});
    b.chara->GetMove().SetPosition(Vector{-10.0f, 2.0f, -50.0f, 1.0f});
    Plate& plateA = a.chara->GetNamePlate();
    Plate& plateB = b.chara->GetNamePlate();
    plateA.SetDrawer(&list);
    plateB.SetDrawer(&list);
    plateA.SetShown(c.shownA);
    plateB.SetShown(c.shownB);
    plateA.Setup();
    plateB.Setup();
    // Preparation: nothing reaches the output yet.
    plateA.Refresh();
    plateB.Refresh();
    EXPECT_TRUE(output.drawn.empty());
    EXPECT_EQ(list.GetPendingCount(), 2u);
    // The draws in the other order.
    plateB.PreDraw();
    plateB.PostDraw();
    plateA.PreDraw();
    plateA.PostDraw();
    std::vector<std::string> texts;
    for (const auto& d : output.drawn) texts.push_back(d.text);
    EXPECT_EQ(texts, c.drawn);
    EXPECT_EQ(list.GetPendingCount(), 0u);
    // Each drawn name carries the placement the controller computed.
    for (const auto& d : output.drawn) {
      EXPECT_EQ(d.mode, Plate::kBatchMode);
      RecordingScreen screen;
      (d.text == "pc" ? plateA : plateB).PlaceOnScreen(Camera(), screen);
      ASSERT_EQ(screen.pushed.size(), 1u);
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(d.transform.m[r][k], screen.pushed[0].m[r][k]);
    }
    // A second draw without a new preparation draws nothing again.
    const std::size_t before = output.drawn.size();
    plateA.PreDraw();
    plateA.PostDraw();
    EXPECT_EQ(output.drawn.size(), before);
    // A plate prepared twice before its draw is drawn once, with the latest name.
    plateA.Refresh();
    plateA.Refresh();
    EXPECT_EQ(list.GetPendingCount(), 1u);
    plateA.PreDraw();
    plateA.PostDraw();
    EXPECT_EQ(output.drawn.size(), before + ((c.shownA && c.camera) ? 1u : 0u));
    plateA.SetDrawer(nullptr);
    plateB.SetDrawer(nullptr);
  }
}

}  // namespace
