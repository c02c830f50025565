// The phase machine: switches behind fades, prepared phases, retirement a
// tick later, and the benchmark path from the logo to the benchmark element.

#include "Application/Main/Element/MainElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/BenchmarkElements.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/Phases.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::main_element_test {
namespace {

using TestSupport::RecordingSender;

// A phase that logs what the machine does to it.
class LogPhase : public MainElement::PhaseManager {
 public:
  LogPhase(TalmereElementContainer& container, std::string name, std::vector<std::string>& log, int flags = 3,
           bool fadeOnEnd = false)
      : PhaseManager(container), name_(std::move(name)), log_(log), flags_(flags), fadeOnEnd_(fadeOnEnd) {}
  ~LogPhase() override { log_.push_back(name_ + " deleted"); }
  int GetFlags() const override { return flags_; }
  void Update() override { log_.push_back(name_ + " update"); }
  void Start(bool begin) override { log_.push_back(name_ + (begin ? " start" : " prepare")); }
  void End() override {
    log_.push_back(name_ + " end");
    if (fadeOnEnd_) {
      GetContainer().ResetFade();
      GetContainer().FadeOut(false);
    }
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  int flags_;
  bool fadeOnEnd_;
};

class PhaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetInt(Misc::SystemConfigKeys::kGameMode, 6);  // no start-up elements
    container_.CreateManagers();
    main_ = static_cast<MainElement*>(container_.CreateElementWithId(ElementKind::kMain, kMainElementId));
    ASSERT_NE(nullptr, main_);
  }
  // Phases by id: "A" (3), "B" (4, flags 3), "C" (5, flags 1), "E" (6, ends with a fade).
  void UseLogPhases() {
    main_->SetPhaseCreator(
        [this](TalmereElementContainer& container, PhaseId id) -> std::unique_ptr<MainElement::PhaseManager> {
          switch (id) {
            case PhaseId::kBootup:
              return std::make_unique<LogPhase>(container, "A", log_);
            case PhaseId::kBootupSecond:
              return std::make_unique<LogPhase>(container, "B", log_);
            case PhaseId::kPatchManager:
              return std::make_unique<LogPhase>(container, "C", log_, MainElement::kFadeInAfterCreate);
            case PhaseId::kInstall:
              return std::make_unique<LogPhase>(container, "E", log_, 3, true);
            default:
              return nullptr;
          }
        });
  }
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) container_.Update();
  }
  void RunOutTheFade() {
    for (int i = 0; i < 100 && container_.IsFading(); ++i) container_.Update();
  }

  // The log outlives the container: its phases log their deletion.
  std::vector<std::string> log_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  MainElement* main_ = nullptr;
};

TEST_F(PhaseTest, ASwitchWaitsForTheFadeOutAndTheOldPhaseIsDeletedATickLater) {
  UseLogPhases();
  main_->RequestPhase(PhaseId::kBootup);
  EXPECT_EQ(PhaseId::kBootup, main_->GetCurrentPhaseId()) << "no current phase: at once";
  main_->RequestPhase(PhaseId::kBootupSecond);
  EXPECT_TRUE(container_.IsFading());
  main_->RequestPhase(PhaseId::kBootupSecond);  // the pending id again: ignored
  main_->RequestPhase(PhaseId::kNone);          // ignored
  EXPECT_EQ(PhaseId::kBootupSecond, main_->GetPendingPhase());
  log_.clear();
  Tick(5);
  EXPECT_EQ(5, std::count(log_.begin(), log_.end(), "A update")) << "the old phase runs while the fade runs";
  log_.clear();
  int ticks = 0;
  for (; ticks < 100 && main_->GetCurrentPhaseId() != PhaseId::kBootupSecond; ++ticks) Tick();
  EXPECT_EQ(TalmereElementContainer::kFadeFrames - 5, ticks) << "the switch comes in the tick the fade ends";
  EXPECT_TRUE(container_.IsFading()) << "flags bit 0: a fade-in after the switch";
  EXPECT_EQ(1u, main_->GetRetiredCount());
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "A deleted"), 0);
  Tick();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "A deleted"), 1);
  EXPECT_EQ(0u, main_->GetRetiredCount());
}

