// The demo phase with a fake player, subtitle rows and window: subtitles
// shown from their start second to their end second with the fades'
// steps and the placement by shifts, a passed subtitle skipped, the
// follow-up asked for when the movie ends, fails to open or a command
// arrives, and the sheet released and the movie closed at the end.

#include "Application/Main/Menu/Common/PhaseDemo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "src/Media/IPlayer.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Main::Menu::Common::phase_demo_test {
namespace {

using Element::PhaseId;

class FakePlayer : public YORB::Ulka::Engine::Media::Player::IPlayer {
 public:
  bool Open(const char* path, std::int32_t, std::int32_t) override {
    opened = opens;
    openedPath = path;
    return opened;
  }
  void Play() override { running = true; }
  void SetPause(bool value) override { pauseClears += value ? 0 : 1; }
  void Stop() override { running = false; }
  void Close() override {
    opened = false;
    ++closes;
  }
  bool IsOpened() const override { return opened; }
  bool IsLoaded() const override { return opened; }
  bool IsReady() const override { return opened; }
  bool IsPlaying() const override { return running; }
  bool IsRunning() const override { return running; }
  bool IsPaused() const override { return false; }
  void DrawFrame(Platform::D3D9::IDirect3DSurface9*, std::int32_t, std::int32_t) override {}
  void Update() override {}
  void GetVideoSize(std::int32_t (&size)[2]) const override { size[0] = size[1] = 0; }
  std::int64_t GetStopPosition() const override { return -1; }
  std::int64_t GetCurrentPosition() const override { return position; }
  void Reserved0(std::int32_t) override {}
  bool Reserved1() override { return false; }
  void SetLoop(bool) override {}

  bool opens = true;
  bool opened = false;
  bool running = false;
  int closes = 0;
  int pauseClears = 0;
  std::int64_t position = 0;
  std::string openedPath;
};

struct SheetLog {
  int loads = 0;
  int releases = 0;
};

class FakeSubtitles : public DemoSubtitles {
 public:
  FakeSubtitles(std::map<std::int32_t, SubtitleRow> rows, SheetLog& log, int loadTicks)
      : rows_(std::move(rows)), log_(log), loadTicks_(loadTicks) {}
  void Load() override { ++log_.loads; }
  bool Take() override { return loadTicks_-- <= 0; }
  std::optional<SubtitleRow> GetRow(std::int32_t index) override {
    const auto found = rows_.find(index);
    if (found == rows_.end()) return std::nullopt;
    return found->second;
  }
  void Release() override { ++log_.releases; }

 private:
  std::map<std::int32_t, SubtitleRow> rows_;
  SheetLog& log_;
  int loadTicks_;
};

struct ViewLog {
  std::vector<std::string> texts;
  std::vector<std::pair<std::int32_t, std::int32_t>> offsets;
  std::vector<float> alphas;
  bool destroyed = false;
};

class FakeView : public DemoSubtitleView {
 public:
  explicit FakeView(ViewLog& log) : log_(log) {}
  ~FakeView() override { log_.destroyed = true; }
  void SetText(const std::string& text) override {
    log_.texts.push_back(text);
    width_ = static_cast<std::int32_t>(text.size()) * 10 + 1;
  }
  std::int32_t GetTextWidth() override { return width_; }
  std::int32_t GetTextHeight() override { return 27; }
  std::int32_t GetDesktopWidth() override { return 1281; }
  std::int32_t GetDesktopHeight() override { return 721; }
  void SetOffset(std::int32_t x, std::int32_t y) override { log_.offsets.emplace_back(x, y); }
  float GetAlpha() override { return alpha_; }
  void SetAlpha(float alpha) override {
    alpha_ = alpha;
    log_.alphas.push_back(alpha);
  }

 private:
  ViewLog& log_;
  float alpha_ = 1.0f;
  std::int32_t width_ = 0;
};

class PhaseDemoTest : public ::testing::Test {
 protected:
  PhaseDemoTest() {
    config_.SetInt(Misc::SystemConfigKeys::kGameMode, 5);
    container_.CreateManagers();
    container_.CreateStartupElements(false);
  }
  ~PhaseDemoTest() override { container_.Shutdown(); }

  std::unique_ptr<PhaseDemo> MakeDemo(std::map<std::int32_t, SubtitleRow> rows, int loadTicks = 0) {
    PhaseDemo::Services services;
    services.player = &player_;
    services.subtitles = std::make_unique<FakeSubtitles>(std::move(rows), sheet_, loadTicks);
    services.view = std::make_unique<FakeView>(view_);
    services.moviePath = "/movie/demo.wmv";
    return std::make_unique<PhaseDemo>(container_, PhaseId::kInstall, std::move(services));
  }
  // Seconds of movie time in the player's 10-us units.
  void At(double seconds) { player_.position = static_cast<std::int64_t>(seconds * 100000.0); }
  Element::MainElement& Main() { return *container_.GetMainElement(); }

