// The game manager element: the fade and the effect flags as the actor
// reports their ends, the display settings' events, the light environment
// block and the screen filters sent by value.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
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

// Each filter goes as its event with the payload size the actor's table
// gives, and the actor's decoder reads back what was set. The fixed layouts
// have their sizes; the groups travel in this process's own layout of the
// post-effect set (wider fields than the original's in places), so their
// size is the group's.
TEST_F(GameManagerElementTest, ScreenFiltersGoAsTheirEventsInTheActorsLayout) {
  namespace System = Scene::Actor::System;
  using Events = System::GameManagerEvents;
  struct Case {
    std::string name;
    std::uint32_t kind;
    std::size_t size;
    std::function<void(GameManagerElement&)> send;
    // Decodes the payload and answers whether it holds what was sent.
    std::function<bool(const std::vector<std::uint8_t>&)> readsBack;
  };
  // A group decodes to the same bytes it was sent from.
  const auto sameGroup = [](const auto& sent) {
    return [sent](const std::vector<std::uint8_t>& payload) {
      auto decoded = sent;
      std::memset(static_cast<void*>(&decoded), 0xAB, sizeof decoded);
      return Events::DecodeGroup(payload.data(), payload.size(), decoded) &&
             std::memcmp(&decoded, &sent, sizeof sent) == 0;
    };
  };
  System::PostEffectParameter::Glare glare;
  glare.enabled = 1;
  glare.threshold = 2.5f;
  System::PostEffectParameter::DepthOfField depth;
  depth.focusDistance = 33.0f;
  System::PostEffectValues::VolumetricLight light;
  light.values[9] = 7.0f;
  light.integers[1] = -3;
  System::PostEffectValues::ColourCorrection correction;
  correction.contrast = 1.5f;
  System::PostEffectValues::ScreenBlur blur;
  blur.scale = 0.25f;
  System::AmbientOcclusionValues occlusion;
  occlusion.mode = System::AmbientOcclusionValues::kOff;
  occlusion.values[3] = 9.0f;
  System::LookUpTableValues table;
  table.enable = 1;
  table.value = 4;
  table.vector = {1.0f, 2.0f, 3.0f, 4.0f};
  table.scalar = 0.75f;
  System::LatitudeValues latitude{1, -0.5f, 0.5f};
  System::ShadowValues shadow;
  shadow.enable = 1;
  shadow.group.bias = 0.125f;
  shadow.group.colour = {0.1f, 0.2f, 0.3f, 0.4f};
  const std::vector<Case> cases = {
      {"glare", 2, 28, [&](GameManagerElement& m) { m.SetGlare(glare); }, sameGroup(glare)},
      {"ambient occlusion", 3, 20, [&](GameManagerElement& m) { m.SetAmbientOcclusion(occlusion); },
       [&](const std::vector<std::uint8_t>& payload) {
         System::AmbientOcclusionValues out;
         return Events::DecodeAmbientOcclusion(payload.data(), payload.size(), out) && out.mode == -1 &&
                out.values[3] == 9.0f;
       }},
      {"depth of field", 4, 32, [&](GameManagerElement& m) { m.SetDepthOfField(depth); }, sameGroup(depth)},
      {"volumetric light", 5, sizeof light, [&](GameManagerElement& m) { m.SetVolumetricLight(light); },
       sameGroup(light)},
      {"colour correction", 6, sizeof correction,
       [&](GameManagerElement& m) { m.SetColourCorrection(correction); }, sameGroup(correction)},
      {"colour table", 7, 48, [&](GameManagerElement& m) { m.SetColourTable(table); },
       [&](const std::vector<std::uint8_t>& payload) {
         System::LookUpTableValues out;
         return Events::DecodeLookUpTable(payload.data(), payload.size(), out) && out.enable == 1 &&
                out.value == 4 && out.vector.z == 3.0f && out.scalar == 0.75f;
       }},
      {"screen blur", 8, sizeof blur, [&](GameManagerElement& m) { m.SetScreenBlur(blur); }, sameGroup(blur)},
      {"latitude", 9, 12, [&](GameManagerElement& m) { m.SetLatitude(latitude); },
       [&](const std::vector<std::uint8_t>& payload) {
         System::LatitudeValues out;
         return Events::DecodeLatitude(payload.data(), payload.size(), out) && out.enable == 1 &&
                out.minimum == -0.5f && out.maximum == 0.5f;
       }},
      {"shadow", 11, Events::kShadowSize, [&](GameManagerElement& m) { m.SetShadow(shadow); },
       [&](const std::vector<std::uint8_t>& payload) {
         System::ShadowValues out;
         return Events::DecodeShadow(payload.data(), payload.size(), out) && out.enable == 1 &&
                out.group.bias == 0.125f && out.group.colour.w == 0.4f;
       }},
  };
  for (const Case& c : cases) {
    sender_.packets.clear();
    c.send(*manager_);
    ASSERT_EQ(1u, sender_.packets.size()) << c.name;
    const SentPacket& packet = sender_.packets[0];
    EXPECT_EQ(kEvent + c.kind, packet.type) << c.name;
    EXPECT_EQ(kGameManagerId, packet.id) << c.name;
    EXPECT_EQ(c.size, packet.payload.size()) << c.name;
    EXPECT_EQ(c.size, Events::PayloadSize(static_cast<std::int32_t>(c.kind))) << c.name;
    EXPECT_TRUE(c.readsBack(packet.payload)) << c.name;
  }
}

}  // namespace
}  // namespace Application::Main::Element::game_manager_element_test