TEST_F(PhaseTest, RequestingTheCurrentPhaseMakesANewInstance) {
  UseLogPhases();
  main_->RequestPhase(PhaseId::kPatchManager);  // flags 1: left without a fade-out
  log_.clear();
  main_->RequestPhase(PhaseId::kPatchManager);
  EXPECT_EQ((std::vector<std::string>{"C end"}), log_);
  EXPECT_EQ(PhaseId::kPatchManager, main_->GetCurrentPhaseId());
  EXPECT_EQ(1u, main_->GetRetiredCount());
}

TEST_F(PhaseTest, PreparedPhaseRunsAlongsideAndStartsAfterTheFadeWithTheFadeReset) {
  UseLogPhases();
  main_->RequestPhase(PhaseId::kBootup);
  ASSERT_TRUE(main_->PreparePhase(PhaseId::kBootupSecond, MainElement::kStartThenResetFade));
  log_.clear();
  Tick();
  EXPECT_EQ((std::vector<std::string>{"A update", "B update"}), log_);
  main_->StartPreparedPhase();
  EXPECT_TRUE(container_.IsFading());
  log_.clear();
  // The start comes in the tick the fade ends.
  RunOutTheFade();
  EXPECT_EQ(PhaseId::kBootupSecond, main_->GetCurrentPhaseId());
  ASSERT_GE(log_.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{"A end", "B start", "B update"}),
            std::vector<std::string>(log_.end() - 3, log_.end()));
  EXPECT_FALSE(container_.IsFading());
  EXPECT_EQ(0.0f, container_.GetScreenFade()->GetOpacity());
  EXPECT_EQ(0u, main_->GetPreparedCount());
}

TEST_F(PhaseTest, AModeOneStartWaitsForAFadeThatTheOldPhasesEndBegan) {
  UseLogPhases();
  main_->RequestPhase(PhaseId::kInstall);  // "E" fades out when it ends
  ASSERT_TRUE(main_->PreparePhase(PhaseId::kBootupSecond, MainElement::kStartThenResetFade));
  main_->StartPreparedPhase();
  log_.clear();
  for (int i = 0; i < 100 && main_->GetCurrentPhaseId() != PhaseId::kBootupSecond; ++i) Tick();
  EXPECT_EQ(PhaseId::kBootupSecond, main_->GetCurrentPhaseId());
  EXPECT_TRUE(container_.IsFading()) << "the old phase's end began a fade";
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "B start"), 0);
  EXPECT_EQ(1u, main_->GetPreparedCount());
  RunOutTheFade();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "B start"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "B end"), 0) << "never ended while it waited";
  EXPECT_EQ(PhaseId::kBootupSecond, main_->GetCurrentPhaseId());
  EXPECT_EQ(0u, main_->GetPreparedCount());
}

TEST_F(PhaseTest, PhasesOutsideTheTableAreNeitherPreparedNorKept) {
  EXPECT_FALSE(main_->PreparePhase(static_cast<PhaseId>(13), 0));
  EXPECT_FALSE(main_->PreparePhase(PhaseId::kNone, 0));
  EXPECT_EQ(0u, main_->GetPreparedCount());
  main_->RequestPhase(static_cast<PhaseId>(13));
  EXPECT_EQ(nullptr, main_->GetCurrentPhase());
  EXPECT_EQ(PhaseId::kNone, main_->GetPendingPhase());
}

TEST_F(PhaseTest, TheExitPhaseEndsTheProgramWithoutAFadeIn) {
  main_->RequestPhase(PhaseId::kExit);
  EXPECT_FALSE(container_.IsFading());
  EXPECT_FALSE(container_.Update());
}

