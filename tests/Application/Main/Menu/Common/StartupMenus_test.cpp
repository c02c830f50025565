// The start of a run on a manual clock: the rating screen only for region 2,
// open at the seventh ready tick and done 5 s after its texture is in with
// no fade running; the logo for 20 ticks, then the benchmark phase; a press
// skipping the logo once; the waits for textures that never load bounded;
// the scale texts; the gamemode table of the logo's hand-over.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Menu/Common/Esrb.h"
#include "Application/Main/Menu/Common/StartupPhases.h"
#include "Application/Main/Menu/Common/YorbLogoMenu.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "tests/Application/Main/Menu/Common/StartupMenuTestSupport.h"

namespace Application::Main::Menu::Common::startup_menus_test {
namespace {

using Element::PhaseId;
using Scene::World::LogoTextureRequests;
using TestSupport::StartHarness;

constexpr int kFrameLimit = 400;

Esrb* RatingOf(StartHarness& run) {
  auto* phase = dynamic_cast<PhaseEsrb*>(run.Main().GetCurrentPhase());
  return phase != nullptr ? &phase->GetMenu() : nullptr;
}

YorbLogoMenu* LogoOf(StartHarness& run) {
  auto* phase = dynamic_cast<PhaseLogo*>(run.Main().GetCurrentPhase());
  return phase != nullptr ? &phase->GetMenu() : nullptr;
}

void AddForms(StartHarness& run, bool ratingBorder = true) {
  run.host.forms[Esrb::kFormPath] = TestSupport::RatingForm(ratingBorder);
  run.host.forms[YorbLogoMenu::kFormPath] = TestSupport::LogoForm();
}

TEST(StartupMenusTest, OnlyRegionTwoShowsTheRatingScreenBeforeTheLogo) {
  struct Case {
    const char* name;
    std::int32_t region;
    std::vector<PhaseId> phases;
  };
  const Case cases[] = {
      {"region 1", 1, {PhaseId::kLogo, PhaseId::kBenchmark}},
      {"region 2 (English)", 2, {PhaseId::kEsrb, PhaseId::kLogo, PhaseId::kBenchmark}},
      {"region 3", 3, {PhaseId::kLogo, PhaseId::kBenchmark}},
      {"region 4", 4, {PhaseId::kLogo, PhaseId::kBenchmark}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartHarness run(3, c.region);
    AddForms(run);
    run.host.sceneReady = false;
    run.Start();
    ASSERT_TRUE(run.WaitForForms());
    ASSERT_TRUE(run.WaitForForms()) << "the logo prepared by the rating screen";
    run.host.sceneReady = true;
    run.FramesUntil([&run] { return run.Container().FindElement(Element::kBenchmarkId) != nullptr; },
                    kFrameLimit);
    EXPECT_EQ(c.phases, run.Phases());
  }
}

// The whole English start with its times: the rating screen opens at the
// seventh ready tick, is done 5.1 s (the first tick past 5 s) after its
// texture is in and no fade runs; the logo opens at its first tick after
// its start, plays its sound at its first tick and at the open, and asks
// for the benchmark at the twentieth tick after the open.
TEST(StartupMenusTest, TheEnglishStartRunsItsTimesOnTheClock) {
  StartHarness run(3, 2);
  AddForms(run);
  run.host.sceneReady = false;
  run.host.texturesLoad = false;
  run.Start();
  ASSERT_TRUE(run.WaitForForms());
  ASSERT_TRUE(run.WaitForForms());
  Esrb* rating = RatingOf(run);
  ASSERT_NE(nullptr, rating);
  EXPECT_EQ(LogoTextureRequests::kRequested, run.host.textures.GetState(LogoTextureRequests::kRating));
  EXPECT_EQ(1u, run.Main().GetPreparedCount()) << "the logo is prepared when the form has loaded";

  run.Frame();
  run.Frame();
  EXPECT_FALSE(rating->IsReady()) << "no scene yet";
  run.host.sceneReady = true;
  run.host.sheetLoading = true;
  run.Frame();
  EXPECT_FALSE(rating->IsReady()) << "a sheet still loads";
  run.host.sheetLoading = false;
  for (int tick = 1; tick <= 6; ++tick) {
    run.Frame();
    EXPECT_FALSE(rating->IsOpened()) << "ready tick " << tick;
  }
  run.Frame();
  EXPECT_TRUE(rating->IsOpened()) << "the seventh ready tick";

  // The start's fade-in still runs: the count waits for it and the texture.
  run.FramesUntil([&run] { return !run.Container().IsFading(); }, kFrameLimit);
  ASSERT_FALSE(run.Container().IsFading());
  for (int i = 0; i < 5; ++i) run.Frame();
  EXPECT_FALSE(rating->IsDone()) << "no texture, but within the bounded wait";
  run.host.texturesLoad = true;
  const std::uint32_t shown = run.host.now + StartHarness::kTickMs;
  const int frames = run.FramesUntil([rating] { return rating->IsDone(); }, kFrameLimit);
  EXPECT_EQ(52, frames);
  EXPECT_EQ(5100u, run.host.now - shown);

  run.FramesUntil([&run] { return run.Current() == PhaseId::kLogo; }, kFrameLimit);
  ASSERT_EQ(PhaseId::kLogo, run.Current());
  YorbLogoMenu* logo = LogoOf(run);
  ASSERT_NE(nullptr, logo);
  EXPECT_TRUE(logo->IsStarted());
  ASSERT_EQ(1u, run.host.sounds.size()) << "the first tick of the prepared logo";
  EXPECT_EQ(YorbLogoMenu::kSoundId, run.host.sounds[0].id);
  EXPECT_EQ(0.0f, run.host.sounds[0].first);
  EXPECT_FALSE(run.host.textures.IsLogoShown()) << "prepared behind the rating screen, not yet shown";
  run.Frame();
  EXPECT_TRUE(logo->IsOpened());
  EXPECT_TRUE(run.host.textures.IsLogoShown()) << "the scene side is told the logo shows";
  ASSERT_EQ(2u, run.host.sounds.size());
  EXPECT_EQ(1.0f, run.host.sounds[1].first);
  EXPECT_EQ(1.0f, run.host.sounds[1].last);
  EXPECT_EQ((std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}), run.host.sounds[1].position);
  const int logoTicks =
      run.FramesUntil([&run] { return run.Main().GetPendingPhase() == PhaseId::kBenchmark; }, kFrameLimit);
  EXPECT_EQ(YorbLogoMenu::kShowTicks, logoTicks);
  run.FramesUntil([&run] { return run.Current() == PhaseId::kBenchmark; }, kFrameLimit);
  EXPECT_EQ((std::vector<PhaseId>{PhaseId::kEsrb, PhaseId::kLogo, PhaseId::kBenchmark}), run.Phases());
}

// At 60 main ticks a second with every texture in at once, the English
// start reaches the benchmark phase within 0.2 s of the time it is meant to
// take: the start's fade-in, 5 s of rating, the fade to the logo, 2 s of
// logo and the fade to the benchmark phase (the fades 30 ticks each).
TEST(StartupMenusTest, TheEnglishStartTakesItsMeantTimeWithinAFifthOfASecond) {
  constexpr std::uint32_t kMainTickMs = 16;
  StartHarness run(3, 2);
  AddForms(run);
  run.Start();
  ASSERT_TRUE(run.WaitForForms());
  ASSERT_TRUE(run.WaitForForms());
  const std::uint32_t start = run.host.now;
  for (int i = 0; i < 4000 && run.Current() != PhaseId::kBenchmark; ++i) run.FrameOf(kMainTickMs);
  ASSERT_EQ(PhaseId::kBenchmark, run.Current());
  const double took = static_cast<double>(run.host.now - start);
  const double meant = 3.0 * Element::TalmereElementContainer::kFadeFrames * kMainTickMs + 5000.0 + 2000.0;
  std::printf("English start: %.0f ms on the clock, meant %.0f ms\n", took, meant);
  EXPECT_NEAR(took, meant, 200.0);
}

TEST(StartupMenusTest, AKeyPressSkipsTheLogoOnceAndASecondChangesNothing) {
  StartHarness run(3, 1);
  AddForms(run);
  run.host.texturesLoad = false;
  run.host.sceneReady = false;
  run.Start();
  ASSERT_TRUE(run.WaitForForms());
  run.FramesUntil([&run] { return !run.Container().IsFading(); }, kFrameLimit);
  YorbLogoMenu* logo = LogoOf(run);
  ASSERT_NE(nullptr, logo);
  EXPECT_EQ(PhaseId::kNone, run.Main().GetPendingPhase());
  Tovi::KeyEventArgs press(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::PreviewKeyDown));
  // A key pressed on an element below the desktop tunnels through it.
  Tovi::Controls::Border focused;
  Tovi::InputElement::RaiseEvent(press, &focused);
  EXPECT_TRUE(logo->HasGoneNext());
  EXPECT_EQ(PhaseId::kBenchmark, run.Main().GetPendingPhase());
  run.FramesUntil([&run] { return run.Current() == PhaseId::kBenchmark; }, kFrameLimit);
  ASSERT_EQ(PhaseId::kBenchmark, run.Current());
  // The logo phase is deleted a tick after it stops being current; a press
  // in between asks for nothing.
  Tovi::RoutedEventArgs again(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::PreviewMouseDown));
  Tovi::InputElement::RaiseEvent(again, &focused);
  EXPECT_EQ(PhaseId::kNone, run.Main().GetPendingPhase());
  for (int i = 0; i < 40; ++i) run.Frame();
  EXPECT_EQ((std::vector<PhaseId>{PhaseId::kLogo, PhaseId::kBenchmark}), run.Phases());
}

