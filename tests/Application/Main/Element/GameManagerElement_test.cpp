// The game manager element: the fade and the effect flags as the actor
// reports their ends, the display settings' events and the light
// environment block sent by value.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/Actor/System/GameManagerEvents.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::game_manager_element_test {
namespace {

using TestSupport::SentPacket;
constexpr std::uint16_t kEvent = TalmereElement::kPacketFirstEvent;

using TestSupport::RoutedEventsInstalled;

class GameManagerElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = dynamic_cast<GameManagerElement*>(
        container_.CreateElementWithId(ElementKind::kGameManager, kGameManagerId));
    ASSERT_NE(nullptr, manager_);
    sender_.packets.clear();
  }
  void Report(std::uint32_t kind) {
    container_.OnMainPacket(kind + TalmereElementContainer::kFirstEventType, kGameManagerId, nullptr, 0);
  }

  RoutedEventsInstalled events_;
  TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  GameManagerElement* manager_ = nullptr;
};

TEST_F(GameManagerElementTest, AFadeOfFramesRunsUntilTheActorReportsItsEnd) {
  EXPECT_FALSE(manager_->Fade(0, 0, 0, 1, 0));
  EXPECT_FALSE(manager_->IsFading());
  EXPECT_TRUE(manager_->Fade(0, 0, 0, 0, 30));
  Report(GameManagerElement::kEffectDoneEvent);
  EXPECT_TRUE(manager_->IsFading());
  Report(GameManagerElement::kFadeDoneEvent);
  EXPECT_FALSE(manager_->IsFading());
  manager_->CrossFade(10, 0.5f);
  EXPECT_TRUE(manager_->IsEffectRunning());
  Report(GameManagerElement::kEffectDoneEvent);
  EXPECT_FALSE(manager_->IsEffectRunning());
  ASSERT_EQ(3u, sender_.packets.size());
  EXPECT_EQ(20u, sender_.packets[0].payload.size());
  EXPECT_EQ(30u, sender_.packets[1].Word(16));
  EXPECT_EQ(kEvent + GameManagerElement::kCrossFadeEvent, sender_.packets[2].type);
  EXPECT_EQ(10u, sender_.packets[2].Word(0));
}

TEST_F(GameManagerElementTest, DisplaySettingsGoAsTheirFourEvents) {
  manager_->SetDisplaySettings({true, false, true, false});
  ASSERT_EQ(4u, sender_.packets.size());
  const std::uint16_t kinds[] = {12, 13, 14, 15};
  const std::uint32_t values[] = {1, 0, 1, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(kEvent + kinds[i], sender_.packets[i].type);
    EXPECT_EQ(i < 3 ? 4u : 1u, sender_.packets[i].payload.size());
    EXPECT_EQ(values[i], i < 3 ? sender_.packets[i].Word(0) : sender_.packets[i].payload[0]);
  }
}

TEST_F(GameManagerElementTest, TheLightEnvironmentTravelsByValueAsTheActorDecodesIt) {
  YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvEntry record;
  record.values[0] = 42.0f;
  EXPECT_TRUE(manager_->SetLightEnvironmentRecord(7, record));
  EXPECT_FALSE(manager_->SetLightEnvironmentRecord(8, record));
  const float head[4] = {1, 2, 3, 4};
  manager_->SetLightEnvironmentHead(5, 2, head);
  ASSERT_EQ(2u, sender_.packets.size());
  const SentPacket& last = sender_.packets[1];
  EXPECT_EQ(kEvent + GameManagerElement::kFogEvent, last.type);
  Scene::Actor::System::FogValues fog;
  ASSERT_TRUE(
      Scene::Actor::System::GameManagerEvents::DecodeFog(last.payload.data(), last.payload.size(), fog));
  EXPECT_EQ(5u, fog.enable);
  EXPECT_EQ(2, fog.record.lightCount);
  EXPECT_FLOAT_EQ(4.0f, fog.record.values[3]);
  EXPECT_FLOAT_EQ(42.0f, fog.record.entries[7].values[0]);
  EXPECT_FLOAT_EQ(18.0f, fog.record.entries[0].values[0]);
}

}  // namespace
}  // namespace Application::Main::Element::game_manager_element_test