TEST_F(PhaseTest, AGameRequestWithAServerDomainLeavesNoPhase) {
  UseLogPhases();
  main_->RequestPhase(PhaseId::kBootup);
  main_->RequestPhase(PhaseId::kGame);
  EXPECT_FALSE(container_.IsFading()) << "no fade-out";
  Tick();
  EXPECT_EQ(nullptr, main_->GetCurrentPhase());
  EXPECT_EQ(PhaseId::kNone, main_->GetPendingPhase());
}

// "gamemode" 3: the logo phase starts at once, its stand-in menu ends on the
// first tick and asks for the benchmark, which comes behind the fade-out and
// makes the benchmark element (kind 20, 0xC000000A) and its actor (kind 29).
TEST(BenchmarkStartTest, TheLogoLeadsToTheBenchmarkElementBehindAFade) {
  RecordingSender sender;
  Misc::SystemConfig config;
  config.SetInt(Misc::SystemConfigKeys::kGameMode, 3);
  TalmereElementContainer container(&sender, config, nullptr);
  container.CreateManagers();
  container.CreateStartupElements(false);
  MainElement* main = container.GetMainElement();
  ASSERT_NE(nullptr, main);
  EXPECT_EQ(PhaseId::kLogo, main->GetCurrentPhaseId());
  EXPECT_TRUE(container.Update());
  EXPECT_EQ(PhaseId::kBenchmark, main->GetPendingPhase());
  EXPECT_TRUE(container.IsFading());
  int ticks = 0;
  for (; ticks < 100 && container.FindElement(kBenchmarkId) == nullptr; ++ticks) container.Update();
  EXPECT_EQ(TalmereElementContainer::kFadeFrames, ticks);
  EXPECT_EQ(PhaseId::kBenchmark, main->GetCurrentPhaseId());
  ASSERT_NE(nullptr, dynamic_cast<BenchmarkElement*>(container.FindElement(kBenchmarkId)));
  EXPECT_TRUE(container.IsFading()) << "and a fade-in";
  bool actorAsked = false;
  for (const TestSupport::SentPacket& packet : sender.packets)
    actorAsked = actorAsked || (packet.id == kBenchmarkId && packet.type == 12 && packet.Word(0) == 29);
  EXPECT_TRUE(actorAsked);
  // The element ran in the pass that made it (its id follows the main
  // element's): it asked for its character under id 111.
  EXPECT_NE(nullptr, container.FindElement(111));
  container.Shutdown();
  EXPECT_EQ(0u, container.GetElementCount());
}

// A logo that asks for what follows it on its 45th update, as the logo menu
// does after its own seconds: later than the fade window's reveal ends.
class TimedLogo : public MainElement::PhaseManager {
 public:
  static constexpr int kTicks = 45;
  explicit TimedLogo(TalmereElementContainer& container) : PhaseManager(container) {}
  void Update() override {
    if (++updates_ == kTicks) StartPhaseAfterLogo(GetContainer());
  }

 private:
  int updates_ = 0;
};

