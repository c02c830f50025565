// The plain phases of the machine: the optimisation test's steps with its
// grid of positions (double, then single precision) and its camera, the game
// phase's reset of the game's own elements when it is left.

#include "Application/Main/Element/Phases.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::phases_test {
namespace {

using TestSupport::RecordingSender;

// Hands out probe elements as the test characters and keeps their events.
class ProbeSource : public PhaseOptimizeTest::CharacterSource {
 public:
  ProbeSource(TalmereElementContainer& container, RecordingSender& sender)
      : container_(container), sender_(sender) {}
  TalmereElement* MakeCharacter() override {
    auto* probe = new TestSupport::ProbeElement(MakeId(0, 100 + static_cast<std::uint32_t>(made.size())),
                                                &sender_, &container_, nullptr);
    made.push_back(probe);
    return probe;
  }
  std::vector<TestSupport::ProbeElement*> made;

 private:
  TalmereElementContainer& container_;
  RecordingSender& sender_;
};

class PhasesTest : public ::testing::Test {
 protected:
  PhasesTest() {
    config_.SetInt(Misc::SystemConfigKeys::kGameMode, 7);
    container_.CreateManagers();
    container_.CreateStartupElements(false);
  }
  ~PhasesTest() override { container_.Shutdown(); }

  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
};

TEST_F(PhasesTest, TheOptimisationTestLoadsItsMapThenPlacesItsCharactersAndCamera) {
  auto* layout = dynamic_cast<MapLayoutElement*>(container_.GetMapLayoutElement());
  ASSERT_NE(nullptr, layout);
  layout->SetLoading(true);
  PhaseOptimizeTest phase(container_);
  phase.Update();
  EXPECT_EQ(0, phase.GetStep()) << "the map layout is busy";
  layout->SetLoading(false);
  phase.Update();
  EXPECT_EQ(1, phase.GetStep());
  EXPECT_TRUE(layout->IsLoading()) << "map 101 asked for";
  phase.Update();
  EXPECT_EQ(1, phase.GetStep());
  layout->SetLoading(false);
  phase.Update();
  EXPECT_EQ(2, phase.GetStep());
  sender_.packets.clear();
  // No character source in this program: nothing is spawned, the steps go on.
  phase.Update();
  phase.Update();
  EXPECT_EQ(4, phase.GetStep());
  phase.Update();
  EXPECT_EQ(PhaseOptimizeTest::kFinalStep, phase.GetStep());
  ASSERT_EQ(1u, sender_.packets.size());
  EXPECT_EQ(kCameraId, sender_.packets[0].id);
  EXPECT_EQ(CameraElement::kEventPosition + 20, sender_.packets[0].type);
  float position[4];
  std::memcpy(position, sender_.packets[0].payload.data(), sizeof position);
  EXPECT_EQ(858.97f, position[0]);
  EXPECT_EQ(53.08f, position[1]);
  EXPECT_EQ(-1680.62f, position[2]);
  EXPECT_EQ(1.0f, position[3]);
  phase.Update();
  EXPECT_EQ(PhaseOptimizeTest::kFinalStep, phase.GetStep());
}

TEST_F(PhasesTest, TestCharactersStandOnTheGridComputedInDoubleThenSingle) {
  for (std::int32_t i = 0; i < 6; ++i) {
    for (std::int32_t j = 1; j <= 6; ++j) {
      const auto position = PhaseOptimizeTest::GridPosition(i, j);
      EXPECT_EQ(static_cast<float>(i - 2.5 + 858.97), position[0]);
      EXPECT_EQ(static_cast<float>(j - 1670.62), position[2]);
      EXPECT_EQ(53.08f, position[1]);
    }
  }
  // Single precision throughout would round differently for some cells.
  EXPECT_EQ(static_cast<float>(0 - 2.5 + 858.97), PhaseOptimizeTest::GridPosition(0, 1)[0]);

  ProbeSource source(container_, sender_);
  PhaseOptimizeTest phase(container_, &source);
  auto* layout = dynamic_cast<MapLayoutElement*>(container_.GetMapLayoutElement());
  ASSERT_NE(nullptr, layout);
  for (int i = 0; i < 6; ++i) {
    layout->SetLoading(false);
    phase.Update();
  }
  ASSERT_EQ(37u, source.made.size());
  // Each gets event 50 {0}, its appearance (55) and its position (35).
  const auto positionOf = [this](const TestSupport::ProbeElement* probe) {
    std::array<float, 4> position{};
    for (const TestSupport::SentPacket& packet : sender_.packets) {
      if (packet.id == probe->GetId() && packet.type == PhaseOptimizeTest::kPositionEvent + 20)
        std::memcpy(position.data(), packet.payload.data(), sizeof position);
    }
    return position;
  };
  EXPECT_EQ((std::vector<std::uint16_t>{PhaseOptimizeTest::kSpawnEvent + 20,
                                        PhaseOptimizeTest::kAppearanceEvent + 20,
                                        PhaseOptimizeTest::kPositionEvent + 20}),
            sender_.TypesFor(source.made[0]->GetId()));
  EXPECT_EQ(PhaseOptimizeTest::GridPosition(0, 1), positionOf(source.made[0]));
  EXPECT_EQ(PhaseOptimizeTest::GridPosition(5, 6), positionOf(source.made[35]));
  EXPECT_EQ((std::array<float, 4>{858.97f, 53.08f, -1670.62f, 1.0f}), positionOf(source.made[36]));
}

TEST_F(PhasesTest, LeavingTheGamePhaseRemovesTheGamesOwnElementsOnly) {
  TalmereElement* dynamic = container_.CreateElement(ElementKind::kDaemon);
  ASSERT_NE(nullptr, dynamic);
  const std::uint32_t dynamicId = dynamic->GetId();
  const std::size_t fixed = container_.GetElementCount() - 1;
  { PhaseGame phase(container_); }
  EXPECT_EQ(nullptr, container_.FindElement(dynamicId));
  EXPECT_EQ(fixed, container_.GetElementCount());
  EXPECT_NE(nullptr, container_.GetMainElement());
  EXPECT_NE(nullptr, container_.GetCameraElement());
}

TEST_F(PhasesTest, TheExitPhaseEndsTheNextUpdateWithoutFadingBackIn) {
  MainElement* main = container_.GetMainElement();
  ASSERT_NE(nullptr, main);
  main->RequestPhase(PhaseId::kExit);
  bool running = true;
  for (int i = 0; i < 100 && running; ++i) running = container_.Update();
  EXPECT_FALSE(running);
  EXPECT_EQ(PhaseId::kExit, main->GetCurrentPhaseId());
  EXPECT_EQ(MainElement::kFadeOutBeforeLeave, main->GetCurrentPhase()->GetFlags());
}

}  // namespace
}  // namespace Application::Main::Element::phases_test