  Element::TestSupport::RoutedEventsInstalled events_;
  Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  Element::TalmereElementContainer container_{&sender_, config_, nullptr};
  FakePlayer player_;
  SheetLog sheet_;
  ViewLog view_;
};

TEST_F(PhaseDemoTest, SubtitlesShowFromTheirStartToTheirEndWithTheFadeSteps) {
  auto demo = MakeDemo({{1, {2, 4, "first"}}, {2, {6, 8, "second"}}}, 1);
  EXPECT_EQ("/movie/demo.wmv", player_.openedPath);
  EXPECT_TRUE(player_.running);
  EXPECT_EQ(1, sheet_.loads);
  demo->Update();
  EXPECT_FALSE(demo->GetCurrentRow().has_value()) << "the sheet still loads";
  demo->Update();
  ASSERT_TRUE(demo->GetCurrentRow().has_value());
  EXPECT_EQ(1, player_.pauseClears);
  EXPECT_EQ(2, demo->GetNextRowIndex());
  At(2.5);
  demo->Update();
  EXPECT_TRUE(view_.texts.empty()) << "whole second 2 is not past the start";
  At(3.0);
  demo->Update();
  ASSERT_EQ(std::vector<std::string>{"first"}, view_.texts);
  EXPECT_EQ(PhaseDemo::kFadingIn, demo->GetFadeState());
  // The first fade tick lays the text out and remembers its width; the
  // second finds the same width and raises the alpha by 0.5 from where it
  // stands (1 here, the window's white): at 1 or more it is shown.
  view_.alphas.clear();
  demo->Update();
  demo->Update();
  ASSERT_FALSE(view_.offsets.empty());
  // (1281 >> 1) - (51 >> 1) = 615; (721 >> 4) * 13 - (27 >> 1) = 572.
  EXPECT_EQ((std::pair<std::int32_t, std::int32_t>{615, 572}), view_.offsets.back());
  ASSERT_EQ(2u, view_.alphas.size());
  EXPECT_EQ(1.0f, view_.alphas[0]);
  EXPECT_EQ(1.0f, view_.alphas[1]) << "at 1 or more: 1";
  EXPECT_EQ("first", view_.texts.back()) << "while its time runs the row's text stays";
  At(5.0);
  demo->Update();
  EXPECT_EQ(PhaseDemo::kFadingOut, demo->GetFadeState());
  EXPECT_EQ("second", demo->GetCurrentRow()->text);
  view_.alphas.clear();
  for (int i = 0; i < 6; ++i) demo->Update();
  // 1 - 0.2 steps in single precision, then below 0: empty text, alpha 0.
  ASSERT_EQ(6u, view_.alphas.size());
  EXPECT_FLOAT_EQ(0.8f, view_.alphas[0]);
  EXPECT_FLOAT_EQ(0.2f, view_.alphas[3]);
  EXPECT_EQ(0.0f, view_.alphas[5]);
  EXPECT_EQ("", view_.texts.back());
  EXPECT_EQ(PhaseDemo::kHidden, demo->GetFadeState());
  EXPECT_EQ(PhaseId::kNone, Main().GetPendingPhase());
}

TEST_F(PhaseDemoTest, ASubtitleWhoseEndPassedBeforeItShowedIsSkipped) {
  auto demo = MakeDemo({{1, {1, 2, "late"}}, {2, {9, 12, "next"}}});
  demo->Update();
  At(3.2);
  demo->Update();
  EXPECT_TRUE(view_.texts.empty());
  EXPECT_EQ("next", demo->GetCurrentRow()->text);
  At(10.0);
  demo->Update();
  EXPECT_EQ(std::vector<std::string>{"next"}, view_.texts);
}

TEST_F(PhaseDemoTest, TheMovieEndingFailingOrACommandAsksForTheFollowUp) {
  struct Case {
    const char* name;
    bool opens;
    bool stop;
    bool command;
  };
  for (const Case& c :
       {Case{"movie over", true, true, false}, Case{"movie can't open", false, false, false},
        Case{"a command skips", true, false, true}, Case{"still playing", true, false, false}}) {
    SCOPED_TRACE(c.name);
    player_.opens = c.opens;
    auto demo = MakeDemo({});
    if (c.stop) player_.Stop();
    if (c.command) demo->OnCommand(nullptr);
    demo->Update();
    const bool expected = c.stop || !c.opens || c.command;
    EXPECT_EQ(expected ? PhaseId::kInstall : PhaseId::kNone, Main().GetPendingPhase());
    demo.reset();
    if (Main().GetPendingPhase() != PhaseId::kNone) {
      for (int i = 0; i < 100 && Main().GetPendingPhase() != PhaseId::kNone; ++i) container_.Update();
    }
  }
}

TEST_F(PhaseDemoTest, TheEndReleasesTheSheetAndClosesTheMovieAndTheWindow) {
  auto demo = MakeDemo({{1, {0, 1, "x"}}});
  demo->Update();
  const int closes = player_.closes;
  demo.reset();
  EXPECT_EQ(1, sheet_.releases);
  EXPECT_EQ(closes + 1, player_.closes);
  EXPECT_FALSE(player_.running);
  EXPECT_TRUE(view_.destroyed);
}

}  // namespace
}  // namespace Application::Main::Menu::Common::phase_demo_test