// The benchmark path behind the program's fade window stepping on main
// ticks and behind the stand-in fade: the window starts opaque and reveals
// the logo over the first 30 ticks (the stand-in starts transparent), and
// from then on every phase change takes the same main ticks with either, so
// the benchmark and its scenes start on the same tick.
TEST(BenchmarkStartTest, TheFadeWindowOnMainTicksKeepsThePhaseTicksOfTheStandIn) {
  struct Timing {
    int revealed = -1;           // the first tick without a fade
    int benchmarkCurrent = -1;   // the tick the benchmark phase became current
    int benchmarkRevealed = -1;  // the tick its fade-in ended
  };
  auto run = [](bool fadeWindow) {
    RecordingSender sender;
    Misc::SystemConfig config;
    config.SetInt(Misc::SystemConfigKeys::kGameMode, 3);
    TalmereElementContainer container(&sender, config, nullptr);
    if (fadeWindow) {
      container.SetOverlaysOnMainTicks(true);
      container.SetToolkitOverlays([](TalmereElementContainer&) -> std::unique_ptr<LoadingOverlay> {
        return std::make_unique<LoadingScreen>();
      });
    }
    container.CreateManagers();
    EXPECT_EQ(fadeWindow, container.GetFadeWindow() != nullptr);
    container.SetMainElementSetUp([](MainElement& main) {
      main.SetPhaseCreator(
          [](TalmereElementContainer& owner, PhaseId id) -> std::unique_ptr<MainElement::PhaseManager> {
            if (id == PhaseId::kLogo) return std::make_unique<TimedLogo>(owner);
            return nullptr;
          });
    });
    container.CreateStartupElements(false);
    MainElement* main = container.GetMainElement();
    Timing timing;
    if (main == nullptr) {
      ADD_FAILURE() << "no main element";
      return timing;
    }
    EXPECT_EQ(fadeWindow, container.IsFading()) << "only the window has a first screen to reveal";
    for (int tick = 1; tick <= 200 && timing.benchmarkRevealed < 0; ++tick) {
      container.Update();
      const bool fading = container.IsFading();
      if (timing.revealed < 0 && !fading) timing.revealed = tick;
      if (timing.benchmarkCurrent < 0 && main->GetCurrentPhaseId() == PhaseId::kBenchmark)
        timing.benchmarkCurrent = tick;
      if (timing.benchmarkCurrent >= 0 && timing.benchmarkRevealed < 0 && !fading)
        timing.benchmarkRevealed = tick;
    }
    container.Shutdown();
    return timing;
  };
  const Timing standIn = run(false);
  const Timing window = run(true);
  EXPECT_EQ(1, standIn.revealed);
  EXPECT_EQ(TalmereElementContainer::kFadeFrames, window.revealed) << "the reveal from black: 30 ticks";
  // The logo's ask on its 45th update, 30 ticks of fade-out, 30 of fade-in.
  EXPECT_EQ(TimedLogo::kTicks + TalmereElementContainer::kFadeFrames, standIn.benchmarkCurrent);
  EXPECT_EQ(standIn.benchmarkCurrent, window.benchmarkCurrent);
  EXPECT_EQ(standIn.benchmarkCurrent + TalmereElementContainer::kFadeFrames, standIn.benchmarkRevealed);
  EXPECT_EQ(standIn.benchmarkRevealed, window.benchmarkRevealed);
}

// Region 2 shows the rating screen first: it prepares the logo (start mode
// 1), starts it behind a fade-out with the fade reset, and the logo leads to
// the benchmark.
TEST(BenchmarkStartTest, TheRatingScreenComesFirstInRegionTwo) {
  RecordingSender sender;
  Misc::SystemConfig config;
  config.SetInt(Misc::SystemConfigKeys::kGameMode, 3);
  config.SetRegion(2, false);
  TalmereElementContainer container(&sender, config, nullptr);
  container.CreateManagers();
  container.CreateStartupElements(false);
  MainElement* main = container.GetMainElement();
  ASSERT_NE(nullptr, main);
  std::vector<PhaseId> phases = {main->GetCurrentPhaseId()};
  for (int tick = 0; tick < 200 && container.FindElement(kBenchmarkId) == nullptr; ++tick) {
    container.Update();
    if (main->GetCurrentPhaseId() != phases.back()) phases.push_back(main->GetCurrentPhaseId());
  }
  EXPECT_EQ((std::vector<PhaseId>{PhaseId::kEsrb, PhaseId::kLogo, PhaseId::kBenchmark}), phases);
  EXPECT_NE(nullptr, container.FindElement(kBenchmarkId));
}

}  // namespace
}  // namespace Application::Main::Element::main_element_test
