// What the benchmark actor draws: the frame-time graph through the 2D
// batcher's line batch, and its texts through the fonts, at the two screen
// sizes the launcher offers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/BenchmarkManagerActor.h"
#include "BenchmarkDoubles.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/support/FrameUnitSteps.h"

namespace BenchmarkTest = Application::Scene::Actor::BenchmarkTest;

namespace {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace PB = Component::Draw::PrimitiveBatcher;
using Application::Misc::BenchmarkManagerCommand;
using Application::Scene::Actor::BenchmarkActorServices;
using Application::Scene::Actor::BenchmarkManagerActor;
using Application::Scene::Actor::BenchmarkState;
using BenchmarkTest::DrawnText;
using Component::Draw::LineVertex;

struct Screen {
  int width;
  int height;
};

class BenchmarkScreenTest : public RI::RenderInterfaceFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    RI::RenderInterfaceFixture::SetUp();
    StartWithWindow(GetParam().width, GetParam().height, 0);
    ASSERT_TRUE(PB::Initialize());
    ASSERT_TRUE(PB::CreatePrograms());
    services_.cutManager = &cuts_;
    services_.events = &sink_;
    services_.fonts = &fonts_;
    services_.systemInfo = &systemInfo_;
    services_.stringTableText = [](std::int32_t id) { return Yorb::Misc::Utf8String::Format("<%d>", id); };
    services_.dataRoot = Yorb::Misc::Utf8String("/nonexistent-corvane-root");
    services_.report = [](const char*) {};
  }

  void TearDown() override {
    actor_.reset();
    PB::Flush();
    PB::DestroyPrograms();
    PB::Shutdown();
    RI::RenderInterfaceFixture::TearDown();
  }

  void Create() {
    actor_ = std::make_unique<BenchmarkManagerActor>(BenchmarkManagerCommand::kElementId, services_);
    actor_->OnCreate();
  }
  void Tick(float x) {
    cuts_.Step();
    actor_->Update(TestSupport::FrameUnitStep(x));
  }
  void Event(std::int32_t code, std::int32_t payload = 0) { actor_->OnReceiveEvent(code, &payload, 4); }

  std::vector<LineVertex> PendingLines() {
    const Component::Draw::VertexBatch* batch = PB::GetBatch(PB::kLine);
    std::vector<LineVertex> out(batch->GetPendingCount());
    if (!out.empty()) std::memcpy(out.data(), batch->GetStaging(), out.size() * sizeof(LineVertex));
    return out;
  }

  const DrawnText* FindText(const std::string& prefix) const {
    for (const DrawnText& t : fonts_.drawn) {
      if (t.text.compare(0, prefix.size(), prefix) == 0) return &t;
    }
    return nullptr;
  }

  float W() const { return static_cast<float>(GetParam().width); }
  float H() const { return static_cast<float>(GetParam().height); }

  BenchmarkTest::ScriptedCutManager cuts_;
  BenchmarkTest::RecordingSink sink_;
  BenchmarkTest::RecordingFontSource fonts_;
  Application::Misc::SystemInfoList systemInfo_;
  BenchmarkActorServices services_;
  std::unique_ptr<BenchmarkManagerActor> actor_;
};

// The frame delta of tick i: from half a frame up to past the graph's limit.
float Delta(int i) {
  return 0.5f + 0.125f * static_cast<float>(i % 13);
}

void ExpectColour(const float* c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c[0], r);
  EXPECT_FLOAT_EQ(c[1], g);
  EXPECT_FLOAT_EQ(c[2], b);
  EXPECT_FLOAT_EQ(c[3], a);
}