// Textures that never load held the run on the screen for good: both waits
// end a few seconds after ready (and, for the logo, started).
TEST(StartupMenusTest, TexturesThatNeverLoadEndBothScreensAfterABoundedWait) {
  StartHarness run(3, 2);
  AddForms(run);
  run.host.texturesLoad = false;
  run.host.sceneReady = false;
  run.Start();
  ASSERT_TRUE(run.WaitForForms());
  ASSERT_TRUE(run.WaitForForms());
  run.host.sceneReady = true;
  const std::uint32_t ready = run.host.now + StartHarness::kTickMs;
  Esrb* rating = RatingOf(run);
  ASSERT_NE(nullptr, rating);
  run.FramesUntil([rating] { return rating->IsDone(); }, kFrameLimit);
  EXPECT_TRUE(rating->IsDone());
  EXPECT_EQ(Esrb::kTextureWaitMs + StartHarness::kTickMs, run.host.now - ready);
  run.FramesUntil([&run] { return run.Current() == PhaseId::kLogo; }, kFrameLimit);
  ASSERT_EQ(PhaseId::kLogo, run.Current());
  const int frames =
      run.FramesUntil([&run] { return run.Main().GetPendingPhase() == PhaseId::kBenchmark; }, kFrameLimit);
  EXPECT_EQ(static_cast<int>(YorbLogoMenu::kTextureWaitMs / StartHarness::kTickMs) + 2, frames);
}

