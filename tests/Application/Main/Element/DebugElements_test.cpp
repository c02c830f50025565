// The light, debug-info and effect-debug elements: what each sends to the
// scene, the effect-debug element's ring mirroring the actor's and its key
// flags by virtual-key code.

#include "Application/Main/Element/DebugElements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::debug_elements_test {
namespace {

using TestSupport::RecordingSender;

class DebugElementsTest : public ::testing::Test {
 protected:
  DebugElementsTest() { config_.SetInt(Misc::SystemConfigKeys::kGameMode, 6); }

  std::vector<std::uint16_t> TypesOf(std::uint32_t id) const { return sender_.TypesFor(id); }

  TestSupport::RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
};

TEST_F(DebugElementsTest, EachElementSendsOnlyWhatItsPairNeeds) {
  const std::uint32_t light = MakeId(0, 400);
  const std::uint32_t info = MakeId(0, 401);
  const std::uint32_t effect = MakeId(0, 402);
  ASSERT_NE(nullptr, dynamic_cast<LightElement*>(container_.CreateElementWithId(ElementKind::kLight, light)));
  ASSERT_NE(nullptr,
            dynamic_cast<DebugInfoElement*>(container_.CreateElementWithId(ElementKind::kDebugInfo, info)));
  ASSERT_NE(nullptr, dynamic_cast<EffectDebugElement*>(
                         container_.CreateElementWithId(ElementKind::kEffectDebug, effect)));
  EXPECT_TRUE(TypesOf(light).empty()) << "its maker makes the light actor";
  EXPECT_TRUE(TypesOf(info).empty());
  ASSERT_EQ(std::vector<std::uint16_t>{TalmereElement::kPacketCreate}, TypesOf(effect));
  EXPECT_EQ(EffectDebugElement::kActorKind, sender_.packets.back().Word(0));
  EXPECT_EQ(4u, sender_.packets.back().payload.size());
  container_.Update();
  container_.DeleteElement(light);
  container_.DeleteElement(info);
  EXPECT_EQ(std::vector<std::uint16_t>{TalmereElement::kPacketRelease}, TypesOf(light));
  EXPECT_EQ(std::vector<std::uint16_t>{TalmereElement::kPacketRelease}, TypesOf(info));
}

TEST_F(DebugElementsTest, TheTargetRingMirrorsTheActorsAndEveryCallIsSent) {
  const std::uint32_t id = MakeId(0, 402);
  auto* element =
      static_cast<EffectDebugElement*>(container_.CreateElementWithId(ElementKind::kEffectDebug, id));
  ASSERT_NE(nullptr, element);
  sender_.packets.clear();
  element->SelectTarget(nullptr);
  EXPECT_TRUE(sender_.packets.empty());
  const std::int32_t repeated = 70;
  element->SelectTarget(&repeated);
  element->SelectTarget(&repeated);
  ASSERT_EQ(2u, sender_.packets.size()) << "both calls reach the actor";
  for (const TestSupport::SentPacket& packet : sender_.packets) {
    EXPECT_EQ(EffectDebugElement::kAddTargetEvent + 20, packet.type);
    EXPECT_EQ(70u, packet.Word(0));
  }
  EXPECT_EQ(1u, element->GetTargets().GetWritePosition()) << "one slot";
  for (std::int32_t target = 1; target <= 8; ++target) element->SelectTarget(&target);
  EXPECT_EQ(8u, element->GetTargets().GetTarget(0)) << "the ninth id overwrote the first";
  EXPECT_EQ(1u, element->GetTargets().GetTarget(1));
  sender_.packets.clear();
  element->ClearTargets();
  ASSERT_EQ(1u, sender_.packets.size());
  EXPECT_EQ(EffectDebugElement::kClearTargetsEvent + 20, sender_.packets[0].type);
  EXPECT_TRUE(sender_.packets[0].payload.empty());
  EXPECT_EQ(0u, element->GetTargets().GetWritePosition());
  for (std::size_t slot = 0; slot < 8; ++slot)
    EXPECT_EQ(Scene::Actor::Effect::TargetOfPlurals::kEmpty, element->GetTargets().GetTarget(slot));
}

TEST_F(DebugElementsTest, KeyFlagsFollowTheirTable) {
  struct Case {
    std::uint32_t key;
    std::int32_t flag;
  };
  const Case table[] = {{33, 0},  {34, 1},  {16, 2},  {17, 3},  {104, 4}, {102, 5},
                        {98, 6},  {100, 7}, {35, 8},  {65, 10}, {36, 11}, {38, 12},
                        {39, 13}, {40, 14}, {37, 15}, {66, -1}, {0, -1},  {255, -1}};
  auto* element = static_cast<EffectDebugElement*>(
      container_.CreateElementWithId(ElementKind::kEffectDebug, MakeId(0, 403)));
  ASSERT_NE(nullptr, element);
  for (const Case& c : table) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.flag, element->MapKey(c.key, false, false, false));
    if (c.flag < 0) continue;
    EXPECT_FALSE(element->GetKeyFlag(static_cast<std::size_t>(c.flag))) << "no state: unchanged";
    element->OnKeyDown(c.key, false, true);
    EXPECT_TRUE(element->GetKeyFlag(static_cast<std::size_t>(c.flag)));
    element->OnKeyUp(c.key, false);
    EXPECT_TRUE(element->GetKeyFlag(static_cast<std::size_t>(c.flag))) << "not a release";
    element->OnKeyUp(c.key, true);
    EXPECT_FALSE(element->GetKeyFlag(static_cast<std::size_t>(c.flag)));
  }
  element->MapKey(66, true, true, false);
  for (std::size_t flag = 0; flag < EffectDebugElement::kFlagCount; ++flag)
    EXPECT_FALSE(element->GetKeyFlag(flag));
  EXPECT_FALSE(element->GetKeyFlag(9)) << "flag 9 has no key";
}

}  // namespace
}  // namespace Application::Main::Element::debug_elements_test