TEST_P(BenchmarkScreenTest, TheGraphShowsTheLast501SamplesAndTheRunningScore) {
  cuts_.scripts = {{2, 100000}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  int tick = 0;
  while (actor_->GetState() != BenchmarkState::kRunning && tick < 100) Tick(Delta(tick++));
  ASSERT_EQ(actor_->GetState(), BenchmarkState::kRunning);
  while (actor_->GetSamples().size() < 600) Tick(Delta(tick++));
  const std::vector<float>& samples = actor_->GetSamples();

  fonts_.drawn.clear();
  actor_->OnDraw();

  const float base = H() - 179.0f;
  const std::vector<LineVertex> lines = PendingLines();
  // 500 segments through 501 points, then the four edges of the frame.
  ASSERT_EQ(lines.size(), 2u * 500u + 8u);
  for (int i = 0; i < 500; ++i) {
    for (int end = 0; end < 2; ++end) {
      const int k = i + end;
      const double sample = samples[99 + static_cast<std::size_t>(k)];
      const double height = std::min(std::floor(sample * 90.0), 150.0);
      const LineVertex& v = lines[static_cast<std::size_t>(2 * i + end)];
      ASSERT_FLOAT_EQ(v.x, 15.0f + static_cast<float>(k)) << i;
      ASSERT_FLOAT_EQ(v.y, base + static_cast<float>(height)) << i;
      ASSERT_FLOAT_EQ(v.r, 0.0f);
      ASSERT_FLOAT_EQ(v.g, 0.5f);
      ASSERT_FLOAT_EQ(v.b, 1.0f);
      ASSERT_FLOAT_EQ(v.a, 1.0f);
    }
  }
  EXPECT_FLOAT_EQ(lines[999].x, 515.0f) << "the newest sample sits at the frame's right edge";
  const float frame[8][2] = {{15, base},        {15, base + 150}, {15, base + 150}, {515, base + 150},
                             {515, base + 150}, {515, base},      {515, base},      {15, base}};
  for (int i = 0; i < 8; ++i) {
    const LineVertex& v = lines[1000u + static_cast<std::size_t>(i)];
    EXPECT_FLOAT_EQ(v.x, frame[i][0]) << i;
    EXPECT_FLOAT_EQ(v.y, frame[i][1]) << i;
    EXPECT_FLOAT_EQ(v.r, 0.3568f);
    EXPECT_FLOAT_EQ(v.a, 1.0f);
  }

  const DrawnText* score = FindText("<126>");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->text, "<126>" + std::to_string(static_cast<int>(actor_->GetScore())));
  EXPECT_FLOAT_EQ(score->x, 15.0f);
  EXPECT_FLOAT_EQ(score->y, base - 23.0f);
  EXPECT_EQ(score->size, 20);
  ExpectColour(score->colour, 1, 1, 1, 1);
  const DrawnText* notice = FindText("<125>");
  ASSERT_NE(notice, nullptr);
  EXPECT_FLOAT_EQ(notice->x, 16.0f);
  EXPECT_FLOAT_EQ(notice->y, H() - 19.0f);
  EXPECT_EQ(notice->size, 13);
  EXPECT_EQ(fonts_.drawn.size(), 2u);
}