// A rating form that can't load asked for a phase nothing had prepared and
// stayed for good: the logo is prepared first and started on the next tick.
// A form without the picture's border runs its time unscaled.
TEST(StartupMenusTest, AMissingRatingFormOrBorderStillLeadsToTheLogo) {
  for (const bool formExists : {false, true}) {
    SCOPED_TRACE(formExists ? "form without Border_ESRB" : "no form");
    StartHarness run(3, 2);
    run.host.forms[YorbLogoMenu::kFormPath] = TestSupport::LogoForm();
    if (formExists) run.host.forms[Esrb::kFormPath] = TestSupport::RatingForm(false);
    run.Start();
    ASSERT_TRUE(run.WaitForForms());
    ASSERT_TRUE(run.WaitForForms());
    run.FramesUntil([&run] { return run.Container().FindElement(Element::kBenchmarkId) != nullptr; },
                    kFrameLimit);
    EXPECT_EQ((std::vector<PhaseId>{PhaseId::kEsrb, PhaseId::kLogo, PhaseId::kBenchmark}), run.Phases());
  }
}

TEST(StartupMenusTest, TheScaleTextFillsSixtyPercentOfTheScreenHeight) {
  struct Case {
    std::int32_t height;
    const char* text;
  };
  for (const Case& c : {Case{720, "1.358"}, Case{1080, "2.038"}, Case{318, "0.600"}, Case{2160, "4.075"}}) {
    EXPECT_EQ(c.text, Esrb::ScaleText(c.height)) << c.height;
  }
  StartHarness run(3, 2);
  AddForms(run);
  run.host.screenHeight = 1080;
  run.host.sceneReady = false;
  run.Start();
  ASSERT_TRUE(run.WaitForForms());
  Esrb* rating = RatingOf(run);
  ASSERT_NE(nullptr, rating);
  Tovi::Controls::Border* border = nullptr;
  rating->GetForm()->FindName(Yorb::Misc::Utf8String(Esrb::kBorderName), border);
  ASSERT_NE(nullptr, border);
  for (const char* property : {"RenderTransform.ScaleX", "RenderTransform.ScaleY"}) {
    Yorb::Misc::Utf8String value;
    EXPECT_TRUE(border->GetValueAsString(property, value)) << property;
    EXPECT_EQ(2.038f, std::stof(value.GetBuffer())) << property;
  }
}

// The logo's hand-over by "gamemode": 2 starts the prepared boot phase, 3
// asks for the benchmark, 4 (and 6) the boot manager, 5 the installer, and
// any other leaves the logo where it is.
TEST(StartupMenusTest, TheLogoHandsOverByTheGamemodeTable) {
  struct Case {
    std::int32_t gameMode;
    PhaseId pending;
    bool startsPrepared;
  };
  const Case cases[] = {
      {2, PhaseId::kNone, true},     {3, PhaseId::kBenchmark, false}, {4, PhaseId::kBootup, false},
      {5, PhaseId::kInstall, false}, {7, PhaseId::kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameMode);
    StartHarness run(c.gameMode, 1);
    AddForms(run);
    run.host.sceneReady = false;
    run.Start();
    if (c.gameMode == 4 || c.gameMode == 7) {
      // These modes start in the patch phase or the optimisation test: the
      // logo is asked for here.
      run.Main().RequestPhase(PhaseId::kLogo);
      run.FramesUntil([&run] { return run.Current() == PhaseId::kLogo; }, kFrameLimit);
    }
    ASSERT_TRUE(run.WaitForForms());
    YorbLogoMenu* logo = LogoOf(run);
    ASSERT_NE(nullptr, logo);
    EXPECT_EQ(c.gameMode == 2 ? 1u : 0u, run.Main().GetPreparedCount()) << "the boot phase, prepared on load";
    logo->GoNext();
    EXPECT_EQ(c.pending, run.Main().GetPendingPhase());
    EXPECT_EQ(c.startsPrepared, run.Main().IsStartPrepared());
  }
}

}  // namespace
}  // namespace Application::Main::Menu::Common::startup_menus_test
