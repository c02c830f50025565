// The boot menus' elements and the custom-control element: what reaches
// their actors, and the custom control's reader and character list.

#include "Application/Main/Element/BootElements.h"

#include <gtest/gtest.h>

#include <functional>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::boot_elements_test {
namespace {

using TestSupport::RecordingSender;

class BootElementsTest : public ::testing::Test {
 protected:
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
};

TEST_F(BootElementsTest, BootupEventsCarryTheirPayloads) {
  auto* boot = static_cast<BootupElement*>(container_.CreateElement(ElementKind::kBootup));
  ASSERT_NE(nullptr, boot);
  ASSERT_EQ(1u, sender_.packets.size());
  EXPECT_EQ(12, sender_.packets[0].type);
  EXPECT_EQ(BootupElement::kActorKind, sender_.packets[0].Word(0));
  const std::uint8_t sixteen[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  struct Case {
    const char* name;
    std::function<void()> send;
    std::uint16_t type;
    std::size_t size;
    std::uint32_t firstWord;
  };
  const Case cases[] = {
      {"3 byte", [&] { boot->Event3(9); }, 23, 1, 0},
      {"5 slot and value", [&] { boot->Event5(2, 77); }, 25, 8, 2},
      {"6 empty", [&] { boot->Event6(); }, 26, 0, 0},
      {"9 index and two words", [&] { boot->Event9(4, 1, 2); }, 29, 20, 4},
      {"11 index and float", [&] { boot->Event11(3, 0.5f); }, 31, 8, 3},
      {"15 float", [&] { boot->Event15(1.0f); }, 35, 4, 0x3F800000},
      {"19 index and bytes", [&] { boot->Event19(6, sixteen); }, 39, 20, 6},
      {"26 bytes", [&] { boot->Event26(sixteen); }, 46, 16, 0x04030201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender_.packets.clear();
    c.send();
    ASSERT_EQ(1u, sender_.packets.size());
    EXPECT_EQ(c.type, sender_.packets[0].type);
    EXPECT_EQ(c.size, sender_.packets[0].payload.size());
    if (c.size >= 4) EXPECT_EQ(c.firstWord, sender_.packets[0].Word(0));
  }
  // Its destructor releases the actor before the base does.
  sender_.packets.clear();
  delete boot;
  EXPECT_EQ((std::vector<std::uint16_t>{13, 13}), sender_.TypesFor(sender_.packets.front().id));
}

TEST_F(BootElementsTest, EffectEmitsOncePerTargetUnlessForcedAndTracksItsActorsAnswers) {
  auto* effect = static_cast<EffectElement*>(container_.CreateElement(ElementKind::kEffect));
  ASSERT_NE(nullptr, effect);
  ASSERT_EQ(20u, sender_.packets[0].payload.size());
  EXPECT_EQ(0, std::memcmp(sender_.packets[0].payload.data() + 4, "EffectActor", 12));
  const float values[4] = {1, 2, 3, 4};
  sender_.packets.clear();
  effect->Emit(5, values, 1, false);
  effect->Emit(5, values, 1, false);
  EXPECT_EQ(1u, sender_.packets.size());
  effect->Emit(5, values, 1, true);
  EXPECT_EQ(2u, sender_.packets.size());
  EXPECT_EQ(24u, sender_.packets.back().payload.size());
  EXPECT_EQ(25, sender_.packets.back().type);

  effect->LoadResource(0x7FDB0000);
  EXPECT_FALSE(effect->IsResourceLoaded());
  const std::uint32_t yes = 1;
  container_.OnMainPacket(EffectElement::kLoadedEvent + 3, effect->GetId(), &yes, sizeof yes);
  EXPECT_TRUE(effect->IsResourceLoaded());
  // An unknown name: the actor answers with kind 11, which changes nothing.
  const std::uint8_t name[16] = {'b', 'g'};
  effect->SelectEffect(name);
  container_.OnMainPacket(11 + 3, effect->GetId(), &yes, sizeof yes);
  EXPECT_FALSE(effect->IsEffectFound());
  // A short answer carries no value.
  container_.OnMainPacket(EffectElement::kFoundEvent + 3, effect->GetId(), &yes, 2);
  EXPECT_FALSE(effect->IsEffectFound());
  container_.OnMainPacket(EffectElement::kFoundEvent + 3, effect->GetId(), &yes, sizeof yes);
  EXPECT_TRUE(effect->IsEffectFound());
}

class CountingReader : public CustomControlElement::SSDReader {
 public:
  bool IsFinished() override { return reads >= 2; }
  void Read(Component::Excel::ExcelModule*) override { ++reads; }
  int reads = 0;
};

TEST_F(BootElementsTest, CustomControlReadsUntilItsReaderIsDoneAndListsTheControlledCharacterFirst) {
  auto* control = static_cast<CustomControlElement*>(container_.CreateElement(ElementKind::kCustomControl));
  ASSERT_NE(nullptr, control);
  EXPECT_TRUE(sender_.packets.empty()) << "no actor";
  CountingReader reader;
  control->SetReader(&reader);
  for (int i = 0; i < 5; ++i) container_.Update();
  EXPECT_EQ(2, reader.reads);

  std::vector<TalmereElement*> list;
  for (const std::uint32_t index : {10u, 11u, 12u})
    container_.CreateElementWithId(ElementKind::kChara, MakeId(2, index));
  control->CollectCharacters(list);
  EXPECT_TRUE(list.empty()) << "no controlled character";
  container_.SetControlledCharacter(MakeId(2, 11));
  control->CollectCharacters(list);
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ((std::vector<std::uint32_t>{MakeId(2, 11), MakeId(2, 10), MakeId(2, 12)}),
            (std::vector<std::uint32_t>{list[0]->GetId(), list[1]->GetId(), list[2]->GetId()}));
}

}  // namespace
}  // namespace Application::Main::Element::boot_elements_test