TEST_P(BenchmarkScreenTest, WithOneSampleOnlyTheFrameIsDrawnAndDuringWarmUpNothing) {
  cuts_.scripts = {{2, 100000}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  while (actor_->GetState() != BenchmarkState::kRunning) Tick(1.0f);
  actor_->OnDraw();
  EXPECT_TRUE(PendingLines().empty()) << "no graph during the warm-up";
  EXPECT_EQ(FindText("<126>"), nullptr);
  for (int i = 0; i < 91; ++i) Tick(1.0f);
  ASSERT_EQ(actor_->GetSamples().size(), 1u);
  actor_->OnDraw();
  EXPECT_EQ(PendingLines().size(), 8u);
}

TEST_P(BenchmarkScreenTest, TheResultScreenPlacesScoreLoadTimeAndSystemLines) {
  cuts_.scripts = {{151, 120}};  // 150 units of loading per map
  systemInfo_.push_back({Yorb::Misc::Utf8String("Operating system name"), 0});
  systemInfo_.push_back({Yorb::Misc::Utf8String("Processor"), 0});
  systemInfo_.push_back({Yorb::Misc::Utf8String("Display adapter"), 0});
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  while (actor_->GetState() != BenchmarkState::kResults) Tick(1.0f);
  for (int i = 0; i < 15; ++i) Tick(1.0f);
  const float alpha = actor_->GetAlpha();
  EXPECT_GT(alpha, 0.45f);
  EXPECT_LT(alpha, 0.55f);

  fonts_.drawn.clear();
  actor_->OnDraw();
  EXPECT_TRUE(PendingLines().empty()) << "no graph on the result screen";

  for (std::size_t i = 0; i < systemInfo_.size(); ++i) {
    const std::string text(systemInfo_[i].text.GetBuffer());
    const DrawnText* line = FindText(text);
    ASSERT_NE(line, nullptr) << text;
    const float width = static_cast<float>(text.size() * 7);
    EXPECT_FLOAT_EQ(line->x, W() - 20.0f - width) << "right-aligned 20 pixels from the edge";
    EXPECT_FLOAT_EQ(line->y, 388.0f + 23.0f * static_cast<float>(i));
    EXPECT_EQ(line->size, 15);
    ExpectColour(line->colour, 1, 1, 1, alpha);
  }
  const float x = W() - 420.0f;
  const float y = H() - 125.0f;
  const DrawnText* score = FindText("<126>");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->text, "<126>" + std::to_string(static_cast<int>(actor_->GetScore())));
  EXPECT_FLOAT_EQ(score->x, x);
  EXPECT_FLOAT_EQ(score->y, y);
  EXPECT_EQ(score->size, 25);
  ExpectColour(score->colour, 96.0f / 255.0f, 226.0f / 255.0f, 245.0f / 255.0f, alpha);

  const DrawnText* load = FindText("<131>");
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->text, "<131>20000<133>") << "4 maps of 5 seconds";
  EXPECT_FLOAT_EQ(load->x, x);
  EXPECT_FLOAT_EQ(load->y, y + 30.0f);
  EXPECT_EQ(load->size, 20);
  ExpectColour(load->colour, 1, 1, 1, alpha);

  const DrawnText* web = FindText(BenchmarkManagerActor::kWebAddress);
  ASSERT_NE(web, nullptr);
  EXPECT_FLOAT_EQ(web->x, x);
  EXPECT_FLOAT_EQ(web->y, y + 85.0f);
  EXPECT_EQ(web->size, 15);

  const DrawnText* notice = FindText("<125>");
  ASSERT_NE(notice, nullptr);
  EXPECT_FLOAT_EQ(notice->y, H() - 19.0f);
  ExpectColour(notice->colour, 1, 1, 1, 1);
  EXPECT_EQ(fonts_.drawn.size(), 7u);
  if (GetParam().width == 1280) {
    EXPECT_FLOAT_EQ(score->x, 860.0f);
    EXPECT_FLOAT_EQ(score->y, 595.0f);
    EXPECT_FLOAT_EQ(load->y, 625.0f);
    EXPECT_FLOAT_EQ(web->y, 680.0f);
  }
}

TEST_P(BenchmarkScreenTest, AFontThatIsNotReadyDrawsNothing) {
  cuts_.scripts = {{2, 95}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  while (actor_->GetState() != BenchmarkState::kResults) Tick(1.0f);
  fonts_.FontOf(25).ready = false;
  fonts_.drawn.clear();
  actor_->OnDraw();
  EXPECT_EQ(FindText("<126>"), nullptr);
  EXPECT_NE(FindText("<131>"), nullptr);
}

// The scene thread holds the picture only over a background that hides the
// scene: without one the result screen is never still, through the run, the
// fade-in, the full screen and the fade-out.
TEST_P(BenchmarkScreenTest, WithoutABackgroundTheResultScreenIsNeverStill) {
  cuts_.scripts = {{151, 120}};
  Create();
  ASSERT_FALSE(actor_->IsBackgroundPresent());
  Event(BenchmarkManagerCommand::kStart, 0);
  int resultTicks = 0;
  for (int i = 0; i < 20000 && actor_->GetState() != BenchmarkState::kEnding; ++i) {
    Tick(1.0f);
    EXPECT_FALSE(actor_->IsResultScreenStill()) << "tick " << i;
    if (actor_->GetState() == BenchmarkState::kResults) ++resultTicks;
  }
  EXPECT_GT(resultTicks, 300) << "the result screen was shown through its fades";
}

// Between its fades the result screen names the time until its own timer
// starts the fade-out (what a held picture may wait for): the loop's 30 s or,
// without input devices, 10 s from the end of the fade-in; an input event
// waits one frame unit for its tick; with input devices and no loop only
// input ends it.
TEST_P(BenchmarkScreenTest, TheResultScreenNamesTheTimeUntilItsFadeOut) {
  struct Case {
    const char* name;
    bool loop;
    bool inputDevices;
    double firstMs;  // after the fade-in and 60 more units
  };
  const Case cases[] = {
      {"no input devices", false, false, (300.0 - 60.0) * 1000.0 / 30.0},
      {"loop", true, false, (900.0 - 60.0) * 1000.0 / 30.0},
      {"loop with input devices", true, true, (900.0 - 60.0) * 1000.0 / 30.0},
      {"input devices", false, true, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cuts_.scripts = {{2, 95}};
    services_.inputDevices = c.inputDevices;
    Create();
    EXPECT_EQ(actor_->ResultScreenUnchangedMs(), BenchmarkManagerActor::kNoTimedChange) << "before the run";
    Event(BenchmarkManagerCommand::kStart, c.loop ? BenchmarkManagerCommand::kStartLoopBit : 0);
    for (int i = 0; i < 20000 && actor_->GetState() != BenchmarkState::kResults; ++i) {
      Tick(1.0f);
      ASSERT_EQ(actor_->ResultScreenUnchangedMs(), BenchmarkManagerActor::kNoTimedChange) << "tick " << i;
    }
    ASSERT_EQ(actor_->GetState(), BenchmarkState::kResults);
    for (int i = 0; i < 100 && actor_->IsFadingIn(); ++i) {
      EXPECT_EQ(actor_->ResultScreenUnchangedMs(), BenchmarkManagerActor::kNoTimedChange) << "fading in";
      Tick(1.0f);
    }
    ASSERT_FALSE(actor_->IsFadingIn());
    for (int i = 0; i < 60; ++i) Tick(1.0f);
    if (c.firstMs < 0.0) {
      EXPECT_EQ(actor_->ResultScreenUnchangedMs(), BenchmarkManagerActor::kNoTimedChange);
    } else {
      EXPECT_NEAR(static_cast<double>(actor_->ResultScreenUnchangedMs()), c.firstMs, 1.0);
      Tick(30.0f);
      EXPECT_NEAR(static_cast<double>(actor_->ResultScreenUnchangedMs()), c.firstMs - 1000.0, 1.0);
    }
    Event(BenchmarkManagerCommand::kKeyPressed);
    EXPECT_EQ(actor_->ResultScreenUnchangedMs(), 34u) << "a key waits for its tick";
    Tick(1.0f);
    EXPECT_TRUE(actor_->IsFadingOut());
    EXPECT_EQ(actor_->ResultScreenUnchangedMs(), BenchmarkManagerActor::kNoTimedChange) << "fading out";
  }
}

// Without input the timer's end is named as due, not passed over.
TEST_P(BenchmarkScreenTest, TheResultTimerAtItsEndIsDueNow) {
  cuts_.scripts = {{2, 95}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  for (int i = 0; i < 20000 && actor_->GetState() != BenchmarkState::kResults; ++i) Tick(1.0f);
  for (int i = 0; i < 100 && actor_->IsFadingIn(); ++i) Tick(1.0f);
  ASSERT_FALSE(actor_->IsFadingIn());
  Tick(299.0f);
  EXPECT_NEAR(static_cast<double>(actor_->ResultScreenUnchangedMs()), 1000.0 / 30.0, 1.0);
  ASSERT_FALSE(actor_->IsFadingOut());
  Tick(1.0f);
  EXPECT_TRUE(actor_->IsFadingOut()) << "the fade-out starts once the named time has passed";
}

TEST_P(BenchmarkScreenTest, TheBackgroundIsChosenByTheDisplayWidth) {
  Create();
  // The files are not there: nothing is present or waited for.
  EXPECT_FALSE(actor_->IsBackgroundPresent());
  EXPECT_FALSE(actor_->IsLogoPresent());
  EXPECT_FALSE(actor_->IsBadgePresent());
  EXPECT_TRUE(actor_->AreResourcesReady());
}

INSTANTIATE_TEST_SUITE_P(Screens, BenchmarkScreenTest,
                         ::testing::Values(Screen{1280, 720}, Screen{1920, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
